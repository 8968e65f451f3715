// The bitmap reader: every bit count it knows, both row orders, and hostile
// files that must be refused without reading past their end.
#include "files/bitmapfile.h"

#include <gtest/gtest.h>

#include "bmpbuilder.h"

namespace {

constexpr uint32_t White = 0x00FFFFFF;
constexpr uint32_t Black = 0;

// A 4 x 2 picture with a palette of black and white, the left half black.
TBmpBuilder TwoColourPicture(uint16_t ABpp) {
  TBmpBuilder b;
  b.Width = 4;
  b.Height = 2;
  b.Bpp = ABpp;
  b.Palette = {0x00FFFFFF, 0x00000000};  // index 1 is black
  b.ColorsUsed = 2;
  QByteArray row;
  if (ABpp == 1) row = QByteArray(1, char(0xC0));
  if (ABpp == 4) row = QByteArray("\x11\x00", 2);
  if (ABpp == 8) row = QByteArray("\x01\x01\x00\x00", 4);
  b.Rows = {row, row};
  return b;
}

TEST(BitmapFile, PalettePicturesReadBlackAndWhiteWithoutColours) {
  for (uint16_t bpp : {1, 4, 8}) {
    TBitmapFileData picture;
    ASSERT_TRUE(ReadBitmapFile(TwoColourPicture(bpp).Build(), false, picture)) << bpp;
    EXPECT_EQ(picture.BlackColorIndex, 2u);
    EXPECT_EQ(picture.XSize, bpp == 1 ? 32 : 4);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(picture.PixelColor(x, y), x < 2 ? Black : White) << bpp << " " << x;
  }
}

TEST(BitmapFile, ColoursComeFromPaletteAndPixels) {
  TBmpBuilder palette = TwoColourPicture(8);
  palette.Palette = {0x00102030, 0x00405060};
  TBitmapFileData picture;
  ASSERT_TRUE(ReadBitmapFile(palette.Build(), true, picture));
  EXPECT_EQ(picture.BlackColorIndex, 0u);
  EXPECT_EQ(picture.PixelColor(0, 0), 0x00405060u);
  EXPECT_EQ(picture.PixelColor(3, 1), 0x00102030u);

  TBmpBuilder rgb;
  rgb.Width = 2;
  rgb.Height = 2;
  rgb.Bpp = 24;
  rgb.Rows = {QByteArray("\x01\x02\x03\x04\x05\x06", 6), QByteArray("\x07\x08\x09\x0A\x0B\x0C", 6)};
  ASSERT_TRUE(ReadBitmapFile(rgb.Build(), false, picture));
  EXPECT_EQ(picture.PixelColor(0, 0), 0x00030201u);  // blue, green, red in the file
  EXPECT_EQ(picture.PixelColor(1, 1), 0x000C0B0Au);

  rgb.TopDown = true;
  ASSERT_TRUE(ReadBitmapFile(rgb.Build(), false, picture));
  EXPECT_EQ(picture.PixelColor(0, 0), 0x00030201u);  // the same picture either way
  EXPECT_EQ(picture.PixelColor(1, 1), 0x000C0B0Au);

  TBmpBuilder wide = rgb;
  wide.Bpp = 32;
  wide.Rows = {QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8), QByteArray(8, '\0')};
  ASSERT_TRUE(ReadBitmapFile(wide.Build(), false, picture));
  EXPECT_EQ(picture.PixelColor(1, 0), 0x08070605u);  // alpha kept

  TBmpBuilder high = rgb;
  high.Bpp = 16;
  // 5-6-5: red 31, green 0, blue 1 = 0xF801; green 63 alone = 0x07E0
  high.Rows = {QByteArray("\x01\xF8\xE0\x07", 4), QByteArray(4, '\0')};
  ASSERT_TRUE(ReadBitmapFile(high.Build(), false, picture));
  EXPECT_EQ(picture.PixelColor(0, 0), 0x00F80008u);
  EXPECT_EQ(picture.PixelColor(1, 0), 0x0000FC00u);
}

// Files that describe more than they hold, or nothing this reader knows.
TEST(BitmapFile, HostileFilesAreRefused) {
  struct TCase {
    const char* Name;
    QByteArray Data;
  };
  const QByteArray good = TwoColourPicture(8).Build();
  auto patched = [&](int AOffset, uint32_t AValue) {
    QByteArray data = good;
    TBmpBuilder::Put32(data, AOffset, AValue);
    return data;
  };
  auto patched16 = [&](int AOffset, uint16_t AValue) {
    QByteArray data = good;
    TBmpBuilder::Put16(data, AOffset, AValue);
    return data;
  };
  const TCase cases[] = {
      {"empty", QByteArray()},
      {"file header only", good.left(14)},
      {"info header cut", good.left(40)},
      {"not BM", QByteArray("XX") + good.mid(2)},
      {"info header too small", patched(14, 12)},
      {"info header past the end", patched(14, 0x7FFFFFF0)},
      {"absurd width", patched(18, 0x7FFFFFFF)},
      {"negative width", patched(18, 0xFFFFFFFC)},
      {"absurd height", patched(22, 0x40000000)},
      {"most negative height", patched(22, 0x80000000)},
      {"zero height", patched(22, 0)},
      {"bit count 7", patched16(28, 7)},
      {"run-length compressed", patched(30, 1)},
      {"palette count past the limit", patched(46, 100000)},
      {"palette past the file", patched(46, 255)},
      {"rows past the end", good.left(good.size() - 1)},
      {"pixel offset past the end", patched(10, 0xFFFFFFF0)},
      // 8192 x 8192 at 32 bits asks for 256 MB of rows from a 70-byte file.
      {"row sizes beyond the data",
       [&] {
         QByteArray data = patched(18, 8192);
         TBmpBuilder::Put32(data, 22, 8192);
         TBmpBuilder::Put16(data, 28, 32);
         return data;
       }()},
  };
  for (const TCase& c : cases) {
    TBitmapFileData picture;
    EXPECT_FALSE(ReadBitmapFile(c.Data, false, picture)) << c.Name;
    EXPECT_TRUE(picture.PixelData.empty()) << c.Name;
  }
}

}  // namespace
