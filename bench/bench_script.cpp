// Costs of the script language's hot paths: name lookup, the bracket-aware
// character search, and evaluating a typical text block.
//
//   build/bench/bench_script [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QDomDocument>
#include <QFile>
#include <QStringList>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"
#include "script/scriptenginetree.h"
#include "script/scriptparser.h"

namespace {

// The path is fixed at build time from PIXMORA_APP_DIR, so the benchmark reads the definition file
// of the application folder it was built against.
const QString DefinitionFile = QStringLiteral(PIXMORA_APP_DIR "/data/scriptengine.xml");

// Every name of the shipped definition file.
QStringList DefinedNames() {
  QFile file(DefinitionFile);
  QDomDocument document;
  // An unreadable or malformed file yields an empty list, and the lookup benchmark then times an
  // empty loop.
  if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return {};
  QStringList names;
  // Only direct children of the root are read; a child without an EvaluationString element, or
  // with empty text there, adds no name.
  for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
       e = e.nextSiblingElement()) {
    const QString name = e.firstChildElement(QStringLiteral("EvaluationString")).text();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

void BM_FindDefinedNames(benchmark::State& state) {
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  engine.ReadScriptDefinitions();
  // Bind nothing is fine: blocks register; functions only with handlers. Add
  // every name as a variable so that each lookup finds its element.
  const QStringList names = DefinedNames();
  // Each name becomes a variable owned by the tree, so every Find below resolves to an element
  // instead of failing early.
  for (const QString& name : names) {
    auto* v = new TScriptVariable;
    v->SetName(name);
    engine.ScriptEngineTree().Add(std::unique_ptr<TScriptVariable>(v));
  }
  for (auto _ : state)
    for (const QString& name : names)
      benchmark::DoNotOptimize(engine.ScriptEngineTree().Find(name));
  state.SetItemsProcessed(state.iterations() * names.size());
  // Rate with kInvert turns total finds into time per find: with 500 names, 1,000 iterations and
  // 0.05 s, that is 500,000 finds, 1e7 per second, so 100 ns each.
  state.counters["ns_per_find"] =
      benchmark::Counter(double(state.iterations() * names.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindDefinedNames)->Unit(benchmark::kMicrosecond);

// About 10 KB of typical script: calls, strings, comments and nested brackets.
QString TenKilobyteScript() {
  const QString piece = QStringLiteral(
      "%Format.AlignRight(%Str.Copy('CPU: ' %System.CPU(Usage) '%', 1, 20), 20) "
      "/ the load line / %If(%Math.Add(1, 2) > 2) Then { 'it''s (high)' } Else { 'low' }"
      "%Common.CreateNewLine() ");
  QString script;
  while (script.size() < 10 * 1024) script += piece;
  // Every ')' in the piece either closes a bracket or sits inside quotes; the appended one does
  // neither, so the search has to walk the whole script to find it.
  return script + u')';
}

void BM_SearchCharExTenKilobytes(benchmark::State& state) {
  TScriptParser parser;
  const QString script = TenKilobyteScript();
  for (auto _ : state) benchmark::DoNotOptimize(parser.SearchCharEx(u')', script, 0, false));
  // QString holds UTF-16, so each character counts as two bytes.
  state.SetBytesProcessed(state.iterations() * script.size() * 2);
}
BENCHMARK(BM_SearchCharExTenKilobytes)->Unit(benchmark::kMicrosecond);

void BM_EvaluateComparison(benchmark::State& state) {
  TScriptParser parser;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        parser.EvaluateComparison(u"(1.5 < 2) AND 'abc' = 'abc' OR 10 >= 9x", false));
}
BENCHMARK(BM_EvaluateComparison);

// A text block of about 20 calls: nested arithmetic, text functions, a user
// function and a condition.
void BM_EvaluateTextBlock(benchmark::State& state) {
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  engine.ReadScriptDefinitions();
  // Twice takes one text-mode parameter n, and its body doubles %n(). With Counter at 41,
  // %Twice(%Counter()) gives 82, and the condition 41 > 40 takes the Then branch, writing 'big'
  // 42.
  auto* twice = new TScriptUserdefinedFunction;
  twice->SetName(QStringLiteral("Twice"));
  twice->ScriptCode = QStringLiteral("%Math.Mul(%n(), 2)");
  auto parameter = std::make_unique<TScriptBaseFunctionParameter>(pmTextMode);
  parameter->Name = QStringLiteral("n");
  twice->ParameterList(pmTextMode).Add(std::move(parameter));
  engine.ScriptEngineTree().Add(std::unique_ptr<TScriptUserdefinedFunction>(twice));
  auto* counter = new TScriptVariable;
  counter->SetName(QStringLiteral("Counter"));
  counter->Value = QStringLiteral("41");
  engine.ScriptEngineTree().Add(std::unique_ptr<TScriptVariable>(counter));

  const QString block = QStringLiteral(
      "'Load ' %Math.Add(%Math.Mul(3, 4), %Math.Div(10, 4)) ' / ' %Math.Sub(100, %Math.Mod(17, 5))"
      "%Common.CreateNewLine()"
      "%Str.Copy('Hello world', 1, 5) %Str.Upper('abc') %Str.Length('display') %Str.Trim('  x  ')"
      "%Common.CreateNewLine()"
      "%Twice(%Counter()) %Twice(3) %Math.Round(3.14159, 2)"
      "%If(%Counter() > 40) Then { 'big' %Math.Add(%Counter(), 1) } Else { 'small' }");
  TScriptInterpreter& in = engine.Interpreter();
  for (auto _ : state) {
    // Both fields are reset before every decode, so each pass starts from the same interpreter
    // state as a new block.
    in.ErrorPosition = 1;
    in.BlockStartTick = pixmora::platform::GetTickCount();
    benchmark::DoNotOptimize(engine.DecodeScript(block, false, false));
  }
}
BENCHMARK(BM_EvaluateTextBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
