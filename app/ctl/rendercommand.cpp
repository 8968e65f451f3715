// pixmoractl render FILE.sd: runs a screen of a collection on a virtual
// display, frame after frame, and shows what the display holds after each.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "render/customcharacters.h"
#include "shell/offlinerenderer.h"

namespace {

// Parsed by TVirtualDisplayGeometry::Parse exactly like a --display value.
const char DefaultDisplay[] = "text:20x4,cell:5x8,chars:8";
// Each display pixel becomes a square of this many picture pixels.
constexpr int PictureZoom = 4;
// Between two character cells of a text display: one display pixel of gap.
constexpr int CellGap = 1;
// The colours of a text display's picture: lit and unlit dots, and the glass between cells.
const QRgb DotOn = qRgb(0x20, 0x28, 0x10);
const QRgb DotOff = qRgb(0x9C, 0xB8, 0x4A);
// Glass differs from DotOff, so the gaps between cells stay visible even around unlit dots.
const QRgb Glass = qRgb(0xA8, 0xC4, 0x56);

// ParseOptions fills these fields. The default screen "0" is resolved by FindScreen like any other
// --screen value; the defaults also give one frame in text format.
struct TRenderOptions {
  QString File;
  QString Screen = QStringLiteral("0");
  int Frames = 1;
  QString Display = QString::fromLatin1(DefaultDisplay);
  QString Format = QStringLiteral("text");
  QString Out;
  QString ConfigPath;
};

// Characters below 32 (custom-character codes) are shown as their control pictures.
QString Printable(const QString& ARow) {
  QString row = ARow;
  for (QChar& c : row)
    if (c.unicode() < 32) c = QChar(char16_t(0x2400 + c.unicode()));
  return row;
}

bool ParseOptions(const QStringList& AArguments, TRenderOptions& AOptions, QString& AError) {
  for (int i = 0; i < AArguments.size(); ++i) {
    const QString& word = AArguments.at(i);
    // Takes the next word into the target and moves i past it. When there is no next word, it sets
    // "WORD needs a value" and returns false.
    auto value = [&](QString& ATarget) {
      if (i + 1 >= AArguments.size()) {
        AError = word + QStringLiteral(" needs a value");
        return false;
      }
      ATarget = AArguments.at(++i);
      return true;
    };
    QString frames;
    if (word == QLatin1String("--screen")) {
      if (!value(AOptions.Screen)) return false;
    } else if (word == QLatin1String("--frames")) {
      if (!value(frames)) return false;
      bool ok = false;
      // toInt fails for words such as "abc" or "2.5". Values of 0 and below are rejected as well.
      AOptions.Frames = frames.toInt(&ok);
      if (!ok || AOptions.Frames < 1) {
        AError = QStringLiteral("--frames needs a number of at least 1");
        return false;
      }
    } else if (word == QLatin1String("--display")) {
      if (!value(AOptions.Display)) return false;
    } else if (word == QLatin1String("--format")) {
      if (!value(AOptions.Format)) return false;
      // The format is checked here, so RunRender only ever compares it against these three words.
      if (AOptions.Format != QLatin1String("text") && AOptions.Format != QLatin1String("json") &&
          AOptions.Format != QLatin1String("png")) {
        AError = QStringLiteral("--format is text, json or png");
        return false;
      }
    } else if (word == QLatin1String("--out")) {
      if (!value(AOptions.Out)) return false;
    } else if (word == QLatin1String("--configpath")) {
      if (!value(AOptions.ConfigPath)) return false;
    } else if (word.startsWith(QLatin1String("--")) || !AOptions.File.isEmpty()) {
      AError = QStringLiteral("unknown argument \"%1\"").arg(word);
      return false;
    } else {
      AOptions.File = word;
    }
  }
  // Every earlier failure returns at once, so only a missing collection sets the error here. The
  // result is true exactly when no error was set.
  if (AOptions.File.isEmpty()) AError = QStringLiteral("no collection file given");
  return AError.isEmpty();
}

// One JSON record for a frame: the display rows, TextSent, every bitmap rectangle as [X1, Y1, X2,
// Y2], and the custom-character bits keyed by position.
QJsonObject FrameRecord(int AFrame, TVirtualController& AController) {
  QJsonArray rows;
  for (const QString& row : AController.Rows()) rows.append(row);
  QJsonArray rects;
  for (const TControllerInterfaceBitmap& bitmap : AController.BitmapsSent())
    rects.append(QJsonArray{int(bitmap.X1), int(bitmap.Y1), int(bitmap.X2), int(bitmap.Y2)});
  QJsonObject customChars;
  for (const auto& [position, bits] : AController.CustomCharsSent())
    customChars.insert(QString::number(position), bits);
  return QJsonObject{{"frame", AFrame},
                     {"rows", rows},
                     {"textSent", AController.TextSent()},
                     {"rects", rects},
                     {"customChars", customChars}};
}

// The pixels of a graphic display, one square of PictureZoom per pixel.
QImage GraphicPicture(TVirtualController& AController) {
  const TVirtualDisplayGeometry& g = AController.Geometry();
  QImage picture(int(g.GraphicWidth), int(g.GraphicHeight), QImage::Format_RGB32);
  for (uint32_t y = 0; y < g.GraphicHeight; ++y)
    for (uint32_t x = 0; x < g.GraphicWidth; ++x) {
      const TControllerInterfaceBitmapPixel p =
          AController.Pixels()[size_t(y) * g.GraphicWidth + x];
      picture.setPixel(int(x), int(y), qRgb(p.Red, p.Green, p.Blue));
    }
  // Qt's default scaling is fast transformation, so each pixel becomes a sharp 4 x 4 block. A 128
  // x 64 display gives 512 x 256.
  return picture.scaled(picture.size() * PictureZoom);
}

// The dots of one character: "0"/"1" per dot, row by row, AWidth dots a row.
// A custom character holds the cell's own width; the character set holds
// 8 x 8 patterns whose left columns are used.
void DrawCell(QImage& APicture, int ALeft, int ATop, const TVirtualDisplayGeometry& AGeometry,
              const QString& ABits, int ABitsWidth) {
  for (int y = 0; y < int(AGeometry.CellHeight); ++y)
    for (int x = 0; x < int(AGeometry.CellWidth); ++x) {
      // The stride is the pattern's width, not the cell's. In a 5-dot-wide cell, an 8-wide
      // character-set pattern at x 2 and y 1 reads index 10, so only the left 5 of its 8 columns
      // are used.
      const int index = y * ABitsWidth + x;
      // Dots beyond the pattern width or past the end of the string are drawn unlit. An empty
      // pattern therefore draws a blank cell.
      const bool on = x < ABitsWidth && index < ABits.size() && ABits.at(index) == u'1';
      APicture.setPixel(ALeft + x, ATop + y, on ? DotOn : DotOff);
    }
}

// A text display as its glass shows it: every cell drawn with the character
// patterns the display holds (custom characters at their codes, the others
// from the character set), one dot of gap between cells, zoomed.
QImage TextPicture(TVirtualController& AController, const TCustomCharacters& ACharacters) {
  const TVirtualDisplayGeometry& g = AController.Geometry();
  constexpr int CharacterSetWidth = 8;
  // Each cell takes its size plus one gap, and one more gap closes the far edge. A 20 x 4 display
  // of 5 x 8 cells is 121 x 37, and 484 x 148 after zooming.
  const int pitchX = int(g.CellWidth) + CellGap;
  const int pitchY = int(g.CellHeight) + CellGap;
  QImage picture(int(g.Columns) * pitchX + CellGap, int(g.Rows) * pitchY + CellGap,
                 QImage::Format_RGB32);
  picture.fill(Glass);
  const QStringList rows = AController.Rows();
  for (int row = 0; row < rows.size(); ++row)
    for (int column = 0; column < rows.at(row).size(); ++column) {
      const QChar character = rows.at(row).at(column);
      QString bits;
      int bitsWidth = CharacterSetWidth;
      const auto custom = AController.CustomChars().find(character.unicode());
      // A code counts as a custom character only when it is below CustomCharCount and the
      // controller holds a pattern for it. Anything else is looked up by name in the character
      // set, and an unknown character stays empty.
      if (character.unicode() < g.CustomCharCount && custom != AController.CustomChars().end()) {
        bits = custom->second;
        bitsWidth = int(g.CellWidth);
      } else {
        const qsizetype index = ACharacters.CharSetNames.indexOf(QString(character));
        if (index >= 0 && index < ACharacters.CharSetPatterns.size())
          bits = ACharacters.CharSetPatterns.at(index);
      }
      DrawCell(picture, CellGap + column * pitchX, CellGap + row * pitchY, g, bits, bitsWidth);
    }
  return picture.scaled(picture.size() * PictureZoom);
}

bool WritePicture(TOfflineRenderer& ARenderer, const QString& AFilename, QString& AError) {
  TVirtualController& controller = ARenderer.Controller();
  const TVirtualDisplayGeometry& g = controller.Geometry();
  QImage picture;
  // A display that has both pixels and text cells is drawn as its graphic picture.
  if (g.GraphicWidth > 0 && g.GraphicHeight > 0)
    picture = GraphicPicture(controller);
  else if (g.Columns > 0 && g.Rows > 0)
    picture = TextPicture(controller, ARenderer.Engine().CustomCharacters());
  // The picture stays null only when the geometry has neither a graphic size nor text cells.
  if (picture.isNull()) {
    AError = QStringLiteral("the display has neither text cells nor pixels");
    return false;
  }
  if (!picture.save(AFilename, "PNG")) {
    AError = QStringLiteral("cannot write %1").arg(AFilename);
    return false;
  }
  return true;
}

// Where a picture goes without --out: beside the collection, named after it
// and the screen ("demo.sd", screen 2 -> "demo-2.png").
QString DefaultPictureName(const QString& ACollection, int AScreen) {
  // completeBaseName keeps everything before the last dot, so "my.demo.sd" with screen 0 becomes
  // "my.demo-0.png" in the same folder.
  const QFileInfo info(ACollection);
  return info.dir().filePath(info.completeBaseName() + u'-' + QString::number(AScreen) +
                             QStringLiteral(".png"));
}

int RunRender(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  TRenderOptions options;
  QString error;
  if (!ParseOptions(AArguments, options, error)) {
    err << "pixmoractl render: " << error << "\nusage: pixmoractl render FILE.sd [--screen N|TITLE]"
        << " [--frames N] [--display SPEC] [--format text|json|png] [--out FILE]"
        << " [--configpath DIR]" << Qt::endl;
    return CtlExitUsage;
  }
  TVirtualDisplayGeometry geometry;
  if (!TVirtualDisplayGeometry::Parse(options.Display, geometry, error)) {
    err << "pixmoractl render: " << error << Qt::endl;
    return CtlExitUsage;
  }
  TOfflineRenderer renderer(QCoreApplication::applicationDirPath(), geometry, options.ConfigPath);
  if (!renderer.LoadCollection(options.File, error)) {
    err << "pixmoractl render: " << error << Qt::endl;
    return CtlExitFailure;
  }
  // The screen word may be an index from 0 or a title; a negative result means neither matched.
  const int screen = renderer.FindScreen(options.Screen);
  if (screen < 0) {
    err << "pixmoractl render: no screen \"" << options.Screen << "\" in " << options.File
        << Qt::endl;
    return CtlExitFailure;
  }
  // The screen is entered once, and each RunFrame then runs one more frame on it.
  renderer.EnterScreen(screen);
  for (int frame = 1; frame <= options.Frames; ++frame) {
    renderer.RunFrame();
    // In png format nothing is printed for each frame; the picture is written after the loop and
    // shows only the last frame.
    if (options.Format == QLatin1String("text")) {
      for (const QString& row : renderer.Controller().Rows()) out << Printable(row) << '\n';
      out << "-\n";
    } else if (options.Format == QLatin1String("json")) {
      out << QJsonDocument(FrameRecord(frame, renderer.Controller())).toJson(QJsonDocument::Compact)
          << '\n';
    }
  }
  // Standard output is flushed before the messages go to standard error, so on a shared terminal
  // the messages follow the frames.
  out.flush();
  for (const QString& message : renderer.UserInterface().Messages())
    err << "pixmoractl render: " << message << Qt::endl;
  if (options.Format == QLatin1String("png")) {
    const QString filename =
        options.Out.isEmpty() ? DefaultPictureName(options.File, screen) : options.Out;
    if (!WritePicture(renderer, filename, error)) {
      err << "pixmoractl render: " << error << Qt::endl;
      return CtlExitFailure;
    }
    err << "pixmoractl render: wrote " << filename << " (frame " << options.Frames << ")"
        << Qt::endl;
  }
  // In text and json format the exit code is 0 even when the user interface collected messages.
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("render",
                   "FILE.sd [--screen N|TITLE] [--frames N] [--display SPEC] "
                   "[--format text|json|png] [--out FILE] [--configpath DIR]",
                   "run a screen on a virtual display and show each frame", &RunRender);
PIXMORACTL_COMMAND_HELP(
    "render",
    "Runs the screen with the real engine on a virtual display, with a clock that moves\n"
    "on by one frame interval per frame, and shows what the display holds after each\n"
    "frame. Nothing of your settings is changed.\n"
    "\n"
    "  --screen N|TITLE   the screen: its index from 0 or its title (default 0)\n"
    "  --frames N         how many frames to run (default 1)\n"
    "  --display SPEC     the virtual display, parts joined by commas (default\n"
    "                     text:20x4,cell:5x8,chars:8):\n"
    "                       text:COLUMNSxROWS   a character display\n"
    "                       cell:WIDTHxHEIGHT   dots of one character cell\n"
    "                       chars:N             custom characters the display holds\n"
    "                       gfx:WIDTHxHEIGHT    a graphic display of that many pixels\n"
    "                       color               the graphic display shows colours\n"
    "                     a SPEC without text: has no text mode; give both for a\n"
    "                     display that has both\n"
    "  --format FORMAT    text: the rows after each frame, then a line \"-\"; codes of\n"
    "                     custom characters show as control pictures (U+2400 + code)\n"
    "                     json: one record per frame (rows, what was sent)\n"
    "                     png: a picture of the last frame; a text display is drawn\n"
    "                     cell by cell with its character patterns, 4 times enlarged\n"
    "  --out FILE         where the picture goes (default: beside FILE.sd, named\n"
    "                     after it and the screen, e.g. demo-0.png)\n"
    "  --configpath DIR   read the settings of this user data folder (default: the\n"
    "                     default settings)\n"
    "\n"
    "example: pixmoractl render data/scripts/demo.sd --frames 3\n"
    "example: pixmoractl render my.sd --screen Clock --display gfx:128x64 --format png --out "
    "clock.png\n");
