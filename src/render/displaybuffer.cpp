/*
 * Holds the display's pixel frame in raw device orientation, plus a snapshot of equal size, both
 * sized by Allocate from the device's resolution. Drawing calls pass logical coordinates through
 * MapPoint, which applies the drawing rotation and then the configuration's vertical, mirrored and
 * flipped options, and drops points outside the frame. Every writable access records its rows, so
 * snapshot copies touch only those. Rectangles, pen squares, inversion and pixel operations build
 * on SetPixel and GetRawPixel.
 */
#include "render/displaybuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "config/configdevice.h"
#include "device/outputdevice.h"
#include "script/scriptengineelement.h"

// Height in pixels of one character row in the pixel image of a text display.
constexpr uint32_t TextImageRowHeight = 8;

// Each mounting option reads false without a device configuration, so MapPoint then passes rotated
// coordinates through unchanged.
bool TDisplayBuffer::Vertical() const {
  return FDeviceConfiguration && FDeviceConfiguration->VerticalOutput();
}
bool TDisplayBuffer::Mirrored() const {
  return FDeviceConfiguration && FDeviceConfiguration->MirroredOutput();
}
bool TDisplayBuffer::Flipped() const {
  return FDeviceConfiguration && FDeviceConfiguration->FlippedOutput();
}
bool TDisplayBuffer::HasCapability(uint16_t ACapability) const {
  return FDevice && (FDevice->Capabilities() & ACapability);
}

void TDisplayBuffer::GetResolution(uint32_t& AHorizontal, uint32_t& AVertical,
                                   bool AEnableFastAccess) const {
  // Without a device both stay 0, which Allocate turns into an empty buffer.
  AHorizontal = AVertical = 0;
  if (!FDevice) return;
  if (FDevice->Capabilities() & dcGraphicMode) {
    AHorizontal = FDevice->GraphicModeResolution().Width;
    AVertical = FDevice->GraphicModeResolution().Height;
  } else {
    // A text display is imaged as FontPitch pixels per column and 8 per row: 20 × 4 characters at
    // pitch 6 give 120 × 32 pixels.
    AHorizontal = FDevice->TextModeResolution().Width * FDevice->FontPitch();
    AVertical = FDevice->TextModeResolution().Height * TextImageRowHeight;
  }
  // Only the logical size swaps for vertical output; the buffer itself keeps the raw size, which
  // Allocate requests with fast access.
  if (!AEnableFastAccess && Vertical()) std::swap(AHorizontal, AVertical);
}

void TDisplayBuffer::Allocate(const TConfigDevice* ADeviceConfiguration,
                              const TOutputDevice* ADevice, bool AClearBuffer) {
  FBuffer.clear();
  FTemporaryBuffer.clear();
  // The old snapshot no longer matches the new frame, so the next snapshot copy must be a full
  // one.
  MarkAllChanged();
  FDeviceConfiguration = ADeviceConfiguration;
  FDevice = ADevice;
  uint32_t width = 0, height = 0;
  GetResolution(width, height, true);
  FBufferResolutionWidth = width;
  FBufferResolutionHeight = height;
  FBufferSize = 0;
  // With either side 0 the size stays 0 and the vectors empty, so MapPoint rejects every point and
  // VisibleArea reports nothing to draw.
  if (width == 0 || height == 0) return;
  FBufferSize = width * height;
  FBuffer.resize(FBufferSize);
  FTemporaryBuffer.resize(FBufferSize);
  if (AClearBuffer) Clear(false);
}

void TDisplayBuffer::Clear(bool AIncludeSnapShot) {
  std::fill(FBuffer.begin(), FBuffer.end(), TControllerInterfaceBitmapPixel{0, 0, 0, 0});
  MarkAllChanged();
  if (AIncludeSnapShot)
    std::fill(FTemporaryBuffer.begin(), FTemporaryBuffer.end(),
              TControllerInterfaceBitmapPixel{0, 0, 0, 0});
}

