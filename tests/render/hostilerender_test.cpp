// Screens written to hurt the renderer: pen moves to the end of the integers,
// endless loops, areas and rows on a display mounted vertically.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "config/configdevice.h"
#include "platform/tickcount.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "shell/offlinerenderer.h"

namespace {

class HostileRender : public ::testing::Test {
 protected:
  // A collection with one screen whose body is AScreen, entered on a display
  // of the given geometry.
  void Open(const QByteArray& AScreen, const char* ADisplay, bool AVertical = false,
            bool AFlipped = false) {
    TVirtualDisplayGeometry geometry;
    QString error;
    ASSERT_TRUE(TVirtualDisplayGeometry::Parse(QString::fromLatin1(ADisplay), geometry, error));
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
    fRenderer->Configuration().Device()->SetVerticalOutput(AVertical);
    fRenderer->Configuration().Device()->SetFlippedOutput(AFlipped);
    QFile file(fFolder.filePath("hostile.sd"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID=Hostile\r\n//ScreenDef\r\nTitle=S\r\nSpecCharFile=\r\n" + AScreen +
               "\r\n//EndDef\r\n");
    file.close();
    ASSERT_TRUE(fRenderer->LoadCollection(file.fileName(), error)) << error.toStdString();
    fRenderer->EnterScreen(0);
  }
  int LitPixels() {
    int count = 0;
    for (const TControllerInterfaceBitmapPixel& pixel : fRenderer->Controller().Pixels())
      count += PixelValue(pixel) != 0;
    return count;
  }

  QTemporaryDir fFolder;
  std::unique_ptr<TOfflineRenderer> fRenderer;
};

TEST_F(HostileRender, PenMovesToTheEndOfTheIntegersDrawNothingOutside) {
  Open(
      "#GfxMode\r\n"
      "A%Common.CreateNewLine(1, 2147483647, 0)B"
      "%Common.CreateNewLine(1, -2147483648, 2147483647)C"
      "%Format.Offset(Vertical, 2147483647)%Format.Offset(Horizontal, 2147483647)"
      "%Format.AlignRight()D%Format.AlignCenter()E\r\n"
      "#EndGfxMode",
      "gfx:64x32");
  fRenderer->RunFrame();
  fRenderer->RunFrame();
  EXPECT_GT(LitPixels(), 0);  // the "A" at the top left
}

TEST_F(HostileRender, AnEndlessLoopIsStoppedByTheHangUpGuard) {
  Open("#TextMode\r\nbefore%While(1 = 1) { x }\r\n#EndTextMode", "text:20x4");
  fRenderer->Engine().Interpreter().AntiHangUpProtectionDelay = 1;
  QElapsedTimer clock;
  clock.start();
  fRenderer->RunFrame();
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_GE(clock.elapsed(), 1000);
  // The clock of the renderer stands still again between frames.
  const uint32_t tick = fRenderer->Tick();
  EXPECT_EQ(pixmora::platform::GetTickCount(), tick);
}

TEST_F(HostileRender, TextAreasOfAVerticalDisplayLieOnIt) {
  // 128 x 64 mounted vertically and flipped: 64 columns by 128 rows as drawn.
  Open("#GfxMode\r\nx\r\n#EndGfxMode", "gfx:128x64", true, true);
  TDisplayRefresh& refresh = fRenderer->Engine().Refresh();
  refresh.TextAreas().SetCount(0);
  refresh.AddTextArea(0, 0, 9, 4);
  ASSERT_EQ(refresh.TextAreas().Count(), 1);
  const TDisplayBufferArea area = refresh.TextAreas().At(0);
  EXPECT_EQ(area.X1, 0);
  EXPECT_EQ(area.Y1, 0);
  EXPECT_EQ(area.X2, 3);
  EXPECT_EQ(area.Y2, 9);
  // Corners at the end of the integers end up on the display's edge.
  refresh.AddTextArea(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);
  const TDisplayBufferArea edge = refresh.TextAreas().At(1);
  EXPECT_GE(edge.X1, 0);
  EXPECT_LE(edge.X2, 127);
}

TEST_F(HostileRender, GraphicRowsAlignInTheSizeOfAVerticalDisplay) {
  Open(
      "#GfxMode\r\n%Format.AlignRight()X%Common.CreateNewLine()%Format.AlignCenter()Y\r\n"
      "#EndGfxMode",
      "gfx:128x64", true);
  fRenderer->RunFrame();
  EXPECT_GT(LitPixels(), 10);
}

}  // namespace
