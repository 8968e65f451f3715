/*
 * Keeps input codes in a fixed array of 256 slots plus a count. Appends go to the end, removals
 * shift the later codes forward, and freed slots are zeroed.
 */
#include "device/codebuffer.h"

#include <algorithm>

namespace {

uint32_t ClampCoordinate(int32_t AValue) {
  // Negative coordinates become 0 and anything above 4095 becomes 4095, so each coordinate fits
  // its 12 bits.
  return uint32_t(std::clamp(AValue, 0, TCodeBuffer::MouseCoordinateLimit));
}

uint32_t MouseButton(const TMouseInput& AMessage) {
  if (AMessage.LeftButton) return 1;
  if (AMessage.MiddleButton) return 2;
  if (AMessage.RightButton) return 3;
  return 0;
}

}  // namespace

bool TCodeBuffer::CodeBuffer_Add(uint32_t AValue) {
  if (fCount >= CodeBufferCapacity) return false;
  fCodes[fCount++] = AValue;
  return true;
}

bool TCodeBuffer::CodeBuffer_Add(TInputDeviceID ADeviceID, const TMouseInput& AMessage) {
  // Example: the left button at (10, 20) gives (1 << 24) | (10 << 12) | 20 = 0x0100A014, and
  // MakeCode then puts the device id in the top four bits.
  const uint32_t code = (MouseButton(AMessage) << 24) | (ClampCoordinate(AMessage.X) << 12) |
                        ClampCoordinate(AMessage.Y);
  return CodeBuffer_Add(MakeCode(ADeviceID, code));
}

uint32_t TCodeBuffer::At(int AIndex) const {
  return AIndex >= 0 && AIndex < fCount ? fCodes[AIndex] : 0;
}

bool TCodeBuffer::RemoveAt(int AIndex) {
  if (AIndex < 0 || AIndex >= fCount) return false;
  // Moves every code after AIndex one slot down; the last used slot is then zeroed and the count
  // drops by one.
  std::copy(fCodes.begin() + AIndex + 1, fCodes.begin() + fCount, fCodes.begin() + AIndex);
  fCodes[--fCount] = 0;
  return true;
}

bool TCodeBuffer::RemoveLast() {
  // On an empty buffer fCount - 1 is -1, which RemoveAt rejects.
  return RemoveAt(fCount - 1);
}

void TCodeBuffer::Clear() {
  fCodes.fill(0);
  fCount = 0;
}
