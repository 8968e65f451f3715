#pragma once

#include <cstdint>

// What the input built-in needs of the input code buffer: the number of codes
// and the oldest one, which it may take away. Codes carry the device they come
// from in bits 28 to 31 (TInputDeviceID).
class TInputCodeSource {
 public:
  virtual ~TInputCodeSource() = default;
  virtual int Count() const = 0;
  // The oldest code; only asked when Count() > 0.
  virtual uint32_t Read() const = 0;
  // Removes the oldest code; only asked when Count() > 0.
  virtual void Remove() = 0;
};
