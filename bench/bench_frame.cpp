// The fixed and the changing cost of one frame: a text screen that never
// changes and one with a clock, a percentage and a bar; a 240 x 128 graphic
// screen that never changes and one whose two text rows change every frame;
// one long text block (2,000 characters, 100 calls) and its multiples, to show
// that a block costs in proportion to its length; every demonstration screen.
// The in-process virtual controller receives the frames.
//
// Run by hand; the machine is shared, so repeat and read the CPU column:
//   build/bench/bench_frame --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "config/configscripting.h"
#include "platform/tickcount.h"
#include "shell/offlinerenderer.h"

namespace {

const QString AppDir = QStringLiteral(PIXMORA_APP_DIR);

// One screen collection of a single screen with these blocks.
QString Collection(const QString& AHeader, const QString& AText, const QString& AGfx) {
  QString script =
      QStringLiteral("ID=Benchmark\r\n//ScreenDef\r\nTitle=Bench\r\nSpecCharFile=\r\n");
  if (!AHeader.isEmpty()) script += "#Header\r\n" + AHeader + "\r\n#EndHeader\r\n";
  if (!AText.isEmpty()) script += "#TextMode\r\n" + AText + "\r\n#EndTextMode\r\n";
  if (!AGfx.isEmpty()) script += "#GfxMode\r\n" + AGfx + "\r\n#EndGfxMode\r\n";
  return script + "//EndDef\r\n";
}

TVirtualDisplayGeometry TextGeometry() {
  return TVirtualDisplayGeometry();  // text:20x4,cell:5x8,chars:8
}

TVirtualDisplayGeometry GraphicGeometry() {
  TVirtualDisplayGeometry geometry;
  geometry.Columns = geometry.Rows = 0;
  geometry.GraphicWidth = 240;
  geometry.GraphicHeight = 128;
  return geometry;
}

// Loads the collection into a renderer, enters its first screen and runs the
// first frame (the header runs and everything is sent), then times frames.
void RunScreen(benchmark::State& AState, const TVirtualDisplayGeometry& AGeometry,
               const QString& ACollection) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("bench.sd"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
      AState.SkipWithError("cannot write the collection");
      return;
    }
    out.write(ACollection.toUtf8());
  }
  TOfflineRenderer renderer(AppDir, AGeometry);
  QString error;
  if (!renderer.LoadCollection(file, error)) {
    AState.SkipWithError(error.toStdString().c_str());
    return;
  }
  renderer.Configuration().Scripting()->SetScriptLocked(true);
  renderer.EnterScreen(0);
  renderer.RunFrame();
  double texts = 0, bitmaps = 0;
  for (auto _ : AState) {
    renderer.RunFrame();
    texts += renderer.Controller().TextSent() ? 1 : 0;
    bitmaps += double(renderer.Controller().BitmapsSent().size());
  }
  AState.counters["texts"] = benchmark::Counter(texts, benchmark::Counter::kAvgIterations);
  AState.counters["bitmaps"] = benchmark::Counter(bitmaps, benchmark::Counter::kAvgIterations);
}

void BM_StaticTextFrame(benchmark::State& AState) {
  RunScreen(AState, TextGeometry(),
            Collection({},
                       QStringLiteral("'  Pixmora display  '\r\n%Common.CreateNewLine()\r\n"
                                      "'CPU  42%  Mem  17%'\r\n%Common.CreateNewLine()\r\n"
                                      "'####......  Net up'\r\n%Common.CreateNewLine()\r\n"
                                      "'  Sunday 12:30:00'"),
                       {}));
}
BENCHMARK(BM_StaticTextFrame)->Unit(benchmark::kMicrosecond);

// A clock, a percentage and a bar, all changing every frame.
const QString ChangingText = QStringLiteral(
    "%Var.Set(ms, %Math.Add(%ms(), 100))\r\n"
    "%Var.Set(p, %Math.Mod(%Math.Div(%ms(), 100), 101))\r\n"
    "' Clock '%Convert.AsTime(%ms(), 'hh:mm:ss.nnn')\r\n%Common.CreateNewLine()\r\n"
    "' Load  '%p()'%'\r\n%Common.CreateNewLine()\r\n"
    "%Format.Bar(Horizontal, 20, 0, 100, %p(), 4, '.', '-', '#', '.')");

