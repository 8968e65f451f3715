// Pictures of the display buffer: brightness and contrast emulation and
// saving as BMP or JPEG, for the preview's save function and the FTP upload.
#include <QFileInfo>
#include <QImage>
#include <cmath>

#include "config/configdevice.h"
#include "device/outputdevice.h"
#include "render/displaybuffer.h"

namespace {
// How far a dark backlight dims each channel (100 / 255).
constexpr double BrightnessDimming = 0.39215687;

// The low byte is red, the next byte green and the third blue; the top byte is ignored. For
// example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QRgb RgbFromColorWord(uint32_t AColor) {
  return qRgb(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}
}  // namespace

// Dims all three channels by the same amount, d = (n - level) × 0.392 / n, where n is the slider's
// interval count minus one, or UINT32_MAX when there is no slider. Example: 5 intervals give n =
// 4, and a configured value of 1 gives d = 3 × 0.392 / 4 ≈ 0.294. A level of n gives d = 0, and
// level 0 gives the full 0.392.
void TDisplayBuffer::AdjustColorToBrightness(const TOutputDevice* ADevice, bool AEmulateBrightness,
                                             bool AScriptBacklightOn, uint32_t AScriptBrightness,
                                             double& ARed, double& AGreen, double& ABlue) const {
  if (!AEmulateBrightness || !ADevice) return;
  const bool slider = ADevice->Capabilities() & dcBacklightSlider;
  // Without a slider the level can only be n or 0, so the dimming is either none or full.
  const double n =
      slider ? double(ADevice->BacklightSliderIntervalCount()) - 1 : double(UINT32_MAX);
  // A slider with one interval or none gives n ≤ 0, which the division below cannot use.
  if (n <= 0) return;
  // Without a configuration the backlight counts as on.
  const auto state = FDeviceConfiguration ? FDeviceConfiguration->BacklightControlState() : dcsOn;
  double level = 0;
  // A script-controlled backlight that is off, or any state other than script or on, keeps level 0
  // and so gets the full dimming.
  if (state == dcsControlledByScript) {
    level = AScriptBacklightOn ? (slider ? double(AScriptBrightness) : n) : 0;
  } else if (state == dcsOn) {
    level = slider
                ? (FDeviceConfiguration ? double(FDeviceConfiguration->BacklightControlValue()) : 0)
                : n;
  }
  const double d = (n - level) * BrightnessDimming / n;
  ARed = std::max(0.0, ARed - d);
  AGreen = std::max(0.0, AGreen - d);
  ABlue = std::max(0.0, ABlue - d);
}

// Moves each channel toward its offset by the fraction a / 100, where a = (n - min(n, level) × on)
// × 100 / n. Example: n = 4, level 1, on gives a = 75, so a channel of 0.8 with offset 0 becomes
// 0.8 - 0.8 × 0.75 = 0.2. Full level leaves the channel unchanged; off replaces it with the
// offset.
void TDisplayBuffer::AdjustColorToContrast(const TOutputDevice* ADevice, bool AEmulateContrast,
                                           bool AScriptContrastOn, uint32_t AScriptContrast,
                                           double ARedOffset, double AGreenOffset,
                                           double ABlueOffset, double& ARed, double& AGreen,
                                           double& ABlue) const {
  if (!AEmulateContrast || !ADevice || !(ADevice->Capabilities() & dcContrastSlider)) return;
  const double n = double(ADevice->ContrastSliderIntervalCount()) - 1;
  if (n <= 0) return;
  double level = AScriptContrast;
  bool on = AScriptContrastOn;
  // The configuration's own value and on/off state replace the script arguments unless the
  // configuration hands contrast control to the script.
  if (FDeviceConfiguration &&
      FDeviceConfiguration->ContrastControlState() != dcsControlledByScript) {
    level = FDeviceConfiguration->ContrastControlValue();
    on = FDeviceConfiguration->ContrastControlState() == dcsOn;
  }
  const double a = (n - std::min(n, level) * (on ? 1 : 0)) * 100 / n;
  ARed = std::max(0.0, ARed + (ARedOffset - ARed) * a / 100);
  AGreen = std::max(0.0, AGreen + (AGreenOffset - AGreen) * a / 100);
  ABlue = std::max(0.0, ABlue + (ABlueOffset - ABlue) * a / 100);
}

