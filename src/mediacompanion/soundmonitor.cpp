/*
 * Start launches Run on a thread of its own. Run opens a PulseAudio record stream from the source
 * and reads one analysis window at a time. Each window is analysed and handed to the sink on that
 * thread. A stream that cannot be opened is retried after a wait, and one whose read fails is
 * freed and opened again. Stop sets the flag, which is checked between reads and during waits, and
 * joins the thread.
 */
#include "mediacompanion/soundmonitor.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <chrono>
#include <vector>

#include "mediacompanion/frequencyanalysis.h"

TSoundMonitor::TSoundMonitor(const QString& ASource, TSpectrumSink ASink, TReport AReport)
    : fSource(ASource.isEmpty() ? QString::fromLatin1(DefaultSource) : ASource),
      fSink(std::move(ASink)),
      fReport(std::move(AReport)) {}

void TSoundMonitor::Start() {
  // A second Start while the thread runs does nothing.
  if (fThread.joinable()) return;
  fStop = false;
  fThread = std::thread([this] { Run(); });
}

void TSoundMonitor::Stop() {
  fStop = true;
  if (fThread.joinable()) fThread.join();
}

void TSoundMonitor::Wait(int ASeconds) {
  // The wait is split into 100 ms sleeps so Stop is noticed quickly; 5 seconds is 50 steps.
  for (int i = 0; i < ASeconds * 10 && !fStop; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void TSoundMonitor::Run() {
  TSpectrumAnalysis analysis;
  std::vector<float> frames(size_t(TSpectrumAnalysis::WindowFrames) * 2);
  uint8_t left[TSpectrumAnalysis::Bins];
  uint8_t right[TSpectrumAnalysis::Bins];
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, SampleRate, 2};
  pa_buffer_attr attributes{};
  attributes.maxlength = uint32_t(-1);
  // One window in bytes (1152 frames × 2 channels × 4 = 9216), so the server delivers in
  // window-sized pieces.
  attributes.fragsize = uint32_t(frames.size() * sizeof(float));
  const QByteArray source = fSource.toUtf8();
  QString lastTrouble;
  while (!fStop) {
    int error = 0;
    pa_simple* stream =
        pa_simple_new(nullptr, "pixmora-media", PA_STREAM_RECORD, source.constData(), "spectrum",
                      &spec, nullptr, &attributes, &error);
    if (!stream) {
      const QString trouble = QStringLiteral("no sound to analyse from %1: %2")
                                  .arg(fSource, QString::fromUtf8(pa_strerror(error)));
      // A failure is reported only when its text differs from the last one, so repeated identical
      // failures stay quiet.
      if (trouble != lastTrouble) fReport(trouble);
      lastTrouble = trouble;
      Wait(RetrySeconds);
      continue;
    }
    // Reported only after trouble, to say the sound is back.
    if (!lastTrouble.isEmpty()) fReport(QStringLiteral("analysing the sound of %1").arg(fSource));
    lastTrouble.clear();
    while (!fStop) {
      if (pa_simple_read(stream, frames.data(), frames.size() * sizeof(float), &error) < 0) {
        // Keeping the text means reopening reports a recovery, or a different failure, afterwards.
        lastTrouble = QStringLiteral("the sound stream of %1 broke: %2")
                          .arg(fSource, QString::fromUtf8(pa_strerror(error)));
        fReport(lastTrouble);
        break;
      }
      analysis.Analyse(frames.data(), left, right);
      fSink(left, right);
    }
    pa_simple_free(stream);
  }
}
