// What a custom character looks like to a display that cannot take custom
// characters (an LCDproc server): a piece of a horizontal or vertical bar,
// or the nearest of a small table of shapes, each an LCDproc icon and a
// plain character to show when icons are not wanted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pixmora::controller {

struct TGlyphMatch {
  enum TKind { gkBlank, gkHorizontalBar, gkVerticalBar, gkShape };
  TKind Kind = gkBlank;
  // gkHorizontalBar: lit columns from the left; gkVerticalBar: lit rows from
  // the bottom (both 1 .. cell size - 1 or the full cell).
  uint32_t Fill = 0;
  std::string Icon;      // gkShape: LCDproc icon name, empty when none fits
  char Character = ' ';  // what shows the glyph as one plain character
};

// AWidth x AHeight bytes, row by row, non-zero = lit.
TGlyphMatch MatchGlyph(uint32_t AWidth, uint32_t AHeight, const std::vector<uint8_t>& APixel);

}  // namespace pixmora::controller
