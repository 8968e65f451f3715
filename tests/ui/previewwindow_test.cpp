// The preview window's geometry and marking rules.
#include "ui/previewwindow.h"

#include <gtest/gtest.h>

#include <vector>

// The expected sizes read as display size times zoom plus two: 128×3=384 and 64×3=192 give
// 386×194.
TEST(PreviewWindow, WindowSizesOfZoomAndFullScreen) {
  EXPECT_EQ(TPreviewWindow::WindowedSize(128, 64, 3), QSize(386, 194));
  int zoom = 0;
  const QRect monitor(1920, 0, 1920, 1080);
  // Full screen uses the largest whole zoom that fits both sides of the monitor. For 240×64,
  // 1920/240=8 and 1080/64=16 give 8, so the rect is 1920×512 at the monitor's top-left corner
  // (1920,0), not at the screen origin.
  EXPECT_EQ(TPreviewWindow::FullScreenRect(240, 64, monitor, zoom), QRect(1920, 0, 1920, 512));
  EXPECT_EQ(zoom, 8);
  // Here the height limits the zoom: 1080/128 rounds down to 8, which gives 512×1024.
  EXPECT_EQ(TPreviewWindow::FullScreenRect(64, 128, monitor, zoom), QRect(1920, 0, 512, 1024));
  EXPECT_EQ(zoom, 8);
}

TEST(PreviewWindow, MarkingTextFollowsMirrorAndFlip) {
  struct TCase {
    QPoint From, To;
    bool Mirrored, Flipped;
    const char* Expected;
  };
  // Mirroring maps x to 127−x on a 128-wide display, so 2..10 becomes 117..125 with the smaller
  // value first. Flipping maps y to 63−y, so 3..5 becomes 58..60. A one-pixel marking prints a
  // single pair.
  for (const TCase& c : std::vector<TCase>{
           {{2, 3}, {10, 5}, false, false, "2,3,10,5"},
           {{2, 3}, {2, 3}, false, false, "2,3"},
           {{2, 3}, {10, 5}, true, false, "117,3,125,5"},
           {{2, 3}, {10, 5}, false, true, "2,58,10,60"},
       })
    EXPECT_EQ(TPreviewWindow::MarkingText(c.From, c.To, 128, 64, c.Mirrored, c.Flipped),
              QString::fromLatin1(c.Expected));
}

TEST(PreviewWindow, StoredPositionFarOffTheMonitorIsPulledBack) {
  const QRect monitor(0, 0, 1920, 1080);
  const QRect work(0, 0, 1920, 1040);
  const QSize size(386, 194);
  // The expected points keep 10 pixels of the window on the monitor. The right limit is
  // 1920−10=1910. The bottom uses the work area's 1040, not the monitor's 1080, so it is
  // 1040−10=1030. From the other side, 10−386=−376 and 10−194=−184.
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({5000, 5000}, size, monitor, work), QPoint(1910, 1030));
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({-5000, -5000}, size, monitor, work), QPoint(-376, -184));
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({100, 100}, size, monitor, work), QPoint(100, 100));
}

TEST(PreviewWindow, ANewPreviewOpensBesideTheMainWindowAtAReadableZoom) {
  struct TCase {
    QSize Display;
    QRect Main, Work;
    QPoint Position;
    int Zoom;
    const char* Reason;
  };
  // The expected positions leave an 8-pixel gap: 100+600+8=708 in the first case and 5+700+8=713
  // in the second. In the third, a 490×130 window (122×4+2, 32×4+2) sits 8 pixels in from the
  // corner: 1280−490−8=782 and 800−130−8=662.
  for (const TCase& c : std::vector<TCase>{
           {{122, 32},
            {100, 100, 600, 400},
            {0, 0, 1920, 1080},
            {708, 100},
            4,
            "room on the right: the readable zoom there"},
           {{122, 32},
            {5, 5, 1080, 700},
            {0, 0, 1280, 800},
            {5, 713},
            2,
            "only below has room, at zoom 2"},
           {{122, 32},
            {0, 0, 1280, 800},
            {0, 0, 1280, 800},
            {782, 662},
            4,
            "no side has room: the bottom right corner, never over the title or menu"},
           {{320, 240},
            {0, 0, 600, 400},
            {0, 0, 1920, 1080},
            {608, 0},
            2,
            "a large display needs less zoom"},
       }) {
    const TPreviewWindow::TFirstPlace place = TPreviewWindow::FirstPlace(c.Display, c.Main, c.Work);
    EXPECT_EQ(place.Position, c.Position) << c.Reason;
    EXPECT_EQ(place.Zoom, c.Zoom) << c.Reason;
  }
}