// Both copy only the rows written since the last copy in either direction:
// every other row is the same in the frame and the snapshot.
void TDisplayBuffer::CopyChangedRows(const std::vector<TControllerInterfaceBitmapPixel>& ASource,
                                     std::vector<TControllerInterfaceBitmapPixel>& ADestination) {
  const size_t width = FBufferResolutionWidth;
  // rows counts complete rows; a source not made of whole rows falls through to the full copy
  // below.
  const size_t rows = width > 0 ? ASource.size() / width : 0;
  if (FChangedTop > FChangedBottom) {
    // Nothing written.
  } else if (ADestination.size() != ASource.size() || rows * width != ASource.size() ||
             (FChangedTop <= 0 && size_t(FChangedBottom) >= rows - 1)) {
    // A full assignment when the sizes differ, when the size is not whole rows, or when every row
    // is marked, as MarkAllChanged's 0 and INT32_MAX do.
    ADestination = ASource;
  } else if (size_t(FChangedTop) < rows) {
    // Only rows top..bottom are copied, the bottom cut to the last row: width 120 with rows 3 to 5
    // marked copies pixels 360 to 719.
    const size_t top = size_t(FChangedTop);
    const size_t bottom = std::min(size_t(FChangedBottom), rows - 1);
    std::copy(ASource.begin() + ptrdiff_t(top * width),
              ASource.begin() + ptrdiff_t((bottom + 1) * width),
              ADestination.begin() + ptrdiff_t(top * width));
  }
  // Frame and snapshot now agree, so no row stays marked.
  FChangedTop = INT32_MAX;
  FChangedBottom = -1;
}

void TDisplayBuffer::TakeSnapShot() {
  CopyChangedRows(FBuffer, FTemporaryBuffer);
}
void TDisplayBuffer::RestoreSnapShot() {
  CopyChangedRows(FTemporaryBuffer, FBuffer);
}

void TDisplayBuffer::CopyTo(TControllerInterfaceBitmapPixel* ADestinationBuffer,
                            uint32_t ABufferSize) const {
  if (!ADestinationBuffer || FBuffer.empty()) return;
  // The smaller of the two sizes is copied, so a short destination gets only the frame's leading
  // pixels.
  std::memcpy(ADestinationBuffer, FBuffer.data(),
              std::min(ABufferSize, FBufferSize) * sizeof(TControllerInterfaceBitmapPixel));
}

void TDisplayBuffer::CopyTo(TVRAMBitmap& ADestinationBuffer) const {
  // Only the top-left square shared by frame and bitmap is converted; bitmap pixels beyond the
  // frame keep their values.
  const uint32_t rows = std::min<uint32_t>(VRAMBitmapSide, FBufferResolutionHeight);
  const uint32_t columns = std::min<uint32_t>(VRAMBitmapSide, FBufferResolutionWidth);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) {
      const TControllerInterfaceBitmapPixel& p = FBuffer[r * FBufferResolutionWidth + c];
      ADestinationBuffer.Pixels[r * VRAMBitmapSide + c] = EncodeColor(p.Red, p.Green, p.Blue);
    }
}

void TDisplayBuffer::CopyFrom(const TVRAMBitmap& ASourceBuffer) {
  const uint32_t rows = std::min<uint32_t>(VRAMBitmapSide, FBufferResolutionHeight);
  const uint32_t columns = std::min<uint32_t>(VRAMBitmapSide, FBufferResolutionWidth);
  const bool color = HasCapability(dcColorMode);
  // Every row of the square may be overwritten, so the whole frame counts as changed.
  MarkAllChanged();
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c) {
      TControllerInterfaceBitmapPixel& p = FBuffer[r * FBufferResolutionWidth + c];
      const uint8_t byte = ASourceBuffer.Pixels[r * VRAMBitmapSide + c];
      if (color) {
        p = DecodeColor(byte);
      } else {
        // On a monochrome device any nonzero byte is white and 0 black; alpha keeps its value.
        p.Red = p.Green = p.Blue = byte ? 255 : 0;
      }
    }
}

