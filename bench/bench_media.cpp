// A frame's worth of media player calls (ten Player built-ins) against shared
// blocks and a player window made here, beside what copying the whole data
// block for each call would cost. The built-ins read the fields in place.
// Run by hand: build/bench/bench_media
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "../tests/support/mediablocks.h"
#include "shell/offlinerenderer.h"

namespace {

const QString TenCalls = QStringLiteral(
    "%Player.Title()%Player.Artist()%Player.Album()%Player.Status()%Player.TrackPos()"
    "%Player.TrackLength()%Player.Year()%Player.Genre()%Player.TrackNumber()%Player.VU(3)");

void BM_TenMediaCalls(benchmark::State& AState) {
  QTemporaryDir folder;
  qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
  TTestMediaBlocks::UsePrivateNames();
  TTestMediaBlocks blocks;
  if (!blocks.Create(3) || !blocks.OpenWindow()) {
    AState.SkipWithError("cannot make the media blocks");
    return;
  }
  blocks.Data().Status = 1;
  TTestMediaBlocks::SetText(blocks.Data().tData.Title, QStringLiteral("A title"));
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), TVirtualDisplayGeometry());
  for (auto _ : AState)
    benchmark::DoNotOptimize(renderer.Engine().DecodeScript(TenCalls, false, false));
  AState.SetItemsProcessed(int64_t(AState.iterations()) * 10);
}
BENCHMARK(BM_TenMediaCalls)->Unit(benchmark::kMicrosecond);

// For comparison: ten copies of the data block, what a copy per call would cost.
void BM_TenWholeBlockCopies(benchmark::State& AState) {
  auto source = std::make_unique<pixmora::platform::TWinAmpData>();
  auto target = std::make_unique<pixmora::platform::TWinAmpData>();
  std::memset(source.get(), 1, sizeof(*source));
  for (auto _ : AState) {
    for (int i = 0; i < 10; ++i) std::memcpy(target.get(), source.get(), sizeof(*target));
    benchmark::DoNotOptimize(target->Status);
    benchmark::ClobberMemory();
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * 10 * int64_t(sizeof(*target)));
}
BENCHMARK(BM_TenWholeBlockCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
