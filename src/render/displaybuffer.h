#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pixmora/controller.h"
#include "pixmora/plugin.h"

class TConfigDevice;
class TOutputDevice;
class TScriptColor;

enum TDisplayBufferRotationMode : uint8_t { rmNone = 0, rm90 = 1, rm180 = 2, rm270 = 3 };
enum TDisplayBufferBinaryOperation { bopClear, bopAnd, bopOr, bopXor, bopNot };
enum TDisplayBufferSaveToFileFormat { ffBitmap, ffJPEG };

// A rectangle with inclusive corners.
struct TDisplayBufferArea {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const TDisplayBufferArea&) const = default;
};

// Side of the square 8-bit picture plugins exchange with the display buffer
// (TVRAMBitmap, pixmora/plugin.h).
constexpr int VRAMBitmapSide = PIXMORA_PLUGIN_VRAM_SIDE;

// The pixel frame of the display in the device's own orientation, plus a
// snapshot of the same size. Drawing uses logical coordinates that the buffer
// maps to raw pixels through the drawing rotation and the display's mounting
// options (vertical, mirrored, flipped output), which are read from the device
// configuration at every access. Without a device or with a zero resolution
// every access is a no-op.
class TDisplayBuffer {
 public:
  TDisplayBuffer() = default;
  TDisplayBuffer(const TDisplayBuffer&) = delete;
  TDisplayBuffer& operator=(const TDisplayBuffer&) = delete;

  // Discards all content and takes the device's raw size.
  void Allocate(const TConfigDevice* ADeviceConfiguration, const TOutputDevice* ADevice,
                bool AClearBuffer);
  void Clear(bool AIncludeSnapShot);
  void TakeSnapShot();
  void RestoreSnapShot();
  void CopyTo(TControllerInterfaceBitmapPixel* ADestinationBuffer, uint32_t ABufferSize) const;
  void CopyTo(TVRAMBitmap& ADestinationBuffer) const;
  void CopyFrom(const TVRAMBitmap& ASourceBuffer);

  void SetPixel(int32_t AXCoordinate, int32_t AYCoordinate, TControllerInterfaceBitmapPixel AColor,
                bool AEnableFastAccess);
  void SetPixel(int32_t AXCoordinate, int32_t AYCoordinate, const TScriptColor& AColor,
                bool AEnableFastAccess);
  // A square of max(APenWidth, 1) pixels around the point.
  void SetPixel(int32_t AXCoordinate, int32_t AYCoordinate, const TScriptColor& AColor,
                int32_t APenWidth, bool AEnableFastAccess);
  TControllerInterfaceBitmapPixel GetPixel(int32_t AXCoordinate, int32_t AYCoordinate,
                                           bool AEnableFastAccess) const;
  bool GetPixel(int32_t AXCoordinate, int32_t AYCoordinate, bool AEnableFastAccess,
                TControllerInterfaceBitmapPixel*& APixel);
  TControllerInterfaceBitmapPixel* GetRawPixel(int32_t AXCoordinate, int32_t AYCoordinate);

  // The logical points that land inside the buffer under the rotation and
  // orientation in force (raw pixels with fast access); false when the buffer
  // is empty. Drawing loops are cut to it, so huge coordinates cost nothing.
  bool VisibleArea(bool AEnableFastAccess, TDisplayBufferArea& AArea) const;
  // Logical to raw coordinates; false when the raw pixel does not exist.
  bool CalculateRawPixelCoordinate(bool AEnableFastAccess, bool ARespectRotation, int32_t APointX,
                                   int32_t APointY, int32_t& AResultX, int32_t& AResultY) const;
  static void Rotate(TDisplayBufferRotationMode AMode, int32_t ACenterX, int32_t ACenterY,
                     int32_t APointX, int32_t APointY, int32_t& AResultX, int32_t& AResultY);
  static void CalculateRotationStartingPoint(TDisplayBufferRotationMode AMode, int32_t ACenterX,
                                             int32_t ACenterY, int32_t APointX, int32_t APointY,
                                             int32_t& AResultX, int32_t& AResultY);
  // The centre is understood in the frame of the rotation in force and written
  // back as the buffer stores it; absent centres count as 0.
  void SetRotation(TDisplayBufferRotationMode AMode, int32_t* ACenterX = nullptr,
                   int32_t* ACenterY = nullptr);

  void Invert(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  static TControllerInterfaceBitmapPixel ApplyBinaryOperation(
      TControllerInterfaceBitmapPixel& AColor, TDisplayBufferBinaryOperation AOperation,
      TControllerInterfaceBitmapPixel AOperand);
  // Frame (pen width, AColor1) and fill (AColor2) of a rectangle; either colour
  // may be absent. The result is the rectangle in raw coordinates.
  TDisplayBufferArea DrawRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2,
                                   int32_t APenWidth, const TScriptColor* AColor1,
                                   const TScriptColor* AColor2, bool AEnabledFastAccess);

