/*
 * Returns the program's millisecond clock: a function installed with SetTickCountSource when one
 * is set, otherwise CLOCK_MONOTONIC cut to 32 bits, which wraps after about 49.7 days.
 */
#include "platform/tickcount.h"

#include <time.h>

namespace pixmora::platform {

namespace {
std::function<uint32_t()>& Source() {
  static std::function<uint32_t()> source;
  return source;
}
}  // namespace

uint32_t GetTickCount() {
  if (Source()) return Source()();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

void SetTickCountSource(std::function<uint32_t()> ASource) {
  Source() = std::move(ASource);
}

}  // namespace pixmora::platform
