#pragma once

#include <cstdint>

namespace pixmora::platform {

// The one pseudo-random generator of the process. It is seeded once, from the
// high-resolution monotonic clock (from the tick count where that clock is
// missing): by Randomize at start-up, or by the first draw when start-up did
// not seed it. Scripts never reseed it. Main thread only.

// Seeds the generator unless it is seeded already.
void Randomize();

// A uniformly distributed number from 0 to ARange - 1; 0 for a range of 0.
uint32_t RandomBelow(uint32_t ARange);

}  // namespace pixmora::platform