void TDisplayBuffer::Rotate(TDisplayBufferRotationMode AMode, int32_t ACenterX, int32_t ACenterY,
                            int32_t APointX, int32_t APointY, int32_t& AResultX,
                            int32_t& AResultY) {
  const int32_t cx = ACenterX, cy = ACenterY, px = APointX, py = APointY;
  switch (AMode) {
    // A quarter turn about the centre: with centre (10, 10), point (12, 10) becomes (10, 8), and
    // rm270 turns it to (10, 12).
    case rm90:
      AResultX = cx + py - cy;
      AResultY = cy + cx - px;
      break;
    case rm180:
      AResultX = 2 * cx - px;
      AResultY = 2 * cy - py;
      break;
    case rm270:
      AResultX = cx + cy - py;
      AResultY = px + cy - cx;
      break;
    default:
      AResultX = px;
      AResultY = py;
      break;
  }
}

void TDisplayBuffer::CalculateRotationStartingPoint(TDisplayBufferRotationMode AMode,
                                                    int32_t ACenterX, int32_t ACenterY,
                                                    int32_t APointX, int32_t APointY,
                                                    int32_t& AResultX, int32_t& AResultY) {
  const int32_t cx = ACenterX, cy = ACenterY, px = APointX, py = APointY;
  // The inverse of Rotate: its rm90 case uses Rotate's rm270 formula and the other way round, so
  // (10, 8) goes back to (12, 10) about centre (10, 10); rm180 is its own inverse.
  switch (AMode) {
    case rm90:
      AResultX = cx + cy - py;
      AResultY = cy + px - cx;
      break;
    case rm180:
      AResultX = 2 * cx - px;
      AResultY = 2 * cy - py;
      break;
    case rm270:
      AResultX = py + cx - cy;
      AResultY = cx + cy - px;
      break;
    default:
      AResultX = px;
      AResultY = py;
      break;
  }
}

bool TDisplayBuffer::MapPoint(bool AEnableFastAccess, bool ARespectRotation, int32_t AX, int32_t AY,
                              int32_t& AColumn, int32_t& ARow) const {
  const int32_t w = int32_t(FBufferResolutionWidth), h = int32_t(FBufferResolutionHeight);
  if (AEnableFastAccess) {
    // Fast access takes raw coordinates as they are; only the bounds check below applies.
    AColumn = AX;
    ARow = AY;
  } else {
    int32_t rx = AX, ry = AY;
    // The drawing rotation applies first, then the display's mounting options.
    if (ARespectRotation) Rotate(FRotationMode, FRotationCenterX, FRotationCenterY, AX, AY, rx, ry);
    if (!Vertical()) {
      AColumn = rx;
      ARow = ry;
      if (Mirrored()) AColumn = w - AColumn - 1;
      if (Flipped()) ARow = h - ARow - 1;
    } else {
      // Vertical output swaps the axes and then reverses the columns: with raw width 120 the
      // logical point (0, 0) lands at column 119, row 0, and logical x runs down the raw rows.
      AColumn = ry;
      ARow = rx;
      // Here flipped output reverses raw columns and mirrored output raw rows, the reverse of the
      // horizontal case.
      if (Flipped()) AColumn = w - AColumn - 1;
      if (Mirrored()) ARow = h - ARow - 1;
      AColumn = w - AColumn - 1;
    }
  }
  // The results are written even when the point falls outside; DrawRectangle uses them regardless
  // of this result.
  return AColumn >= 0 && AColumn < w && ARow >= 0 && ARow < h &&
         int64_t(ARow) * w + AColumn < int64_t(FBufferSize);
}

bool TDisplayBuffer::CalculateRawPixelCoordinate(bool AEnableFastAccess, bool ARespectRotation,
                                                 int32_t APointX, int32_t APointY,
                                                 int32_t& AResultX, int32_t& AResultY) const {
  return MapPoint(AEnableFastAccess, ARespectRotation, APointX, APointY, AResultX, AResultY);
}

