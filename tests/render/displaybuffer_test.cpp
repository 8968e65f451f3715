/*
 * Tests TDisplayBuffer on a graphic or text display loaded through the recorder controller plugin,
 * with the geometry taken from a per-user settings file written into a temporary folder.
 * LoadDisplay writes those settings, loads the output device and only then allocates the buffer,
 * so the buffer's sizes follow the device. The tests then check sizes, the mapping of logical to
 * raw pixels under the mounting options, rotation, pens, rectangles, inversion, snapshots, colour
 * forms, the plugin exchange bitmap and saved pictures. Lit reads raw pixels, so results are
 * checked apart from any logical mapping.
 */
#include "render/displaybuffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "config/configdevice.h"
#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "device/outputdevice.h"
#include "script/scriptengineelement.h"

namespace {

// The recorder controller of the build with a display geometry of our choice,
// given in its per-user settings file.
class DisplayBuffer : public ::testing::Test {
 protected:
  // Can run more than once in one test: each call rewrites the settings, replaces fDevice and
  // reallocates fBuffer to the new geometry.
  void LoadDisplay(const QString& ASettings) {
    ASSERT_TRUE(fTemp.isValid());
    fSession.SetPaths(QStringLiteral(PIXMORA_APP_DIR), fTemp.path());
    const QString userFolder = fSession.Path.UserSpecific.Controller + "/recorder";
    QDir().mkpath(userFolder);
    QFile settings(userFolder + "/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The added output key sends the recorder's call log into the temporary folder, so nothing is
    // written outside it.
    settings.write(ASettings.toUtf8() + "\noutput = " + fTemp.filePath("calls.jsonl").toUtf8() +
                   "\n");
    settings.close();
    fVersion.RetrieveApplication();
    fDevice = std::make_unique<TOutputDevice>();
    ASSERT_TRUE(fDevice->Load(fSession, &fConfig, fVersion, nullptr, 0,
                              "controller/recorder/librecorder.so", "controller/recorder/", true,
                              false, false));
    // Must come after the device has loaded, since the buffer takes its width and height from the
    // device and its configuration.
    fBuffer.Allocate(&fConfig, fDevice.get(), true);
  }
  static std::unique_ptr<TScriptColor> MakeColor(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
    auto color = std::make_unique<TScriptColor>();
    // Data holds blue, then green, then red, with a zero last byte.
    color->Data = {ABlue, AGreen, ARed, 0};
    return color;
  }
  static const TScriptColor& Color(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
    // The static vector keeps every colour alive for the whole run, so the returned reference
    // stays valid; unique_ptr keeps each address fixed while the vector grows. Each call appends a
    // new entry.
    static std::vector<std::unique_ptr<TScriptColor>> colors;
    colors.push_back(MakeColor(ARed, AGreen, ABlue));
    return *colors.back();
  }
  bool Lit(int32_t x, int32_t y) {
    // A null pointer counts as dark, so coordinates off the display read as unlit.
    TControllerInterfaceBitmapPixel* p = fBuffer.GetRawPixel(x, y);
    return p && PixelValue(*p) != 0;
  }

  QTemporaryDir fTemp;
  TConfigSessionData fSession;
  TVersionInformation fVersion;
  TConfigDevice fConfig;
  std::unique_ptr<TOutputDevice> fDevice;
  TDisplayBuffer fBuffer;
};

TEST_F(DisplayBuffer, SizesFollowTheDevice) {
  TDisplayBuffer none;
  uint32_t w = 1, h = 1;
  // A buffer never allocated reports 0 x 0: both start values of 1 are overwritten, and pixel
  // writes go nowhere.
  none.GetResolution(w, h, false);
  EXPECT_EQ(w + h, 0u);
  none.SetPixel(0, 0, TControllerInterfaceBitmapPixel{1, 1, 1, 0}, false);  // no-op
  EXPECT_EQ(PixelValue(none.GetPixel(0, 0, false)), 0u);

  // A text-only display is imaged as columns x pitch by rows x 8.
  LoadDisplay("text = 20x4\nfontpitch = 6");
  // 20 columns at pitch 6 give 120 pixels; 4 rows at 8 give 32.
  EXPECT_EQ(fBuffer.Width(), 120u);
  EXPECT_EQ(fBuffer.Height(), 32u);

  LoadDisplay("text = 0x0\ngraphic = 128x64");
  fConfig.SetVerticalOutput(true);
  // With vertical output the logical resolution is turned: 64 wide, 128 high; passing true gives
  // the raw 128 x 64, and Size counts raw pixels.
  fBuffer.GetResolution(w, h, false);
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(h, 128u);
  fBuffer.GetResolution(w, h, true);
  EXPECT_EQ(w, 128u);
  EXPECT_EQ(fBuffer.Size(), 128u * 64);
}

TEST_F(DisplayBuffer, MountingOptionsMapLogicalToRawPixels) {
  LoadDisplay("text = 0x0\ngraphic = 128x64");
  struct {
    bool Vertical, Mirrored, Flipped;
    int32_t X, Y, RawX, RawY;
  } cases[] = {
      {true, false, false, 0, 0, 127, 0}, {true, false, false, 63, 127, 0, 63},
      {false, true, false, 0, 5, 127, 5}, {false, false, true, 0, 5, 0, 58},
      {false, false, false, 3, 4, 3, 4},  {true, true, false, 0, 0, 127, 63},
      {true, false, true, 0, 0, 0, 0},
  };
  // Vertical alone takes logical (x, y) to raw (127 - y, x), so (63, 127) lands at (0, 63);
  // mirroring gives raw x = 127 - x, and flipping gives raw y = 63 - y, so y 5 becomes 58.
  for (const auto& c : cases) {
    fConfig.SetVerticalOutput(c.Vertical);
    fConfig.SetMirroredOutput(c.Mirrored);
    fConfig.SetFlippedOutput(c.Flipped);
    int32_t x = -1, y = -1;
    EXPECT_TRUE(fBuffer.CalculateRawPixelCoordinate(false, true, c.X, c.Y, x, y));
    EXPECT_EQ(x, c.RawX) << c.X << "," << c.Y;
    EXPECT_EQ(y, c.RawY) << c.X << "," << c.Y;
    // Fast access skips every mapping.
    EXPECT_TRUE(fBuffer.CalculateRawPixelCoordinate(true, true, 3, 4, x, y));
    EXPECT_EQ(x * 1000 + y, 3004);
  }
  // The options are reset because they live in fConfig and would still act on the SetPixel calls
  // below.
  fConfig.SetVerticalOutput(false);
  fConfig.SetMirroredOutput(false);
  fConfig.SetFlippedOutput(false);
  fBuffer.SetPixel(-1, 0, Color(255, 255, 255), false);  // outside: ignored, not clamped
  fBuffer.SetPixel(128, 0, Color(255, 255, 255), false);
  EXPECT_FALSE(Lit(0, 0));
  EXPECT_FALSE(Lit(127, 0));
}

TEST_F(DisplayBuffer, RotationAboutACentre) {
  int32_t x = 0, y = 0;
  // Centre (10, 10), point (12, 10): two to the right of the centre turns into two above it at 90
  // degrees, (10, 8), and two to its left at 180, (8, 10).
  TDisplayBuffer::Rotate(rm90, 10, 10, 12, 10, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(10, 8));
  TDisplayBuffer::Rotate(rm180, 10, 10, 12, 10, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(8, 10));
  // The starting point is the inverse turn.
  for (auto mode : {rmNone, rm90, rm180, rm270}) {
    int32_t bx = 0, by = 0;
    TDisplayBuffer::Rotate(mode, 3, 7, 11, 2, x, y);
    TDisplayBuffer::CalculateRotationStartingPoint(mode, 3, 7, x, y, bx, by);
    EXPECT_EQ(std::pair(bx, by), std::pair(11, 2)) << int(mode);
  }

  TDisplayBuffer buffer;
  int32_t cx = 10, cy = 10;
  // SetRotation may rewrite the centre it is given: after rm180 about (10, 10), the centre (5, 5)
  // for rm90 is read in the turned frame and comes back as (2*10 - 5, 2*10 - 5) = (15, 15).
  buffer.SetRotation(rm180, &cx, &cy);
  cx = 5, cy = 5;
  buffer.SetRotation(rm90, &cx, &cy);  // understood in the 180-degree frame
  EXPECT_EQ(std::pair(cx, cy), std::pair(15, 15));
  EXPECT_EQ(buffer.RotationMode(), rm90);
  cx = 1;
  // With the mode unchanged the call returns before touching the centre, so cx keeps 1.
  buffer.SetRotation(rm90, &cx, &cy);  // same mode: nothing changes
  EXPECT_EQ(cx, 1);
}

TEST_F(DisplayBuffer, PensRectanglesAndInversion) {
  LoadDisplay("text = 0x0\ngraphic = 20x20");
  const TScriptColor& white = Color(255, 255, 255);
  const TScriptColor& grey = Color(128, 128, 128);
  // Width 3 covers x - 1 to x + 1; at the corner the column and row at -1 fall off the display,
  // leaving a 2 x 2 block.
  fBuffer.SetPixel(0, 0, white, 3, false);
  EXPECT_TRUE(Lit(0, 0) && Lit(1, 0) && Lit(0, 1) && Lit(1, 1));
  EXPECT_FALSE(Lit(2, 0));
  fBuffer.Clear(false);
  fBuffer.SetPixel(10, 10, white, 4, false);  // x-2 .. x+1
  EXPECT_TRUE(Lit(8, 8) && Lit(11, 11));
  EXPECT_FALSE(Lit(12, 10) || Lit(7, 10));
  fBuffer.Clear(false);
  fBuffer.SetPixel(5, 5, white, 0, false);  // width 0 is one pixel
  EXPECT_TRUE(Lit(5, 5));
  EXPECT_FALSE(Lit(6, 5));

  fBuffer.Clear(false);
  // The corners are given the wrong way round and the returned area is put in order. The 10 x 10
  // rectangle has 100 pixels; a frame 2 wide leaves a 6 x 6 grey interior of 36.
  const TDisplayBufferArea area = fBuffer.DrawRectangle(9, 9, 0, 0, 2, &white, &grey, false);
  EXPECT_EQ(area, (TDisplayBufferArea{0, 0, 9, 9}));
  int interior = 0, frame = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const uint32_t v = PixelValue(*fBuffer.GetRawPixel(x, y));
      interior += v == PixelValue(grey.Data);
      frame += v == PixelValue(white.Data);
    }
  EXPECT_EQ(interior, 36);
  EXPECT_EQ(frame, 100 - 36);