  // Raw size with fast access, logical size (vertical output swaps) without.
  void GetResolution(uint32_t& AHorizontal, uint32_t& AVertical, bool AEnableFastAccess) const;
  static uint8_t EncodeColor(uint8_t ARed, uint8_t AGreen, uint8_t ABlue);
  static TControllerInterfaceBitmapPixel DecodeColor(uint8_t APixel);

  // Brightness and contrast emulation for pictures (channels 0..1).
  void AdjustColorToBrightness(const TOutputDevice* ADevice, bool AEmulateBrightness,
                               bool AScriptBacklightOn, uint32_t AScriptBrightness, double& ARed,
                               double& AGreen, double& ABlue) const;
  void AdjustColorToContrast(const TOutputDevice* ADevice, bool AEmulateContrast,
                             bool AScriptContrastOn, uint32_t AScriptContrast, double ARedOffset,
                             double AGreenOffset, double ABlueOffset, double& ARed, double& AGreen,
                             double& ABlue) const;
  // Writes the frame as a picture (".bmp" or ".jpg" appended unless the name
  // has an extension), zoomed, in the given colours for monochrome devices.
  bool SaveToFile(const QString& AFilename, TDisplayBufferSaveToFileFormat AFileFormat,
                  uint32_t ABackgroundColor, uint32_t AForegroundColor, int AZoom, bool AInverted,
                  bool AOutputInverted, int ACompressionValue, bool AEmulateContrast,
                  bool AScriptContrastOn, uint32_t AScriptContrast, bool AEmulateBrightness,
                  bool AScriptBacklightOn, uint32_t AScriptBrightness) const;

  // Writable access: the whole frame counts as changed since the snapshot.
  TControllerInterfaceBitmapPixel* Scan() {
    MarkAllChanged();
    return FBuffer.empty() ? nullptr : FBuffer.data();
  }
  const TControllerInterfaceBitmapPixel* Scan() const {
    return FBuffer.empty() ? nullptr : FBuffer.data();
  }
  uint32_t Size() const { return FBufferSize; }
  uint32_t Width() const { return FBufferResolutionWidth; }
  uint32_t Height() const { return FBufferResolutionHeight; }
  TDisplayBufferRotationMode RotationMode() const { return FRotationMode; }
  const TOutputDevice* Device() const { return FDevice; }

 private:
  bool Vertical() const;
  bool Mirrored() const;
  bool Flipped() const;
  bool HasCapability(uint16_t ACapability) const;
  // Logical to raw; false outside the buffer.
  bool MapPoint(bool AEnableFastAccess, bool ARespectRotation, int32_t AX, int32_t AY,
                int32_t& AColumn, int32_t& ARow) const;

  std::vector<TControllerInterfaceBitmapPixel> FBuffer;
  std::vector<TControllerInterfaceBitmapPixel> FTemporaryBuffer;
  const TConfigDevice* FDeviceConfiguration = nullptr;
  const TOutputDevice* FDevice = nullptr;
  uint32_t FBufferSize = 0;
  uint32_t FBufferResolutionWidth = 0;
  uint32_t FBufferResolutionHeight = 0;
  int32_t FRotationCenterX = 0;
  int32_t FRotationCenterY = 0;
  TDisplayBufferRotationMode FRotationMode = rmNone;
  // The rows in which the frame may differ from the snapshot, FChangedTop to
  // FChangedBottom (none while the top lies below the bottom). Every writable
  // access to the frame widens them; TakeSnapShot and RestoreSnapShot copy
  // those rows only and leave none.
  void MarkAllChanged() {
    FChangedTop = 0;
    FChangedBottom = INT32_MAX;
  }
  void MarkRowChanged(int32_t ARow) {
    FChangedTop = std::min(FChangedTop, ARow);
    FChangedBottom = std::max(FChangedBottom, ARow);
  }
  void CopyChangedRows(const std::vector<TControllerInterfaceBitmapPixel>& ASource,
                       std::vector<TControllerInterfaceBitmapPixel>& ADestination);
  int32_t FChangedTop = 0;
  int32_t FChangedBottom = INT32_MAX;
};

// A pixel as one 32-bit value (blue in the low byte).
inline uint32_t PixelValue(TControllerInterfaceBitmapPixel APixel) {
  return uint32_t(APixel.Blue) | uint32_t(APixel.Green) << 8 | uint32_t(APixel.Red) << 16 |
         uint32_t(APixel.Alpha) << 24;
}
inline TControllerInterfaceBitmapPixel PixelFromValue(uint32_t AValue) {
  return {uint8_t(AValue), uint8_t(AValue >> 8), uint8_t(AValue >> 16), uint8_t(AValue >> 24)};
}
