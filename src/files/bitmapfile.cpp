/*
 * Parses a Windows bitmap held in memory and answers per-pixel colour queries on the result.
 * ReadBitmapFile checks each offset and size against the data before reading, copies the palette
 * and the padded rows, and stores rows bottom first whatever the file's order. PixelColor relies
 * on the fields ReadBitmapFile sets (Bpp, LineSize, WordSize, Divider, the palette and the black
 * index), so it is meaningful only on a result that was read successfully.
 */
#include "files/bitmapfile.h"

namespace {

// The file header takes 14 bytes; the info header starts at offset 14 and has at least 40.
constexpr int64_t FileHeaderSize = 14;
constexpr uint32_t MinimumInfoHeaderSize = 40;
// Compression kinds: none, and the bit-field layout that 16- and 32-bit files
// use for the same uncompressed pixels.
constexpr uint32_t CompressionNone = 0;
constexpr uint32_t CompressionBitFields = 3;

// Little-endian reads; the 54-byte minimum covers every fixed header field read here, the last
// ending at offset 50.
uint32_t Read32(const QByteArray& AData, int64_t AOffset) {
  const auto* p = reinterpret_cast<const uint8_t*>(AData.constData()) + AOffset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Read16(const QByteArray& AData, int64_t AOffset) {
  const auto* p = reinterpret_cast<const uint8_t*>(AData.constData()) + AOffset;
  return uint16_t(p[0] | p[1] << 8);
}

// Empties AResult so a failed read leaves no half-filled fields.
bool Fail(TBitmapFileData& AResult) {
  AResult = TBitmapFileData();
  return false;
}

}  // namespace

bool ReadBitmapFile(const QByteArray& AData, bool AEnableColors, TBitmapFileData& AResult) {
  AResult = TBitmapFileData();
  AResult.EnableColors = AEnableColors;
  const int64_t size = AData.size();
  // Fewer than 54 bytes cannot hold both headers.
  if (size < FileHeaderSize + MinimumInfoHeaderSize) return Fail(AResult);
  if (AData[0] != 'B' || AData[1] != 'M') return Fail(AResult);
  const int64_t dataOffset = Read32(AData, 10);
  const uint32_t infoSize = Read32(AData, 14);
  // The info header must fit inside the data; the 64-bit sum keeps a huge infoSize from wrapping.
  if (infoSize < MinimumInfoHeaderSize || FileHeaderSize + int64_t(infoSize) > size)
    return Fail(AResult);
  const int32_t width = int32_t(Read32(AData, 18));
  const int32_t rawHeight = int32_t(Read32(AData, 22));
  const uint16_t bpp = Read16(AData, 28);
  const uint32_t compression = Read32(AData, 30);
  const uint32_t colorsUsed = Read32(AData, 46);

  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Fail(AResult);
  if (compression != CompressionNone && !(compression == CompressionBitFields && bpp >= 16))
    return Fail(AResult);
  // A negative height marks rows stored top first.
  const bool topDown = rawHeight < 0;
  // Negated in 64 bits so the smallest int32 height does not overflow.
  const int64_t height = topDown ? -int64_t(rawHeight) : int64_t(rawHeight);
  if (width <= 0 || height <= 0 || width > TBitmapFileData::MaxSide ||
      height > TBitmapFileData::MaxSide)
    return Fail(AResult);

  AResult.Bpp = bpp;
  AResult.Width = width;
  AResult.Height = int32_t(height);
  // E.g. 4 bpp: WordSize 4, Divider 2 pixels per byte; 24 bpp: WordSize 8, Divider 1.
  AResult.WordSize = bpp <= 8 ? bpp : 8;
  AResult.Divider = bpp == 1 ? 8 : bpp == 4 ? 2 : 1;
  AResult.XSize = bpp == 1 ? (width + 31) / 32 * 32 : width;
  // Rows are padded to whole 32-bit words; e.g. width 10 at 24 bpp is 240 bits, (240+31)/32*4 = 28
  // bytes.
  const int64_t lineSize = (int64_t(width) * bpp + 31) / 32 * 4;
  AResult.LineSize = uint32_t(lineSize);

  if (bpp <= 8) {
    // colorsUsed 0 means the full 2^bpp palette, e.g. 256 entries for 8 bpp.
    int64_t count = colorsUsed == 0 ? (int64_t(1) << bpp) : int64_t(colorsUsed);
    if (count > TBitmapFileData::MaxPaletteEntries) return Fail(AResult);
    const int64_t paletteStart = FileHeaderSize + infoSize;
    if (paletteStart + count * 4 > size) return Fail(AResult);
    for (int64_t i = 0; i < count; ++i) {
      const auto* p = reinterpret_cast<const uint8_t*>(AData.constData()) + paletteStart + i * 4;
      AResult.ColorList[size_t(i)] = {p[0], p[1], p[2], p[3]};
      // Without colours, remembers the first entry whose blue, green and red are all 0, stored
      // 1-based so 0 means none.
      if (!AEnableColors && AResult.BlackColorIndex == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0)
        AResult.BlackColorIndex = uint32_t(i + 1);
    }
  }

  const int64_t pixelBytes = lineSize * height;
  // Tested in this order so size - dataOffset is never negative when compared.
  if (dataOffset < FileHeaderSize || dataOffset > size || pixelBytes > size - dataOffset)
    return Fail(AResult);
  AResult.PixelData.resize(size_t(pixelBytes));
  const auto* source = reinterpret_cast<const uint8_t*>(AData.constData()) + dataOffset;
  for (int64_t row = 0; row < height; ++row) {
    // Stored bottom first whatever order the file used.
    const int64_t target = topDown ? height - 1 - row : row;
    std::copy(source + row * lineSize, source + (row + 1) * lineSize,
              AResult.PixelData.begin() + target * lineSize);
  }
  return true;
}

uint32_t TBitmapFileData::PixelColor(int32_t AX, int32_t AY) const {
  // AY counts from the top while stored rows start at the bottom, hence row Height-1-AY.
  const uint8_t* row = PixelData.data() + size_t(Height - 1 - AY) * LineSize;
  auto value = [](uint8_t ABlue, uint8_t AGreen, uint8_t ARed, uint8_t AAlpha) {
    return uint32_t(ABlue) | uint32_t(AGreen) << 8 | uint32_t(ARed) << 16 | uint32_t(AAlpha) << 24;
  };
  if (Bpp <= 8) {
    const uint8_t byte = row[size_t(AX) / Divider];
    // Pixels fill each byte from the high bits down; e.g. 1 bpp at x=3 gives shift 8-1-3 = 4 and
    // mask 1.
    const uint32_t shift = 8 - WordSize - (uint32_t(AX) % Divider) * WordSize;
    const uint32_t index = (byte >> shift) & ((1u << WordSize) - 1);
    if (EnableColors) {
      const TPaletteEntry& e = ColorList[index];
      return value(e.Blue, e.Green, e.Red, 0);
    }
    // The index is compared 1-based with BlackColorIndex; with no black entry (0) every pixel is
    // white.
    return index + 1 == BlackColorIndex ? 0 : value(255, 255, 255, 0);
  }
  if (Bpp == 16) {
    const uint16_t v = uint16_t(row[size_t(AX) * 2] | row[size_t(AX) * 2 + 1] << 8);
    // 5-6-5 layout: blue in the low 5 bits, green the next 6, red the top 5, scaled by 8 or 4;
    // e.g. 0xFFFF gives 248, 252, 248.
    return value(uint8_t((v & 31) * 8), uint8_t(((v >> 5) & 63) * 4), uint8_t((v >> 11) * 8), 0);
  }
  if (Bpp == 24) {
    const uint8_t* p = row + size_t(AX) * 3;
    return value(p[0], p[1], p[2], 0);
  }
  // 32 bpp keeps the fourth byte as alpha.
  const uint8_t* p = row + size_t(AX) * 4;
  return value(p[0], p[1], p[2], p[3]);
}
