// What the real-display controllers cost: bytes a Matrix Orbital serial
// display and an LCDproc server get per frame of the demonstration on a
// 20 x 4 display (counters, from the engine's own frames with a driven clock,
// so the figures repeat exactly), and the time from SendText to the row in a
// real LCDd's output (the text driver; needs Debian's lcdproc).
// Run by hand: build/bench/bench_realdisplays
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "config/configscripting.h"
#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "device/outputdevice.h"
#include "glyphmatch.h"
#include "lcddserver.h"
#include "lcdprocpicture.h"
#include "matrixorbital.h"
#include "shell/offlinerenderer.h"

using namespace pixmora::controller;

namespace {

// The demonstration cycles through its screens in 26 s; at the default 96 ms
// per frame that is about 270 frames.
constexpr int DemoFrames = 300;

std::vector<uint8_t> GlyphPixels(const QString& ABits) {
  std::vector<uint8_t> pixel;
  for (QChar bit : ABits) pixel.push_back(bit == '1');
  return pixel;
}

void BM_DemoBytesPerFrame(benchmark::State& AState) {
  TVirtualDisplayGeometry geometry;  // text:20x4,cell:5x8,chars:8
  for (auto _ : AState) {
    TOfflineRenderer renderer(QStringLiteral(PIXMORA_APP_DIR), geometry);
    QString error;
    if (!renderer.LoadCollection(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd",
                                 error)) {
      AState.SkipWithError(error.toStdString().c_str());
      return;
    }
    renderer.EnterScreen(0);
    TMatrixOrbitalScreen serial;
    serial.Reset(geometry.Columns, geometry.Rows);
    TLcdprocPicture shown;
    std::map<uint32_t, TGlyphMatch> glyphs;
    size_t serialBytes = 0, lcdprocBytes = 0, firstSerial = 0, firstLcdproc = 0;
    for (int frame = 0; frame < DemoFrames; ++frame) {
      renderer.Controller().ResetFrameLog();
      renderer.RunFrame();
      for (const auto& [slot, bits] : renderer.Controller().CustomCharsSent()) {
        std::vector<uint8_t> pixel = GlyphPixels(bits);
        serialBytes +=
            serial.CustomCharacter(slot, geometry.CellWidth, geometry.CellHeight, pixel).size();
        glyphs[slot] = MatchGlyph(geometry.CellWidth, geometry.CellHeight, pixel);
      }
      std::vector<uint8_t> cells;
      std::u16string text;
      for (const QString& row : renderer.Controller().Rows()) {
        for (QChar c : row) {
          cells.push_back(TMatrixOrbitalScreen::DisplayByte(c.unicode(), geometry.CustomCharCount));
          text += char16_t(c.unicode());
        }
      }
      serialBytes += serial.Frame(cells).size();
      TLcdprocPictureInput input;
      input.Cells = text.data();
      input.Columns = input.DisplayWidth = geometry.Columns;
      input.Rows = input.DisplayHeight = geometry.Rows;
      input.CustomCharCount = geometry.CustomCharCount;
      input.Glyphs = &glyphs;
      TLcdprocPicture wanted = TLcdprocPicturePainter::Paint(input);
      for (const std::string& command : LcdprocPictureCommands("pixmora", shown, wanted))
        lcdprocBytes += command.size() + 1;
      shown = wanted;
      if (frame == 0) {
        firstSerial = serialBytes;
        firstLcdproc = lcdprocBytes;
      }
    }
    AState.counters["serial_first_frame_bytes"] = double(firstSerial);
    AState.counters["serial_bytes_per_frame"] =
        double(serialBytes - firstSerial) / (DemoFrames - 1);
    AState.counters["lcdproc_first_frame_bytes"] = double(firstLcdproc);
    AState.counters["lcdproc_bytes_per_frame"] =
        double(lcdprocBytes - firstLcdproc) / (DemoFrames - 1);
    AState.counters["full_redraw_bytes"] =
        double(geometry.Columns * geometry.Rows + 4 * geometry.Rows);
  }
}
BENCHMARK(BM_DemoBytesPerFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

TPixmoraBoolean PIXMORA_CALL IgnoreLog(const TLogInterfaceEntry*) {
  return 1;
}

// SendText to the moment LCDd prints the row. LCDd draws its frames on its own
// timer (8 a second by default), which dominates the figure; sendtext_call_us
// is the part spent in the controller's SendText.
void BM_LcdprocSendTextToServerOutput(benchmark::State& AState) {
  if (!TLcddServer::Available()) {
    AState.SkipWithError("LCDd is not installed (scripts/setup)");
    return;
  }
  QTemporaryDir folder;
  TLcddServer server(folder.path(), "20x4");
  if (!server.Start()) {
    AState.SkipWithError("LCDd does not start");
    return;
  }
  const QString app = folder.path() + "/app";
  QDir().mkpath(app + "/controller/lcdproc");
  QFile::copy(PIXMORA_APP_DIR "/controller/lcdproc/liblcdproc.so",
              app + "/controller/lcdproc/liblcdproc.so");
  QFile settings(app + "/controller/lcdproc/settings.ini");
  settings.open(QIODevice::WriteOnly);
  settings.write(QStringLiteral("port = %1\n").arg(server.Port()).toUtf8());
  settings.close();
  TConfigSessionData session;
  session.SetPaths(app, folder.path() + "/user");
  TVersionInformation version;
  version.RetrieveFromText("0.1.0.0");
  TOutputDevice device;
  if (!device.Load(session, nullptr, version, &IgnoreLog, 0, "controller/lcdproc/liblcdproc.so",
                   "controller/lcdproc/", true, false, false)) {
    AState.SkipWithError("the controller does not load");
    return;
  }
  device.Init();
  int counter = 0;
  double sendTextNanoseconds = 0;
  for (auto _ : AState) {
    // LCDd draws on its own timer: start at a random point of its period, or
    // every sample would wait for exactly one period.
    QThread::msleep(QRandomGenerator::global()->bounded(125));
    QString row = QStringLiteral("frame %1").arg(++counter).leftJustified(20);
    QStringList rows = {row, QString(20, ' '), QString(20, ' '), QString(20, ' ')};
    std::vector<TControllerInterfaceTextCharacter> text;
    for (const QString& r : rows)
      for (QChar c : r)
        text.push_back({sizeof(TControllerInterfaceTextCharacter), c.unicode(), 0, 0});
    QElapsedTimer timer;
    timer.start();
    device.SendText({sizeof(TControllerInterfaceText), text.data(), 20, 4, 0, 0});
    sendTextNanoseconds += double(timer.nsecsElapsed());
    bool shown = server.WaitForFrame(rows, 5000);
    AState.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    if (!shown) {
      AState.SkipWithError("the row did not reach LCDd's output");
      break;
    }
  }
  AState.counters["sendtext_call_us"] = sendTextNanoseconds / 1000 / double(AState.iterations());
  device.Unload(true);
}
BENCHMARK(BM_LcdprocSendTextToServerOutput)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
