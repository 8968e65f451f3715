// One frame of the demonstration's system screen (processor load, memory,
// network, drive and temperature) on a 20 x 4 text display, and how much of
// it is spent reading the machine: every figure comes from /proc, /sys,
// getifaddrs or statvfs, each read once per frame.
// Run by hand: build/bench/bench_system
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "config/configscripting.h"
#include "engine/systemservices.h"
#include "shell/offlinerenderer.h"

namespace {

void BM_SystemScreenFrame(benchmark::State& AState) {
  TVirtualDisplayGeometry geometry;  // text:20x4,cell:5x8,chars:8
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
  QString error;
  if (!renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd", error)) {
    AState.SkipWithError(error.toStdString().c_str());
    return;
  }
  renderer.Configuration().Scripting()->SetScriptLocked(true);
  const int screen = renderer.FindScreen(QStringLiteral("System"));
  if (screen < 0) {
    AState.SkipWithError("the demonstration has no screen \"System\"");
    return;
  }
  renderer.EnterScreen(screen);
  renderer.RunFrame();  // the header finds the interface and registers the counters
  const pixmora::platform::TSystemSource& source = renderer.Engine().System().Source();
  const uint64_t readStart = source.ReadNanoseconds();
  const int readsStart = source.DiskReads();
  for (auto _ : AState) renderer.RunFrame();
  const double frames = double(AState.iterations());
  AState.counters["reads/frame"] = double(source.DiskReads() - readsStart) / frames;
  AState.counters["read_us/frame"] = double(source.ReadNanoseconds() - readStart) / 1000.0 / frames;
}
BENCHMARK(BM_SystemScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
