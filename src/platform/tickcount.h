#pragma once

#include <cstdint>
#include <functional>

namespace pixmora::platform {

// Milliseconds since system start, cut to 32 bits: the one clock every delay,
// scroll speed and transition length of the program is measured with.
uint32_t GetTickCount();

// Tests and the offline renderer drive the clock themselves; an empty function
// returns to the system clock.
void SetTickCountSource(std::function<uint32_t()> ASource);

}  // namespace pixmora::platform
