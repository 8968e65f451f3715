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
// read through one source. The memory status and the processor load are
// worked out once per collection of the source (once a frame) and shared by
// every call in it. The processor-load sampler keeps the idle and total times
// of the collection that last asked: the load covers the time since then.
// The first one measures from system start. Main thread only.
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
  // The processor load since the previous collection that asked for it, 0 to
  // 100; 0 when the times cannot be read or no time passed.
  int GetCPUUsage();
  // The label of the file system mounted where APath lies, at most
  // MaxVolumeLabelLength characters; empty when it has none.
  QString VolumeLabel(const QString& APath);

 private:
  // No collection has this number yet.
  static constexpr uint64_t NoCollection = ~uint64_t(0);

  TSystemSource& fSource;
  uint64_t fPreviousIdle = 0;
  uint64_t fPreviousTime = 0;
  uint64_t fLoadCollection = NoCollection;
  int fLoad = 0;
  uint64_t fMemoryCollection = NoCollection;
  bool fMemoryValid = false;
  TMemoryStatus fMemory;
};

}  // namespace pixmora::platform
