// The language server's answer to an editor opening a collection: from the
// didOpen message to the published diagnostics (the check of every screen),
// for the demonstration collection and for a generated one of 200 screens.
//
//   build/bench/bench_lsp
//   valgrind --tool=callgrind build/bench/bench_lsp --benchmark_filter=Demo
//   (instructions, undisturbed by other work)

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include "lsp/lspserver.h"

namespace {

QByteArray Message(const QJsonObject& AMessage) {
  QJsonObject message = AMessage;
  message.insert("jsonrpc", "2.0");
  return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QByteArray DidOpen(const QString& AUri, const QString& AText, int AVersion) {
  return Message({{"method", "textDocument/didOpen"},
                  {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", AUri},
                                                                      {"languageId", "pixmora"},
                                                                      {"version", AVersion},
                                                                      {"text", AText}}}}}});
}

// 200 screens of the kind users write: a header defining variables, a text
// block of calls, every tenth screen with a mistake.
QString GeneratedCollection(int AScreens) {
  QString text = QStringLiteral("ID=Generated\n");
  for (int i = 0; i < AScreens; ++i) {
    text += QStringLiteral(
                "//ScreenDef\nTitle=Screen %1\nSpecCharFile=\n"
                "#Header\n%Var.Def(shown = 0)\n%List.Def(Items)\n%List.Add(Items, 'a')\n"
                "#EndHeader\n#TextMode\n%Var.Set(shown, %Math.Add(%shown(), 96))\n"
                "%Format.AlignCenter()'Screen %1 '%Str.Length('%1')\n%Common.CreateNewLine()\n"
                "'CPU '%System.CPU(Usage)'% '%Convert.AsTime(%shown(), 'hh:mm:ss')\n"
                "%If(%shown() > 1000) { 'long' } Else { %Items(0) }%3\n#EndTextMode\n//EndDef\n")
                .arg(i)
                .arg(i % 10 == 0 ? QStringLiteral("%Mistake()") : QString());
  }
  return text;
}

void OpenToDiagnostics(benchmark::State& AState, const QString& AText) {
  int published = 0;
  TLspServer server(QStringLiteral(PIXMORA_APP_DIR), [&published](const QByteArray& AFrame) {
    if (AFrame.contains("textDocument/publishDiagnostics")) ++published;
  });
  server.Receive({Message({{"id", 1}, {"method", "initialize"}, {"params", QJsonObject()}}), {}});
  const QString uri = QStringLiteral("file:///bench/collection.sd");
  int version = 0;
  // The first check also starts the engine; it is not counted.
  server.Receive({DidOpen(uri, AText, ++version), {}});
  for (auto _ : AState) server.Receive({DidOpen(uri, AText, ++version), {}});
  if (published != version) AState.SkipWithError("not every open published its diagnostics");
  AState.counters["screens"] = double(AText.count(QStringLiteral("//ScreenDef")));
}

void BM_DidOpenToDiagnosticsDemo(benchmark::State& AState) {
  QFile file(QStringLiteral(PIXMORA_APP_DIR "/data/scripts/demo.sd"));
  file.open(QIODevice::ReadOnly);
  OpenToDiagnostics(AState, QString::fromUtf8(file.readAll()));
}
BENCHMARK(BM_DidOpenToDiagnosticsDemo)->Unit(benchmark::kMillisecond);

void BM_DidOpenToDiagnostics200Screens(benchmark::State& AState) {
  OpenToDiagnostics(AState, GeneratedCollection(200));
}
BENCHMARK(BM_DidOpenToDiagnostics200Screens)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
