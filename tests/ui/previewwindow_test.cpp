// The preview window's geometry and marking rules.
#include "ui/previewwindow.h"

#include <gtest/gtest.h>

TEST(PreviewWindow, WindowSizesOfZoomAndFullScreen) {
  EXPECT_EQ(TPreviewWindow::WindowedSize(128, 64, 3), QSize(386, 194));
  int zoom = 0;
  const QRect monitor(1920, 0, 1920, 1080);
  EXPECT_EQ(TPreviewWindow::FullScreenRect(240, 64, monitor, zoom), QRect(1920, 0, 1920, 512));
  EXPECT_EQ(zoom, 8);
  EXPECT_EQ(TPreviewWindow::FullScreenRect(64, 128, monitor, zoom), QRect(1920, 0, 512, 1024));
  EXPECT_EQ(zoom, 8);
}

TEST(PreviewWindow, MarkingTextFollowsMirrorAndFlip) {
  struct TCase {
    QPoint From, To;
    bool Mirrored, Flipped;
    const char* Expected;
  };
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
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({5000, 5000}, size, monitor, work), QPoint(1910, 1030));
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({-5000, -5000}, size, monitor, work), QPoint(-376, -184));
  EXPECT_EQ(TPreviewWindow::KeepOnMonitor({100, 100}, size, monitor, work), QPoint(100, 100));
}
