// What the desktop adds to a frame: the graphic demonstration's dial on a
// 240 x 128 display, once as the headless run renders it and once with the
// preview window open: the frame (which finalizes the preview picture), and
// the frame with the window's paint (the event loop paints between frames).
// Run by hand: build/bench/bench_desktop
#include <benchmark/benchmark.h>

#include <QApplication>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "config/configwindow.h"
#include "device/devicecontrol.h"
#include "preview/lcdpreviewpicture.h"
#include "render/displayrefresh.h"
#include "shell/offlinerenderer.h"
#include "ui/previewwindow.h"

namespace {

void BM_DialFrame(benchmark::State& AState) {
  const bool withPreview = AState.range(0) != 0;
  const bool withPaint = AState.range(0) == 2;
  TVirtualDisplayGeometry geometry;
  geometry.Columns = geometry.Rows = 0;
  geometry.GraphicWidth = 240;
  geometry.GraphicHeight = 128;
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  QString error;
  if (!renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/graphics.sd",
                               error)) {
    AState.SkipWithError(error.toStdString().c_str());
    return;
  }
  renderer.Configuration().Scripting()->SetScriptLocked(true);
  TPixmoraClass& engine = renderer.Engine();
  TLCDPreviewPicture picture(engine, engine.DeviceControl());
  TPreviewWindow preview(engine, picture);
  if (withPreview) {
    // Wired as the main window wires it.
    TDisplayRefresh& refresh = engine.Refresh();
    refresh.PreviewMarking = [&] { return picture.RectStarted; };
    refresh.CopyToPreviewBuffer = [&] { picture.CopyToPreviewBuffer(); };
    refresh.DrawLCDPreviewScreen = [&] { preview.FinalizeLater(); };
    picture.OnDraw = [&](const TDisplayBuffer& APicture) { preview.ShowPicture(APicture); };
    engine.Config().Window()->Preview()->SetEnabled(true);
    engine.Config().Window()->Preview()->SetZoom(3);
    preview.ApplySettings();
  } else {
    engine.Config().Window()->Preview()->SetEnabled(false);
  }
  renderer.EnterScreen(0);
  renderer.RunFrame();
  for (auto _ : AState) {
    renderer.RunFrame();
    // The window paints what the frame gave it.
    if (withPaint) preview.repaint();
  }
  AState.SetLabel(withPaint     ? "Dial 240x128, preview open, frame + paint"
                  : withPreview ? "Dial 240x128, preview open, frame"
                                : "Dial 240x128, no window");
}
BENCHMARK(BM_DialFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