// Returns false without a device, with an empty buffer, with a zoom below 1 or when the image
// cannot be allocated. Otherwise it returns true only if the file was written and every pixel
// could be read.
bool TDisplayBuffer::SaveToFile(const QString& AFilename,
                                TDisplayBufferSaveToFileFormat AFileFormat,
                                uint32_t ABackgroundColor, uint32_t AForegroundColor, int AZoom,
                                bool AInverted, bool AOutputInverted, int ACompressionValue,
                                bool AEmulateContrast, bool AScriptContrastOn,
                                uint32_t AScriptContrast, bool AEmulateBrightness,
                                bool AScriptBacklightOn, uint32_t AScriptBrightness) const {
  if (!FDevice || FBuffer.empty() || AZoom < 1) return false;
  QString filename = AFilename;
  // Only the last path component is checked, so "shot" becomes "shot.bmp" while "shot.v2" is kept
  // as it is.
  if (!QFileInfo(filename).fileName().contains(u'.'))
    filename += AFileFormat == ffBitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg");

  uint32_t width = 0, height = 0;
  GetResolution(width, height, false);
  const bool vertical = Vertical();
  const bool color = HasCapability(dcColorMode);
  const bool invertedGraphic = AInverted && HasCapability(dcGraphicMode);
  // Each buffer pixel becomes an AZoom × AZoom block, so 128×64 at zoom 3 gives a 384×192 picture.
  QImage picture(int(width) * AZoom, int(height) * AZoom, QImage::Format_RGB32);
  if (picture.isNull()) return false;

  bool complete = true;
  for (uint32_t p = 0; p < height; ++p) {
    for (uint32_t q = 0; q < width; ++q) {
      // With vertical output the loop's row and column swap roles before the raw pixel is read.
      const int32_t x = int32_t(vertical ? p : q), y = int32_t(vertical ? q : p);
      const TControllerInterfaceBitmapPixel* raw =
          const_cast<TDisplayBuffer*>(this)->GetRawPixel(x, y);
      // A pixel that cannot be read leaves its block unwritten and makes the result false, but the
      // file is still saved.
      if (!raw) {
        complete = false;
        continue;
      }
      QRgb rgb;
      if (color) {
        TControllerInterfaceBitmapPixel pixel = *raw;
        // Inversion applies when exactly one of output inversion and graphic inversion is set;
        // with both set they cancel.
        if (AOutputInverted != invertedGraphic) pixel = PixelFromValue(~PixelValue(pixel));
        double r = pixel.Red / 256.0, g = pixel.Green / 256.0, b = pixel.Blue / 256.0;
        // Contrast is applied before brightness. The offsets are zero, so low contrast fades the
        // colour toward black.
        AdjustColorToContrast(FDevice, AEmulateContrast, AScriptContrastOn, AScriptContrast, 0, 0,
                              0, r, g, b);
        AdjustColorToBrightness(FDevice, AEmulateBrightness, AScriptBacklightOn, AScriptBrightness,
                                r, g, b);
        rgb = qRgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
      } else {
        // In monochrome mode any colour that encodes to nonzero counts as lit. A lit pixel takes
        // the foreground colour unless inversion swaps it.
        const bool lit = EncodeColor(raw->Red, raw->Green, raw->Blue) != 0;
        const bool swapped = AOutputInverted != invertedGraphic;
        rgb = RgbFromColorWord(lit != swapped ? AForegroundColor : ABackgroundColor);
      }
      // With vertical output the picture's rows run the other way round.
      const int blockTop = vertical ? int(height - 1 - p) * AZoom : int(p) * AZoom;
      for (int r = 0; r < AZoom; ++r)
        for (int c = 0; c < AZoom; ++c) picture.setPixel(int(q) * AZoom + c, blockTop + r, rgb);
    }
  }
  bool saved;
  if (AFileFormat == ffBitmap) {
    saved = picture.save(filename, "BMP");
  } else {
    // -1 means the best quality. Any other value is subtracted from 100 and clamped, so 30 gives
    // 70 and 150 gives 1.
    int quality = ACompressionValue == -1 ? 100 : 100 - ACompressionValue;
    quality = std::clamp(quality, 1, 100);
    saved = picture.save(filename, "JPG", quality);
  }
  return saved && complete;
}