void TDisplayBuffer::SetRotation(TDisplayBufferRotationMode AMode, int32_t* ACenterX,
                                 int32_t* ACenterY) {
  // Setting the mode already in force changes nothing, not even the centre arguments.
  if (AMode == FRotationMode) return;
  int32_t x = 0, y = 0;
  // The new centre is taken through the current rotation, so it is stored in the frame the buffer
  // already uses.
  Rotate(FRotationMode, FRotationCenterX, FRotationCenterY, ACenterX ? *ACenterX : 0,
         ACenterY ? *ACenterY : 0, x, y);
  if (ACenterX) *ACenterX = x;
  if (ACenterY) *ACenterY = y;
  FRotationCenterX = x;
  FRotationCenterY = y;
  FRotationMode = AMode;
}

void TDisplayBuffer::SetPixel(int32_t AXCoordinate, int32_t AYCoordinate,
                              TControllerInterfaceBitmapPixel AColor, bool AEnableFastAccess) {
  int32_t column = 0, row = 0;
  if (MapPoint(AEnableFastAccess, true, AXCoordinate, AYCoordinate, column, row)) {
    // The raw row joins the changed range so the next snapshot copy includes it.
    FBuffer[row * FBufferResolutionWidth + column] = AColor;
    MarkRowChanged(row);
  }
}

void TDisplayBuffer::SetPixel(int32_t AXCoordinate, int32_t AYCoordinate,
                              const TScriptColor& AColor, bool AEnableFastAccess) {
  SetPixel(AXCoordinate, AYCoordinate, AColor.Data, AEnableFastAccess);
}

void TDisplayBuffer::SetPixel(int32_t AXCoordinate, int32_t AYCoordinate,
                              const TScriptColor& AColor, int32_t APenWidth,
                              bool AEnableFastAccess) {
  // Widths 0 and 1 draw the single pixel at the point; width 3 covers x - 1 .. x + 1 and the same
  // rows.
  const int64_t side = std::max(APenWidth, 1);
  // Halves round to the even neighbour: width 2 covers x..x+1, width 4 x-2..x+1.
  const int64_t reach = int64_t(std::nearbyint((double(APenWidth) - 1) / 2.0));
  TDisplayBufferArea visible;
  // The square is cut to the visible area first, so an off-frame point or a huge pen costs no loop
  // steps.
  if (!VisibleArea(AEnableFastAccess, visible)) return;
  const int64_t left = std::max<int64_t>(int64_t(AXCoordinate) - reach, visible.X1);
  const int64_t right = std::min<int64_t>(int64_t(AXCoordinate) - reach + side - 1, visible.X2);
  const int64_t top = std::max<int64_t>(int64_t(AYCoordinate) - reach, visible.Y1);
  const int64_t bottom = std::min<int64_t>(int64_t(AYCoordinate) - reach + side - 1, visible.Y2);
  for (int64_t y = top; y <= bottom; ++y)
    for (int64_t x = left; x <= right; ++x)
      SetPixel(int32_t(x), int32_t(y), AColor.Data, AEnableFastAccess);
}

bool TDisplayBuffer::VisibleArea(bool AEnableFastAccess, TDisplayBufferArea& AArea) const {
  if (FBufferSize == 0) return false;
  if (AEnableFastAccess) {
    AArea = {0, 0, int32_t(FBufferResolutionWidth) - 1, int32_t(FBufferResolutionHeight) - 1};
    return true;
  }
  uint32_t width = 0, height = 0;
  GetResolution(width, height, false);
  // The rotation turns the plane in quarter turns, so the points that rotate
  // into the logical frame form a rectangle: turn two opposite corners back.
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  CalculateRotationStartingPoint(FRotationMode, FRotationCenterX, FRotationCenterY, 0, 0, x1, y1);
  CalculateRotationStartingPoint(FRotationMode, FRotationCenterX, FRotationCenterY,
                                 int32_t(width) - 1, int32_t(height) - 1, x2, y2);
  // For example rm180 about (10, 10) on a 120 × 32 frame turns the corners back to (20, 20) and
  // (-99, -11), giving -99..20 by -11..20.
  AArea = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return true;
}

