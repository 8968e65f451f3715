#pragma once

#include <QString>
#include <cstdint>

#include "platform/systemsource.h"

namespace pixmora::platform {

// Memory figures in KB, as /proc/meminfo gives them.
struct TMemoryStatus {
  uint64_t TotalKB = 0;
  uint64_t AvailableKB = 0;
  // Linux has no page file: swap space is the nearest honest figure.
  uint64_t SwapTotalKB = 0;
  uint64_t SwapFreeKB = 0;
  uint32_t Load = 0;  // used physical memory in percent
};

// Memory status, uptime, processor load and the label of a file system, all
// read through one source. The processor-load sampler keeps the idle and
// total times of its last call: every call starts a new interval, so the load
// covers the time since the previous call by anyone. The first call measures
// from system start. Main thread only.
class TSystemInformation {
 public:
  // The longest volume label a script gets.
  static constexpr int MaxVolumeLabelLength = 32;

  explicit TSystemInformation(TSystemSource& ASource) : fSource(ASource) {}

  TSystemSource& Source() { return fSource; }

  // False when the memory status cannot be read.
  bool GetMemoryStatus(TMemoryStatus& AStatus);
  // Milliseconds since the system started, cut to 32 bits; 0 when unknown.
  uint32_t UptimeMilliseconds();
  // The processor load since the previous call, 0 to 100; 0 when the times
  // cannot be read or no time passed.
  int GetCPUUsage();
  // The label of the file system mounted where APath lies, at most
  // MaxVolumeLabelLength characters; empty when it has none.
  QString VolumeLabel(const QString& APath);

 private:
  TSystemSource& fSource;
  uint64_t fPreviousIdle = 0;
  uint64_t fPreviousTime = 0;
};

}  // namespace pixmora::platform
