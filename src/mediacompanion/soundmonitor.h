#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Listens to what the sound server plays (the monitor of its default output,
// or a named source) through the PulseAudio client library, which PipeWire
// serves too, and hands the spectrum of every window of sound to a sink. Runs
// on a thread of its own; a missing server is retried quietly.
class TSoundMonitor {
 public:
  using TSpectrumSink = std::function<void(const uint8_t* ALeft, const uint8_t* ARight)>;
  // Told once per kind of trouble (no server, the stream broke), and when the
  // sound arrives again.
  using TReport = std::function<void(const QString& AText)>;

  static constexpr int SampleRate = 44100;
  // Seconds between tries to reach the sound server.
  static constexpr int RetrySeconds = 5;
  // The source that means "what the default output plays".
  static constexpr char DefaultSource[] = "@DEFAULT_MONITOR@";

  TSoundMonitor(const QString& ASource, TSpectrumSink ASink, TReport AReport);
  ~TSoundMonitor() { Stop(); }
  TSoundMonitor(const TSoundMonitor&) = delete;
  TSoundMonitor& operator=(const TSoundMonitor&) = delete;

  void Start();
  void Stop();

 private:
  void Run();
  void Wait(int ASeconds);

  QString fSource;
  TSpectrumSink fSink;
  TReport fReport;
  std::thread fThread;
  std::atomic<bool> fStop{false};
};