TControllerInterfaceBitmapPixel TDisplayBuffer::GetPixel(int32_t AXCoordinate, int32_t AYCoordinate,
                                                         bool AEnableFastAccess) const {
  int32_t column = 0, row = 0;
  if (!MapPoint(AEnableFastAccess, true, AXCoordinate, AYCoordinate, column, row))
    return {0, 0, 0, 0};
  return FBuffer[row * FBufferResolutionWidth + column];
}

bool TDisplayBuffer::GetPixel(int32_t AXCoordinate, int32_t AYCoordinate, bool AEnableFastAccess,
                              TControllerInterfaceBitmapPixel*& APixel) {
  int32_t column = 0, row = 0;
  APixel = nullptr;
  if (!MapPoint(AEnableFastAccess, true, AXCoordinate, AYCoordinate, column, row)) return false;
  APixel = &FBuffer[row * FBufferResolutionWidth + column];
  // The row is marked because the caller may write through the returned pointer.
  MarkRowChanged(row);
  return true;
}

TControllerInterfaceBitmapPixel* TDisplayBuffer::GetRawPixel(int32_t AXCoordinate,
                                                             int32_t AYCoordinate) {
  int32_t column = 0, row = 0;
  // Raw coordinates with neither rotation nor mounting options; nullptr outside the frame.
  if (!MapPoint(true, false, AXCoordinate, AYCoordinate, column, row)) return nullptr;
  MarkRowChanged(row);
  return &FBuffer[row * FBufferResolutionWidth + column];
}

void TDisplayBuffer::Invert(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  // Coordinates are raw, as GetRawPixel takes them; pixels outside the frame are skipped and alpha
  // keeps its value.
  for (int32_t y = AY1; y <= AY2; ++y)
    for (int32_t x = AX1; x <= AX2; ++x)
      if (TControllerInterfaceBitmapPixel* p = GetRawPixel(x, y)) {
        p->Red = ~p->Red;
        p->Green = ~p->Green;
        p->Blue = ~p->Blue;
      }
}

TControllerInterfaceBitmapPixel TDisplayBuffer::ApplyBinaryOperation(
    TControllerInterfaceBitmapPixel& AColor, TDisplayBufferBinaryOperation AOperation,
    TControllerInterfaceBitmapPixel AOperand) {
  // Both pixels become 32-bit values with alpha included, so bopNot also inverts alpha.
  const uint32_t a = PixelValue(AColor), b = PixelValue(AOperand);
  uint32_t result = 0;
  switch (AOperation) {
    case bopClear:
      result = 0;
      break;
    case bopAnd:
      result = a & b;
      break;
    case bopOr:
      result = a | b;
      break;
    case bopXor:
      result = a ^ b;
      break;
    case bopNot:
      result = ~a;
      break;
  }
  AColor = PixelFromValue(result);
  return AColor;
}

