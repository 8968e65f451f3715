#pragma once

#include <algorithm>
#include <array>

#include "render/displaybuffer.h"

// A fixed table of rectangles with a count: the refresh, previous refresh,
// plugin, text and invert areas of the refresh. A full table drops further
// rectangles silently.
class TDisplayAreaTable {
 public:
  // The tables are fixed arrays; a frame registering more rectangles than this
  // is better served by a full refresh anyway.
  static constexpr int Capacity = 256;

  int Count() const { return fCount; }
  const TDisplayBufferArea& At(int AIndex) const { return fAreas[size_t(AIndex)]; }
  // False when the table is full and the rectangle was dropped.
  bool Add(const TDisplayBufferArea& AArea);
  // Count 0 and every rectangle zeroed.
  void Clear();
  void SetCount(int ACount) { fCount = ACount; }
  void RemoveLast();
  // Removes rectangle AIndex (0 ≤ AIndex < Count); later ones move up one place.
  void Remove(int AIndex);
  // Copies the rectangles in use only (nothing reads past the count).
  TDisplayAreaTable& operator=(const TDisplayAreaTable& AOther) {
    std::copy_n(AOther.fAreas.begin(), AOther.fCount, fAreas.begin());
    fCount = AOther.fCount;
    return *this;
  }
  TDisplayAreaTable(const TDisplayAreaTable&) = default;
  TDisplayAreaTable() = default;

 private:
  std::array<TDisplayBufferArea, Capacity> fAreas{};
  int fCount = 0;
};
