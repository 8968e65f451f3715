#include "platform/randomgenerator.h"

#include <time.h>

#include <optional>
#include <random>

#include "platform/tickcount.h"

namespace pixmora::platform {

namespace {

std::optional<std::mt19937>& Generator() {
  static std::optional<std::mt19937> generator;
  return generator;
}

// Nanoseconds of the monotonic clock, or the tick count when it cannot be read.
uint32_t SeedValue() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0)
    return uint32_t(uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec));
  return GetTickCount();
}

}  // namespace

void Randomize() {
  if (!Generator()) Generator().emplace(SeedValue());
}

uint32_t RandomBelow(uint32_t ARange) {
  if (ARange == 0) return 0;
  Randomize();
  return std::uniform_int_distribution<uint32_t>(0, ARange - 1)(*Generator());
}

}  // namespace pixmora::platform