void BM_ChangingTextFrame(benchmark::State& AState) {
  RunScreen(AState, TextGeometry(),
            Collection(QStringLiteral("%Var.Def(ms = 0)\r\n%Var.Def(p = 0)"), ChangingText, {}));
}
BENCHMARK(BM_ChangingTextFrame)->Unit(benchmark::kMicrosecond);

// A frame drawn once by the header and two text rows that never change.
const QString GraphicHeader = QStringLiteral(
    "%Var.Def(ms = 0)\r\n"
    "%Gfx.Rect(0, 0, 239, 127, 1)\r\n%Gfx.SetPen(4, 64, 1)%Gfx.LineTo(120, 64, 1)\r\n"
    "%Gfx.TextArea(136, 0, 239, 95)");

void BM_StaticGraphicFrame(benchmark::State& AState) {
  RunScreen(AState, GraphicGeometry(),
            Collection(GraphicHeader, {},
                       QStringLiteral("%Common.CreateNewLine(1, 138, 20)'Stopwatch'\r\n"
                                      "%Common.CreateNewLine(1, 138, 52)'00:00'")));
}
BENCHMARK(BM_StaticGraphicFrame)->Unit(benchmark::kMicrosecond);

// Two text rows whose text changes every frame.
void BM_ChangingGraphicFrame(benchmark::State& AState) {
  RunScreen(AState, GraphicGeometry(),
            Collection(GraphicHeader, {},
                       QStringLiteral("%Var.Set(ms, %Math.Add(%ms(), 100))\r\n"
                                      "%Common.CreateNewLine(1, 138, 20)%ms()\r\n"
                                      "%Common.CreateNewLine(1, 138, 52)"
                                      "%Convert.AsTime(%ms(), 'mm:ss.nnn')")));
}
BENCHMARK(BM_ChangingGraphicFrame)->Unit(benchmark::kMicrosecond);

// A text block of AState.range(0) x 2,000 characters with 100 calls for every
// 2,000: the time per 2,000 characters stays the same when the block grows.
void BM_LongBlock(benchmark::State& AState) {
  TPixmoraClass engine(AppDir);
  engine.ReadScriptDefinitions();
  // 20 characters: one call and some text.
  const QString piece = QStringLiteral("%Math.Add(1, 2) 'ab'");
  QString block;
  for (int64_t i = 0; i < 100 * AState.range(0); ++i) block += piece;
  TScriptInterpreter& interpreter = engine.Interpreter();
  for (auto _ : AState) {
    interpreter.ErrorPosition = 1;
    interpreter.BlockStartTick = pixmora::platform::GetTickCount();
    benchmark::DoNotOptimize(engine.DecodeScript(block, false, false));
  }
  AState.counters["chars"] = double(block.size());
  AState.counters["per_2000_chars"] =
      benchmark::Counter(double(AState.iterations()) * double(AState.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LongBlock)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// Every screen of the demonstration collections, as the user runs them: the
// text demonstration on a 20 x 4 text display, the graphic one on 240 x 128.
void DemoScreen(benchmark::State& AState, const QString& ACollection,
                const TVirtualDisplayGeometry& AGeometry) {
  TOfflineRenderer renderer(AppDir, AGeometry);
  QString error;
  if (!renderer.LoadCollection(AppDir + "/data/scripts/" + ACollection, error)) {
    AState.SkipWithError(error.toStdString().c_str());
    return;
  }
  const int screen = int(AState.range(0));
  if (screen >= renderer.Screens().Count()) {
    AState.SkipWithError("no such screen");
    return;
  }
  renderer.Configuration().Scripting()->SetScriptLocked(true);
  renderer.EnterScreen(screen);
  renderer.RunFrame();
  for (auto _ : AState) renderer.RunFrame();
  AState.SetLabel(renderer.Screens().Screen(screen)->title.toStdString());
}

void BM_DemoTextScreen(benchmark::State& AState) {
  DemoScreen(AState, QStringLiteral("demo.sd"), TextGeometry());
}
BENCHMARK(BM_DemoTextScreen)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_DemoGraphicScreen(benchmark::State& AState) {
  DemoScreen(AState, QStringLiteral("graphics.sd"), GraphicGeometry());
}
BENCHMARK(BM_DemoGraphicScreen)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
