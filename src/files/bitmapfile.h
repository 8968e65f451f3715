#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

// A picture read from an uncompressed Windows bitmap file (1, 4, 8, 16, 24 or
// 32 bits per pixel), kept as the file stores it: the palette and the packed
// rows, bottom row first.
struct TBitmapFileData {
  // Pictures wider or higher than this are refused: far beyond any display,
  // and a hostile header must not make us walk billions of pixels.
  static constexpr int32_t MaxSide = 8192;
  // A palette has at most 256 entries (8 bits per index).
  static constexpr uint32_t MaxPaletteEntries = 256;

  struct TPaletteEntry {
    uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
  };

  uint16_t Bpp = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t LineSize = 0;  // bytes per stored row, padded to 4
  uint32_t WordSize = 8;  // bits per palette index: 1, 4 or 8; 8 otherwise
  uint32_t Divider = 1;   // pixels per byte: 8, 2 or 1
  int32_t XSize = 0;      // row width in pixels, rounded up to 32 for 1 bit per pixel
  std::array<TPaletteEntry, MaxPaletteEntries> ColorList{};
  // 1-based index of the first pure black palette entry; 0 when there is none
  // or when the picture was read with colours.
  uint32_t BlackColorIndex = 0;
  bool EnableColors = false;
  std::vector<uint8_t> PixelData;  // Height rows of LineSize bytes, bottom row first

  // The colour of picture pixel (AX, AY), AY counted from the top, as a 32-bit
  // pixel value (blue in the low byte, then green, red, alpha). Palette
  // pictures read without colours give black for the black entry and white
  // for every other index. The point must lie inside the picture.
  uint32_t PixelColor(int32_t AX, int32_t AY) const;
};

// Reads a bitmap file held in memory. False (and AResult emptied) for anything
// that is not an uncompressed bitmap this reader knows, or that describes more
// than the data holds: a truncated header, a palette or pixel rows past the
// end, sizes beyond the limits. Never reads outside AData.
bool ReadBitmapFile(const QByteArray& AData, bool AEnableColors, TBitmapFileData& AResult);
