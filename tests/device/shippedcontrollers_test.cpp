// The preview and terminal controllers we ship, and the controller listing of
// pixmoractl.
#include <QProcess>

#include "controllerfixture.h"

namespace {

using TShippedControllers = TControllerFixture;

void WriteSettings(const QString& AFolder, const QString& AText) {
  QFile settings(AFolder + "/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(AText.toUtf8());
}

}  // namespace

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
  ASSERT_TRUE(LoadForUse(device, "preview", nullptr, "libpreview.so"));
  EXPECT_EQ(device.Capabilities(), dcGraphicMode | dcColorMode | dcCustomChar);
}

TEST_F(TShippedControllers, TerminalDrawsTextAndPixels) {
  Install(PIXMORA_APP_DIR "/controller/terminal/libterminal.so",
          "controller/terminal/libterminal.so");
  const QString screen = fTemp.path() + "/screen.txt";
  WriteSettings(AppFolder() + "/controller/terminal",
                "text = 4x1\ngraphic = 2x2\noutput = " + screen + "\n");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "terminal", nullptr, "libterminal.so"));
  device.Init();
  std::vector<TControllerInterfaceTextCharacter> text(4, {8, u' ', 0, 0});
  text[0].Character = u'O';
  text[1].Character = u'K';
  text[2].Character = 0;  // custom character 0, drawn by how much of it is lit
  const uint8_t full[5 * 8] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, full});
  device.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 1, 0, 0});
  const TControllerInterfaceBitmapPixel white{255, 255, 255, 0}, black{0, 0, 0, 0};
  const TControllerInterfaceBitmapPixel frame[4] = {white, black, black, white};
  device.SendBitmap({sizeof(TControllerInterfaceBitmap), frame, 2, 2, 0, 0, 1, 1});
  device.Unload(true);

  QFile file(screen);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString drawn = QString::fromUtf8(file.readAll());
  const QString lastPicture = drawn.mid(drawn.lastIndexOf("\x1b[H"));
  EXPECT_TRUE(lastPicture.contains(QString::fromUtf16(u"\u2502OK\u2588 "))) << drawn.toStdString();
  EXPECT_TRUE(lastPicture.contains(QString::fromUtf16(u"\u2580\u2584"))) << drawn.toStdString();
}

TEST_F(TShippedControllers, PixmoractlListsTheControllers) {
  QProcess process;
  process.start(PIXMORA_APP_DIR "/pixmoractl",
                {"controllers", "--configpath", fTemp.path() + "/user"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QString output = QString::fromUtf8(process.readAllStandardOutput());
  EXPECT_TRUE(output.startsWith("Name")) << output.toStdString();
  for (const char* line : {"Pixmora Recorder  0.1      controller/recorder/librecorder.so  "
                           "controller/recorder/"})
    EXPECT_TRUE(output.contains(line)) << output.toStdString();

  process.start(PIXMORA_APP_DIR "/pixmoractl",
                {"controllers", "--app", AppFolder(), "--configpath", fTemp.path() + "/user"});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("No controllers"));
}
