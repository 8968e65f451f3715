// The preview and terminal controllers we ship, and the controller listing of
// pixmoractl.
#include <QProcess>

#include "controllerfixture.h"

namespace {

using TShippedControllers = TControllerFixture;

// Writes AText as settings.ini in AFolder and replaces any earlier file; a failed open ends only
// this helper, so the caller carries on.
void WriteSettings(const QString& AFolder, const QString& AText) {
  QFile settings(AFolder + "/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(AText.toUtf8());
}

// What a terminal shows after the text AWritten: the lines of characters.
// Knows what the terminal controller writes: cursor home, cursor moves,
// clearing, attributes (ignored) and new lines.
QStringList TerminalScreen(const QString& AWritten) {
  // The screen grows on demand: lines and columns are added only where a character is put, and
  // gaps left by cursor moves are filled with spaces.
  QStringList lines;
  int row = 0, column = 0;
  auto put = [&](QChar c) {
    while (lines.size() <= row) lines << QString();
    QString& line = lines[row];
    // Example: at column 3 on an empty line, four spaces are appended, index 3 is overwritten and
    // column becomes 4.
    if (line.size() <= column) line += QString(column - line.size() + 1, u' ');
    line[column++] = c;
  };
  for (qsizetype i = 0; i < AWritten.size(); ++i) {
    const QChar c = AWritten[i];
    if (c == u'\n') {
      ++row;
      column = 0;
    } else if (c == u'\x1b' && i + 1 < AWritten.size() && AWritten[i + 1] == u'[') {
      qsizetype end = i + 2;
      while (end < AWritten.size() && !AWritten[end].isLetter()) ++end;
      // An escape sequence cut off before its letter ends the parsing, and the rest of the text is
      // dropped.
      if (end >= AWritten.size()) break;
      const QString arguments = AWritten.mid(i + 2, end - i - 2);
      const QChar command = AWritten[end];
      if (command == u'H') {
        const QStringList numbers = arguments.split(u';');
        // Positions are 1-based, so "2;5" puts the cursor at row 1, column 4. Any other count of
        // arguments, including none, homes the cursor.
        row = numbers.size() == 2 ? numbers[0].toInt() - 1 : 0;
        column = numbers.size() == 2 ? numbers[1].toInt() - 1 : 0;
      } else if (command == u'J') {
        // Clearing empties the screen but leaves the cursor where it was.
        lines.clear();
      } else if (command == u'K' && row < lines.size()) {
        // Erases from the cursor to the end of the line. Other commands, such as attribute changes
        // with 'm', are skipped.
        lines[row].truncate(column);
      }
      // i moves to the command letter, and the loop's ++i then steps past it.
      i = end;
    } else {
      put(c);
    }
  }
  return lines;
}

QString ReadAll(const QString& AFile) {
  QFile file(AFile);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// With no settings file written yet, the values checked below are the preview controller's own
// defaults.
TEST_F(TShippedControllers, PreviewDefaultsToA20x4TextDisplay) {
  Install(PIXMORA_APP_DIR "/controller/preview/libpreview.so", "controller/preview/libpreview.so");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "preview", nullptr, "libpreview.so"));
  EXPECT_EQ(device.Name(), "Pixmora Preview");
  EXPECT_EQ(device.TextModeResolution().Width, 20u);
  EXPECT_EQ(device.TextModeResolution().Height, 4u);
  EXPECT_EQ(device.TextModeCharacterResolution().Width, 5u);
  EXPECT_EQ(device.TextModeCharacterResolution().Height, 8u);
  EXPECT_EQ(device.CustomCharCount(), 8u);
  EXPECT_EQ(device.Capabilities(), dcTextMode | dcCustomChar);

  // The per-user configuration folder's settings win over the defaults.
  WriteSettings(device.ConfigurationPath(), "text = 0x0\ngraphic = 128x64\ncolor = yes\n");
  // Loading again is what picks up the settings file just written.
  ASSERT_TRUE(LoadForUse(device, "preview", nullptr, "libpreview.so"));
  EXPECT_EQ(device.Capabilities(), dcGraphicMode | dcColorMode | dcCustomChar);
}

TEST_F(TShippedControllers, TerminalDrawsTextAndPixels) {
  Install(PIXMORA_APP_DIR "/controller/terminal/libterminal.so",
          "controller/terminal/libterminal.so");
  // The terminal controller writes to this file, so the test can read back everything it wrote.
  const QString screen = fTemp.path() + "/screen.txt";
  WriteSettings(AppFolder() + "/controller/terminal",
                "text = 4x1\ngraphic = 2x2\noutput = " + screen + "\n");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "terminal", nullptr, "libterminal.so"));
  device.Init();
  // All four cells of the one text row start as spaces with the same other fields.
  std::vector<TControllerInterfaceTextCharacter> text(4, {8, u' ', 0, 0});
  text[0].Character = u'O';
  text[1].Character = u'K';
  text[2].Character = 0;  // custom character 0, drawn by how much of it is lit
  // All 5 x 8 dots are set, so custom character 0 is fully lit and is expected as a full block.
  const uint8_t full[5 * 8] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, full});
  device.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 1, 0, 0});
  const TControllerInterfaceBitmapPixel white{255, 255, 255, 0}, black{0, 0, 0, 0};
  // Row-major 2 x 2: the top row is white, black and the bottom row is black, white.
  const TControllerInterfaceBitmapPixel frame[4] = {white, black, black, white};
  // The last four values are the refresh rectangle from (0,0) to (1,1), the whole picture.
  device.SendBitmap({sizeof(TControllerInterfaceBitmap), frame, 2, 2, 0, 0, 1, 1});
  const QString drawn = ReadAll(screen);
  // Parsing the escape codes gives the screen as a viewer sees it, whatever order the cells were
  // written in.
  const QStringList shown = TerminalScreen(drawn);
  ASSERT_GE(shown.size(), 5) << drawn.toStdString();
  // Row 1 is the text row inside a frame: border, "OK", the full block for custom character 0, the
  // space of cell 3, border.
  EXPECT_EQ(shown[1], QString::fromUtf16(u"\u2502OK\u2588 \u2502")) << drawn.toStdString();
  // Two pixel rows share one character row. Column 0 has its top lit (upper half block) and column
  // 1 its bottom lit (lower half block).
  EXPECT_EQ(shown.last(), QString::fromUtf16(u"\u2580\u2584")) << drawn.toStdString();

  // The same frame again writes nothing; a changed cell writes that cell only.
  device.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 1, 0, 0});
  // The file only grows, so equality means nothing was appended.
  EXPECT_EQ(ReadAll(screen), drawn);
  text[3].Character = u'!';
  device.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 1, 0, 0});
  const QString changed = ReadAll(screen);
  // Only the appended part is checked. Row 2, column 5 is cell 3, since column 1 holds the left
  // border and cells 0 to 2 take columns 2 to 4.
  EXPECT_EQ(changed.mid(drawn.size()), "\x1b[2;5H!");
  EXPECT_EQ(TerminalScreen(changed)[1], QString::fromUtf16(u"\u2502OK\u2588!\u2502"));

  // What else a cell shows counts too: the inverted output rewrites every text
  // cell, an emptied custom character the cell that shows it.
  device.SetInvertedOutput(true);
  device.FlushPropertyCache();
  device.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 1, 0, 0});
  const QString inverted = ReadAll(screen);
  // One reverse-video code (ESC [7m) per cell: all four cells are rewritten although their
  // characters did not change.
  EXPECT_EQ(inverted.mid(changed.size()).count("\x1b[7m"), 4) << inverted.toStdString();
  // Attributes do not change the parsed characters, so the row reads as before.
  EXPECT_EQ(TerminalScreen(inverted)[1], QString::fromUtf16(u"\u2502OK\u2588!\u2502"));
  const uint8_t empty[5 * 8] = {};
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, empty});
  const QString emptied = ReadAll(screen);
  // Only cell 2, at row 2 column 4, shows custom character 0, so the rewrite starts there.
  EXPECT_TRUE(emptied.mid(inverted.size()).startsWith("\x1b[2;4H")) << emptied.toStdString();
  // A custom character with no dot lit is drawn as a space.
  EXPECT_EQ(TerminalScreen(emptied)[1], QString::fromUtf16(u"\u2502OK !\u2502"));
  device.Unload(true);
}