  // Inverting a white pixel gives zero in every byte.
  fBuffer.Invert(0, 0, 0, 0);
  EXPECT_EQ(PixelValue(*fBuffer.GetRawPixel(0, 0)), 0u);
  // The area runs past the 20 x 20 display and is cut to it; (19, 19), dark outside the rectangle,
  // becomes red 255.
  fBuffer.Invert(19, 19, 25, 25);  // only existing pixels
  EXPECT_EQ(fBuffer.GetRawPixel(19, 19)->Red, 255);
}

TEST_F(DisplayBuffer, SnapshotAndColourForms) {
  LoadDisplay("text = 0x0\ngraphic = 8x8");
  fBuffer.SetPixel(1, 1, Color(255, 0, 0), false);
  fBuffer.TakeSnapShot();
  fBuffer.SetPixel(2, 2, Color(255, 0, 0), false);
  fBuffer.RestoreSnapShot();
  EXPECT_TRUE(Lit(1, 1));
  EXPECT_FALSE(Lit(2, 2));

  // Restoring twice, or with nothing drawn, keeps the snapshot's pixels; every
  // way of writing the frame is undone by the next restore.
  fBuffer.RestoreSnapShot();
  fBuffer.TakeSnapShot();
  EXPECT_TRUE(Lit(1, 1));
  // Each lambda writes the same pixel by a different route; every one of them must be undone by
  // RestoreSnapShot.
  const auto writers = std::vector<std::function<void()>>{
      [&] { fBuffer.SetPixel(3, 3, Color(0, 255, 0), false); },
      [&] {
        *fBuffer.GetRawPixel(3, 3) = {255, 255, 255, 0};
      },
      [&] {
        // Scan is row-major with the display width of 8 as stride.
        fBuffer.Scan()[3 * 8 + 3] = {255, 255, 255, 0};
      },
      [&] {
        TControllerInterfaceBitmapPixel* pixel = nullptr;
        ASSERT_TRUE(fBuffer.GetPixel(3, 3, false, pixel));
        *pixel = {255, 255, 255, 0};
      },
      [&] { fBuffer.Invert(3, 3, 3, 3); },
      [&] {
        TVRAMBitmap vram{};
        // The exchange bitmap is always VRAMBitmapSide pixels wide, whatever the display's width,
        // so its index uses that stride.
        vram.Pixels[3 * VRAMBitmapSide + 3] = 1;
        fBuffer.CopyFrom(vram);
      },
  };
  for (size_t i = 0; i < writers.size(); ++i) {
    writers[i]();
    EXPECT_TRUE(Lit(3, 3)) << "writer " << i;
    fBuffer.RestoreSnapShot();
    EXPECT_FALSE(Lit(3, 3)) << "writer " << i;
    EXPECT_TRUE(Lit(1, 1)) << "writer " << i;
  }
  // Rows far apart, and a row drawn before the snapshot next to one after it:
  // the restore brings back exactly the snapshot's rows.
  fBuffer.SetPixel(0, 0, Color(255, 0, 0), false);
  fBuffer.SetPixel(7, 7, Color(255, 0, 0), false);
  fBuffer.RestoreSnapShot();
  EXPECT_FALSE(Lit(0, 0));
  EXPECT_FALSE(Lit(7, 7));
  EXPECT_TRUE(Lit(1, 1));
  fBuffer.SetPixel(4, 4, Color(255, 0, 0), false);
  fBuffer.TakeSnapShot();
  fBuffer.SetPixel(5, 5, Color(255, 0, 0), false);
  fBuffer.RestoreSnapShot();
  EXPECT_TRUE(Lit(4, 4));
  EXPECT_FALSE(Lit(5, 5));
  // Darkening (4, 4) before the next snapshot leaves (1, 1) as the snapshot's only lit pixel for
  // the Clear checks below.
  fBuffer.GetRawPixel(4, 4)->Red = 0;
  fBuffer.GetRawPixel(4, 4)->Green = 0;
  fBuffer.GetRawPixel(4, 4)->Blue = 0;
  fBuffer.TakeSnapShot();

  fBuffer.Clear(false);
  fBuffer.RestoreSnapShot();
  EXPECT_TRUE(Lit(1, 1));
  // Clear(false) leaves the snapshot alone; Clear(true) clears it too, so the restore that follows
  // leaves (1, 1) dark.
  fBuffer.Clear(true);
  fBuffer.RestoreSnapShot();
  EXPECT_FALSE(Lit(1, 1));
  // Lights (1, 1) again so CopyTo below has a known pixel to encode.
  fBuffer.SetPixel(1, 1, Color(255, 0, 0), false);

  EXPECT_EQ(TDisplayBuffer::EncodeColor(255, 255, 255), 255);
  const TControllerInterfaceBitmapPixel decoded = TDisplayBuffer::DecodeColor(255);
  // The round trip is not exact: the 255 that white encodes to decodes as 224, 224, 192.
  EXPECT_EQ(decoded.Red, 224);
  EXPECT_EQ(decoded.Green, 224);
  EXPECT_EQ(decoded.Blue, 192);

  TControllerInterfaceBitmapPixel a{0x0F, 0, 0, 0};
  // The expected values chain: NOT is checked against ~0xF0, the XOR result, so a carries each
  // result on to the next call.
  EXPECT_EQ(PixelValue(TDisplayBuffer::ApplyBinaryOperation(a, bopXor, {0xFF, 0, 0, 0})), 0xF0u);
  EXPECT_EQ(PixelValue(TDisplayBuffer::ApplyBinaryOperation(a, bopNot, {})), ~0xF0u);
  EXPECT_EQ(PixelValue(TDisplayBuffer::ApplyBinaryOperation(a, bopClear, {})), 0u);

  // The plugin exchange form: monochrome devices light any non-zero byte.
  TVRAMBitmap vram;
  std::fill(std::begin(vram.Pixels), std::end(vram.Pixels), uint8_t(7));
  // CopyTo writes only the 8 x 8 display area and leaves the rest of the exchange bitmap as it
  // was.
  fBuffer.CopyTo(vram);
  EXPECT_EQ(vram.Pixels[1 * VRAMBitmapSide + 1], TDisplayBuffer::EncodeColor(255, 0, 0));
  EXPECT_EQ(vram.Pixels[0], 0);
  EXPECT_EQ(vram.Pixels[8], 7);  // outside the display: untouched
  std::fill(std::begin(vram.Pixels), std::end(vram.Pixels), uint8_t(0));
  vram.Pixels[3 * VRAMBitmapSide + 4] = 1;
  // CopyFrom replaces the whole display area: the non-zero byte becomes full white 0x00FFFFFF and
  // the earlier red pixel at (1, 1) goes dark.
  fBuffer.CopyFrom(vram);
  EXPECT_EQ(PixelValue(*fBuffer.GetRawPixel(4, 3)), 0x00FFFFFFu);
  EXPECT_FALSE(Lit(1, 1));
}

TEST_F(DisplayBuffer, SavesPicturesInTheDisplaysColours) {
  LoadDisplay("text = 0x0\ngraphic = 4x2");
  fBuffer.SetPixel(0, 0, Color(255, 255, 255), false);
  const QString base = fTemp.filePath("frame");
  // At zoom 3 the 4 x 2 display becomes a 12 x 6 picture; picture pixel (2, 2) lies in the block
  // of lit pixel (0, 0), while (3, 0) lies in the block of dark pixel (1, 0).
  ASSERT_TRUE(fBuffer.SaveToFile(base, ffBitmap, 0x000000, 0x00FF00, 3, false, false, -1, false,
                                 false, 0, false, false, 0));
  QImage picture(base + ".bmp");
  ASSERT_EQ(picture.size(), QSize(12, 6));
  EXPECT_EQ(picture.pixel(2, 2), qRgb(0, 255, 0));  // foreground word 0x00FF00 is green
  EXPECT_EQ(picture.pixel(3, 0), qRgb(0, 0, 0));
  ASSERT_TRUE(fBuffer.SaveToFile(base + ".x.jpg", ffJPEG, 0, 0xFFFFFF, 1, false, true, 0, false,
                                 false, 0, false, false, 0));
  EXPECT_FALSE(QImage(base + ".x.jpg").isNull());

  // Vertical output: the picture is the logical view, every zoomed row filled.
  fConfig.SetVerticalOutput(true);
  // Zoom 2 of the logical 2 x 4 view gives 4 x 8. The lit raw (0, 0) is logical (0, 3), so picture
  // rows 6 and 7, columns 0 and 1, are white; row 5 belongs to logical row 2 and stays dark.
  ASSERT_TRUE(fBuffer.SaveToFile(base + "v.bmp", ffBitmap, 0x000000, 0xFFFFFF, 2, false, false, -1,
                                 false, false, 0, false, false, 0));
  picture = QImage(base + "v.bmp");
  ASSERT_EQ(picture.size(), QSize(4, 8));
  int x = -1, y = -1;
  fBuffer.CalculateRawPixelCoordinate(false, false, 0, 3, x, y);
  ASSERT_EQ(std::pair(x, y), std::pair(0, 0));  // logical (0, 3) is the lit raw pixel
  for (int r = 6; r < 8; ++r)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(picture.pixel(c, r), qRgb(255, 255, 255)) << c << "," << r;
  EXPECT_EQ(picture.pixel(0, 5), qRgb(0, 0, 0));
}

}  // namespace