TDisplayBufferArea TDisplayBuffer::DrawRectangle(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2,
                                                 int32_t APenWidth, const TScriptColor* AColor1,
                                                 const TScriptColor* AColor2,
                                                 bool AEnabledFastAccess) {
  // Corners are ordered first, so the frame and fill loops below can take X1 ≤ X2 and Y1 ≤ Y2.
  if (AX1 > AX2) std::swap(AX1, AX2);
  if (AY1 > AY2) std::swap(AY1, AY2);
  TDisplayBufferArea visible;
  const bool anyVisible = VisibleArea(AEnabledFastAccess, visible);
  // Rows and columns are cut to what can land in the buffer; pixels outside it
  // are dropped anyway, so the picture is the same, only huge sizes cost nothing.
  auto drawRow = [&](int64_t AY, const TScriptColor& AColor) {
    if (AY < visible.Y1 || AY > visible.Y2) return;
    for (int64_t x = std::max<int64_t>(AX1, visible.X1); x <= std::min<int64_t>(AX2, visible.X2);
         ++x)
      SetPixel(int32_t(x), int32_t(AY), AColor.Data, AEnabledFastAccess);
  };
  auto drawColumn = [&](int64_t AX, const TScriptColor& AColor) {
    if (AX < visible.X1 || AX > visible.X2) return;
    for (int64_t y = std::max<int64_t>(AY1, visible.Y1); y <= std::min<int64_t>(AY2, visible.Y2);
         ++y)
      SetPixel(int32_t(AX), int32_t(y), AColor.Data, AEnabledFastAccess);
  };
  // The k of the frame lines k = 0 .. pen - 1 whose line AStart + ASign × k
  // lies between ALow and AHigh.
  auto frameLines = [&](int64_t AStart, int64_t ASign, int64_t ALow, int64_t AHigh,
                        const std::function<void(int64_t)>& ADraw) {
    // first and last bound k by the visible range and by pen - 1: top edge AY1 = -5, pen 3 and
    // visible Y1 = 0 give first 5 and last 2, so no line is drawn.
    int64_t first = ASign > 0 ? ALow - AStart : AStart - AHigh;
    int64_t last = ASign > 0 ? AHigh - AStart : AStart - ALow;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, int64_t(APenWidth) - 1);
    for (int64_t k = first; k <= last; ++k) ADraw(AStart + ASign * k);
  };
  if (AColor1 && anyVisible) {
    const TScriptColor& c = *AColor1;
    // The frame is pen lines thick, laid inward: rows AY1 + k and AY2 - k, columns AX1 + k and AX2
    // - k; a pen below 1 draws no frame, and corners are drawn twice.
    frameLines(AY1, 1, visible.Y1, visible.Y2, [&](int64_t y) { drawRow(y, c); });
    frameLines(AY2, -1, visible.Y1, visible.Y2, [&](int64_t y) { drawRow(y, c); });
    frameLines(AX1, 1, visible.X1, visible.X2, [&](int64_t x) { drawColumn(x, c); });
    frameLines(AX2, -1, visible.X1, visible.X2, [&](int64_t x) { drawColumn(x, c); });
  }
  if (AColor2 && anyVisible) {
    // The fill is inset by the pen width, a negative pen counting as 0, so it never covers the
    // frame: corners (0, 0) and (9, 9) with pen 2 fill 2..7 both ways.
    const int64_t pen = std::max(APenWidth, 0);
    const int64_t top = std::max<int64_t>(AY1 + pen, visible.Y1);
    const int64_t bottom = std::min<int64_t>(AY2 - pen, visible.Y2);
    const int64_t left = std::max<int64_t>(AX1 + pen, visible.X1);
    const int64_t right = std::min<int64_t>(AX2 - pen, visible.X2);
    for (int64_t y = top; y <= bottom; ++y)
      for (int64_t x = left; x <= right; ++x)
        SetPixel(int32_t(x), int32_t(y), AColor2->Data, AEnabledFastAccess);
  }
  // Without fast access the corners are mapped to raw pixels and reordered, since rotation and
  // mirroring can swap them; the area is not cut to the frame.
  TDisplayBufferArea area{AX1, AY1, AX2, AY2};
  if (!AEnabledFastAccess) {
    CalculateRawPixelCoordinate(false, true, AX1, AY1, area.X1, area.Y1);
    CalculateRawPixelCoordinate(false, true, AX2, AY2, area.X2, area.Y2);
    if (area.X1 > area.X2) std::swap(area.X1, area.X2);
    if (area.Y1 > area.Y2) std::swap(area.Y1, area.Y2);
  }
  return area;
}

uint8_t TDisplayBuffer::EncodeColor(uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  // The top three bits of red go to bits 7-5, of green to 4-2, and the top two of blue to 1-0:
  // (255, 128, 64) becomes 0xE0 | 0x10 | 0x01 = 0xF1.
  return uint8_t((ARed & 0xE0) | ((AGreen >> 5) << 2) | (ABlue >> 6));
}

TControllerInterfaceBitmapPixel TDisplayBuffer::DecodeColor(uint8_t APixel) {
  // The inverse with the lost low bits as zeros and alpha 0, fields listed blue first: 0xF1 gives
  // red 224, green 128, blue 64.
  return {uint8_t((APixel & 3) << 6), uint8_t((APixel & 0x1C) << 3), uint8_t(APixel & 0xE0), 0};
}
