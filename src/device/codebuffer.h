#pragma once

#include <array>
#include <cstdint>

#include "pixmora/controller.h"

// A pointer event as the preview window and other pointer sources report it:
// the position in pixels and the buttons held.
struct TMouseInput {
  int32_t X = 0;
  int32_t Y = 0;
  bool LeftButton = false;
  bool MiddleButton = false;
  bool RightButton = false;
};

// The input codes waiting for scripts, oldest first. Every input device
// writes here (the key circuit, the preview, controller libraries, messages)
// and scripts read and remove the codes. A code is 32 bits: the top four
// carry the TInputDeviceID of its source, the rest the device's own code.
class TCodeBuffer {
 public:
  // Scripts read codes once per frame; a few seconds of key repeats fit.
  static constexpr int CodeBufferCapacity = 256;
  static constexpr int DeviceShift = 28;
  static constexpr uint32_t DeviceCodeMask = 0x0FFFFFFF;
  // Largest pointer coordinate a mouse code can hold (12 bits each).
  static constexpr int32_t MouseCoordinateLimit = 4095;

  // Appends a code; false (and the code dropped) when the buffer is full.
  bool CodeBuffer_Add(uint32_t AValue);
  // Appends a pointer event of device ADeviceID: the button in bits 24..27
  // (1 left, 2 middle, 3 right, 0 none; left wins), x in bits 12..23 and y
  // in bits 0..11, each clamped to 0..4095.
  bool CodeBuffer_Add(TInputDeviceID ADeviceID, const TMouseInput& AMessage);

  int Count() const { return fCount; }
  // The code at 0-based AIndex (0 is the oldest); 0 outside 0..Count()-1.
  uint32_t At(int AIndex) const;
  // Removes the code at AIndex, later codes moving up; false outside the buffer.
  bool RemoveAt(int AIndex);
  // Removes the newest code; false when there is none.
  bool RemoveLast();
  // Empties the buffer and zeroes every slot.
  void Clear();

  static TInputDeviceID DeviceOf(uint32_t ACode) { return TInputDeviceID(ACode >> DeviceShift); }
  static uint32_t DeviceCodeOf(uint32_t ACode) { return ACode & DeviceCodeMask; }
  // ADeviceID is kept modulo 16, as four bits hold it.
  static uint32_t MakeCode(TInputDeviceID ADeviceID, uint32_t ADeviceCode) {
    return (uint32_t(ADeviceID) << DeviceShift) | (ADeviceCode & DeviceCodeMask);
  }

 private:
  std::array<uint32_t, CodeBufferCapacity> fCodes{};
  int fCount = 0;
};
