#pragma once

#include <cstdint>

// The context of the script block being run, set by the composition before each
// block and read by the built-ins (new line, offsets, alignment, scrolling, bars).
struct TBlockContext {
  // The most rows a block can produce; the row effect tables have as many entries.
  static constexpr int MaxRows = 80;

  // Size of the block's area: text columns × rows for the header and the text
  // block, pixels for the graphic block.
  int32_t BlockWidth = 0;
  int32_t BlockHeight = 0;
  // 1-based row being produced.
  int32_t CurrentRow = 1;
  // Alignment that rows begun later inherit: 0 left, 1 right, 2 centre.
  int32_t CurrentAlignment = 0;
};
