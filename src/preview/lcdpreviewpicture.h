#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "device/outputdevice.h"

class TDeviceControl;
class TDisplayBuffer;
class TRenderEnvironment;

// The preview's picture without its window: the copy of the display buffer
// the frame cycle keeps (FPreviewBuffer), the picture as finally shown with the
// text-mode character patterns drawn in (FFinalizedPreviewBuffer), the three
// preview colours, and saving the picture. A headless run computes it too, so
// the FTP upload always has a current picture; the preview window (desktop)
// only paints what OnDraw hands it.
class TLCDPreviewPicture {
 public:
  struct TColorF {
    double Red = 0, Green = 0, Blue = 0;
  };

  TLCDPreviewPicture(TRenderEnvironment& AEnvironment, TDeviceControl& ADeviceControl);
  ~TLCDPreviewPicture();

  TDisplayBuffer& PreviewBuffer() { return *FPreviewBuffer; }
  TDisplayBuffer& FinalizedPreviewBuffer() { return *FFinalizedPreviewBuffer; }

  // Sizes both buffers like the display buffer (after a device change).
  void Allocate();
  // The frame cycle's copy of the display buffer after a graphic frame.
  void CopyToPreviewBuffer();
  // Finalizes the picture (text-mode patterns over the preview buffer) and
  // hands it to OnDraw; the preview buffer itself stays unchanged.
  void DrawLCDPreviewScreen(TOutputDeviceCapabilities ACapabilities);
  std::function<void(const TDisplayBuffer& AFinalizedPicture)> OnDraw;

  // A marking is in progress in the window: the preview buffer stays still.
  bool RectStarted = false;

  // The preview colours from the settings, corrected for brightness and
  // contrast emulation.
  void SetPreviewColors();
  TColorF Background, Foreground, Selection;
  // R + G × 256 + B × 65536 from channels 0..1, each rounded half to even.
  static uint32_t ConvertToColor(double ABlue, double AGreen, double ARed);

  // Writes the finalized picture: AFileType 1 a bitmap, else a JPEG with the
  // upload's quality (none with ANoCompress).
  bool SaveLCDPreviewToFile(const QString& AFilename, int AFileType, bool ANoCompress);

 private:
  void ApplyTextModePatterns();
  void ApplyPattern(const QString& APattern, int32_t AX, int32_t AY, int32_t AWidth,
                    int32_t AHeight, bool AColor);

  TRenderEnvironment& fEnvironment;
  TDeviceControl& fDeviceControl;
  std::unique_ptr<TDisplayBuffer> FPreviewBuffer;
  std::unique_ptr<TDisplayBuffer> FFinalizedPreviewBuffer;
};
