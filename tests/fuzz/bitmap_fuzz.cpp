// Bitmap files as scripts draw them: the reader, and every pixel of a picture
// it accepts, with and without colours.
#include "files/bitmapfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray data = FuzzBytes(AData, ASize);
  for (const bool colors : {false, true}) {
    TBitmapFileData picture;
    if (!ReadBitmapFile(data, colors, picture)) continue;
    uint32_t sum = 0;
    for (int32_t y = 0; y < picture.Height; ++y)
      for (int32_t x = 0; x < picture.Width; ++x) sum += picture.PixelColor(x, y);
    // The sum only makes every pixel be read; readers past the data show up
    // under the sanitizers.
    (void)sum;
  }
  return 0;
}