TEST_F(TShippedControllers, TerminalPaintsOnlyTheCellsOfARefreshRectangle) {
  Install(PIXMORA_APP_DIR "/controller/terminal/libterminal.so",
          "controller/terminal/libterminal.so");
  const QString screen = fTemp.path() + "/screen.txt";
  WriteSettings(AppFolder() + "/controller/terminal",
                "text = 0x0\ngraphic = 8x4\noutput = " + screen + "\n");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "terminal", nullptr, "libterminal.so"));
  device.Init();
  const TControllerInterfaceBitmapPixel white{255, 255, 255, 0}, black{0, 0, 0, 0};
  // 8 x 4 pixels fill 8 columns and 2 character rows.
  std::vector<TControllerInterfaceBitmapPixel> frame(8 * 4, black);
  // Sends the whole frame with an inclusive refresh rectangle and returns everything written so
  // far.
  auto send = [&](uint32_t AX1, uint32_t AY1, uint32_t AX2, uint32_t AY2) {
    device.SendBitmap({sizeof(TControllerInterfaceBitmap), frame.data(), 8, 4, AX1, AY1, AX2, AY2});
    return ReadAll(screen);
  };
  const QString first = send(0, 0, 7, 3);
  // With text size 0x0 there is graphic only, and no frame around it as in the text test.
  ASSERT_EQ(TerminalScreen(first).size(), 2) << first.toStdString();

  // Two pixels change, in the second line of cells: only that run of cells is written.
  frame[3 * 8 + 5] = white;
  frame[2 * 8 + 6] = white;
  // The rectangle (5,2)-(6,3) covers just those two cells.
  const QString changed = send(5, 2, 6, 3);
  // One cursor move to row 2, column 6 (cell 5), then both half blocks written as a run with no
  // second move.
  EXPECT_EQ(changed.mid(first.size()), QString::fromUtf16(u"\x1b[2;6H\u2584\u2580"));
  EXPECT_EQ(TerminalScreen(changed)[1], QString::fromUtf16(u"     \u2584\u2580 "));
  // A rectangle whose pixels did not change writes nothing.
  EXPECT_EQ(send(0, 0, 7, 3), changed);
  // A rectangle past the edge is cut to the picture.
  frame[7] = white;
  // The corner (100,100) lies far outside the 8 x 4 picture; only cell column 7 changes.
  const QString edge = send(7, 0, 100, 100);
  EXPECT_EQ(TerminalScreen(edge)[0], QString::fromUtf16(u"       \u2580"));
  device.Unload(true);
}

TEST_F(TShippedControllers, PixmoractlListsTheControllers) {
  QProcess process;
  // --configpath points at a user folder inside the scratch folder, so no real user settings are
  // read.
  process.start(PIXMORA_APP_DIR "/pixmoractl",
                {"controllers", "--configpath", fTemp.path() + "/user"});
  // The 30000 ms limit turns a hang into a failure.
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QString output = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(output.startsWith("Name")) << output.toStdString();
  // The padding between the fields is part of the expected text, so a change in column widths
  // fails here.
  for (const char* line : {"Pixmora Recorder  0.1      controller/recorder/librecorder.so  "
                           "controller/recorder/"})
    EXPECT_TRUE(output.contains(line)) << output.toStdString();

  // AppFolder() is the fixture's folder, where this test installed no controller, so the listing
  // is empty.
  process.start(PIXMORA_APP_DIR "/pixmoractl",
                {"controllers", "--app", AppFolder(), "--configpath", fTemp.path() + "/user"});
  ASSERT_TRUE(process.waitForFinished(30000));
  // An empty listing is an error: exit status 1 and a message on standard error.
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("No controllers"));
}
