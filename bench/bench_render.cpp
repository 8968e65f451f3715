// Time to compose and refresh one frame of each demonstration screen on a
// 20 x 4 text display (the in-process virtual controller receives it).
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

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
