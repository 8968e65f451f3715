/*
 * Keeps up to Capacity rectangles in insertion order in a fixed array; Remove shifts later entries
 * down one place, and RemoveLast only lowers the count.
 */
#include "render/displayareatable.h"

bool TDisplayAreaTable::Add(const TDisplayBufferArea& AArea) {
  if (fCount >= Capacity) return false;
  fAreas[size_t(fCount++)] = AArea;
  return true;
}

void TDisplayAreaTable::Clear() {
  fAreas.fill(TDisplayBufferArea{});
  fCount = 0;
}

void TDisplayAreaTable::RemoveLast() {
  if (fCount > 0) --fCount;
}

void TDisplayAreaTable::Remove(int AIndex) {
  if (AIndex < 0 || AIndex >= fCount) return;
  for (int i = AIndex; i + 1 < fCount; ++i) fAreas[size_t(i)] = fAreas[size_t(i + 1)];
  --fCount;
}
