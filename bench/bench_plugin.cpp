// The cost of one call into a plugin library: GetData of the shipped textfx
// (result buffer cleared and read in full) and GetDataEx of the shipped history
// (besides that, the display's 320 x 320 pixels copied out to the plugin and
// back), on a 320 x 320 display. Also the whole script call of each.
// Run by hand: build/bench/bench_plugin
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "plugins/plugincache.h"
#include "render/displayrefresh.h"
#include "script/scriptengineelement.h"
#include "shell/offlinerenderer.h"

namespace {

TVirtualDisplayGeometry Display320() {
  TVirtualDisplayGeometry geometry;
  geometry.Columns = geometry.Rows = 0;
  geometry.GraphicWidth = geometry.GraphicHeight = 320;
  return geometry;
}

TPlugin* PluginOf(TOfflineRenderer& ARenderer, const char* AFunction) {
  auto* function = ARenderer.Engine().ScriptEngineTree().Find<TScriptPluginFunction>(
      QString::fromLatin1(AFunction));
  return function ? function->Plugin() : nullptr;
}

void Call(benchmark::State& AState, const char* AFunction, const QString& AParameter) {
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), Display320());
  TPlugin* plugin = PluginOf(renderer, AFunction);
  if (!plugin) {
    AState.SkipWithError("the shipped plugins are not in build/app/plugins");
    return;
  }
  TPixmoraClass& engine = renderer.Engine();
  TDisplayAreaTable& areas = engine.Refresh().PluginAreas();
  const TConfigInfo info = PluginConfigInfo(&engine.DisplayBuffer());
  plugin->Initialize();
  for (auto _ : AState) {
    areas.SetCount(0);
    benchmark::DoNotOptimize(plugin->GetData(&engine.DisplayBuffer(), info, AParameter, areas));
  }
}

void BM_PluginGetData(benchmark::State& AState) {
  Call(AState, "TextFx.Center", QStringLiteral("center,20,Pixmora"));
}
BENCHMARK(BM_PluginGetData)->Unit(benchmark::kMicrosecond);

void BM_PluginGetDataEx(benchmark::State& AState) {
  Call(AState, "History.Graph", QStringLiteral("42,0,0,200,100,"));
}
BENCHMARK(BM_PluginGetDataEx)->Unit(benchmark::kMicrosecond);

// The same through the interpreter: argument evaluation, folder change, call,
// result evaluation.
void BM_PluginScriptCall(benchmark::State& AState) {
  TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), Display320());
  const QString script = AState.range(0) == 0
                             ? QStringLiteral("%TextFx.Center(20, Pixmora)")
                             : QStringLiteral("%History.Graph(42, 0, 0, 200, 100)");
  TPixmoraClass& engine = renderer.Engine();
  for (auto _ : AState) {
    engine.Refresh().PluginAreas().SetCount(0);
    benchmark::DoNotOptimize(engine.DecodeScript(script, false, false));
  }
  AState.SetLabel(AState.range(0) == 0 ? "GetData" : "GetDataEx");
}
BENCHMARK(BM_PluginScriptCall)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
