// Time to compose and refresh one frame of each demonstration screen on a
// 20 x 4 text display, and of the graphic demonstration's dial on a 240 x 128
// graphic display (the in-process virtual controller receives it), with the
// pixel bytes sent per frame.
// Run by hand: build/bench/bench_render
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "config/configscripting.h"
#include "shell/offlinerenderer.h"

namespace {

void BM_DemoScreenFrame(benchmark::State& AState) {
  TVirtualDisplayGeometry geometry;  // text:20x4,cell:5x8,chars:8
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  QString error;
  if (!renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd", error)) {
    AState.SkipWithError(error.toStdString().c_str());
    return;
  }
  // The demonstration moves on by itself; a benchmark measures one screen.
  renderer.Configuration().Scripting()->SetScriptLocked(true);
  const int screen = int(AState.range(0));
  renderer.EnterScreen(screen);
  renderer.RunFrame();  // the first frame runs the header and sends everything
  for (auto _ : AState) renderer.RunFrame();
  AState.SetLabel(renderer.Screens().Screen(screen)->title.toStdString());
}
BENCHMARK(BM_DemoScreenFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The dial of the graphic demonstration: two text rows, lines and a bar. The
// counters give the rectangles and the bytes of pixels (4 per pixel) the
// controller received per frame, on average over the run.
void BM_GraphicDemoFrame(benchmark::State& AState) {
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
  renderer.EnterScreen(0);
  renderer.RunFrame();  // the header draws the rim and everything is sent
  double rectangles = 0;
  double bytes = 0;
  for (auto _ : AState) {
    renderer.RunFrame();
    for (const TControllerInterfaceBitmap& sent : renderer.Controller().BitmapsSent()) {
      rectangles += 1;
      bytes += 4.0 * (sent.X2 - sent.X1 + 1) * (sent.Y2 - sent.Y1 + 1);
    }
  }
  AState.counters["rects"] = benchmark::Counter(rectangles, benchmark::Counter::kAvgIterations);
  AState.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
  AState.SetLabel("Dial 240x128");
}
BENCHMARK(BM_GraphicDemoFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
