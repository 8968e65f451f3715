/*
 * Sends the composed frame to the output device. Text rows are sent only when they differ from the
 * rows last sent. Pixels go out as the rectangles drawing registered, or as the whole bitmap on a
 * full refresh or full render. Drawing code registers rectangles here; they are normalised,
 * clamped and converted from logical to raw buffer coordinates. StartFrame turns this frame's
 * refresh areas into the previous ones at each composition. RefreshLCDScreen then inverts, sends,
 * feeds the preview and restores the display buffer's snapshot. All shared state lives in the
 * render environment: its frame state, display buffer and composition.
 */
#include "render/displayrefresh.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "config/configbase.h"
#include "device/outputdevice.h"
#include "render/displaybuffer.h"
#include "render/framestate.h"
#include "render/renderenvironment.h"
#include "render/screencomposition.h"

TDisplayRefresh::TDisplayRefresh(TRenderEnvironment& AEnvironment) : fEnvironment(AEnvironment) {}

bool TDisplayRefresh::OutputDisabled() const {
  const TConfigBase* configuration = fEnvironment.Configuration();
  // Without a configuration, output counts as enabled.
  return configuration && configuration->Device()->DisabledOutput();
}

void TDisplayRefresh::StartFrame(bool ASimpleRender) {
  // Last frame's rectangles are sent once more, so that pixels drawn there are sent again after
  // the snapshot restore.
  if (!ASimpleRender)
    fPreviousRefreshAreas = fRefreshAreas;
  else
    fPreviousRefreshAreas.SetCount(0);
  fRefreshAreas.SetCount(0);
  fPluginAreas.SetCount(0);
}

void TDisplayRefresh::ResetForScreen() {
  fTextAreas.SetCount(0);
  fInvertAreas.SetCount(0);
  LastSentRows.clear();
}

// Sends nothing unless the row count differs, any row differs or a full refresh is due. Rows are
// padded with spaces or cut to the text resolution. Example: on a 20×4 display, the rows "Hi" and
// "Yo" give 80 cells, with rows 2 and 3 all spaces.
void TDisplayRefresh::RefreshText() {
  TOutputDevice* device = &fEnvironment.OutputDevice();
  TFrameState& frame = fEnvironment.FrameState();
  const QStringList& rows = frame.RowList;
  bool changed = rows.size() != LastSentRows.size() || frame.FullRefresh;
  for (int i = 0; !changed && i < rows.size(); ++i) changed = rows.at(i) != LastSentRows.at(i);
  // LastSentRows is updated only when the text is actually sent, so rows held back while text
  // output is disabled still count as unsent later.
  if (!changed || !frame.TextOutputEnabled) return;

  LastSentRows = rows;
  const TControllerInterfaceResolution size = device->TextModeResolution();
  const TScreenComposition& composition = fEnvironment.Composition();
  std::vector<TControllerInterfaceTextCharacter> cells(size_t(size.Width) * size.Height);
  for (uint32_t i = 0; i < size.Height; ++i) {
    const QString row = int(i) < rows.size() ? rows.at(int(i)) : QString();
    for (uint32_t j = 0; j < size.Width; ++j) {
      // Cells are stored row by row: index = row × Width + column.
      TControllerInterfaceTextCharacter& cell = cells[size_t(i) * size.Width + j];
      cell.StructureSize = sizeof(TControllerInterfaceTextCharacter);
      cell.Character = int(j) < row.size() ? row.at(int(j)).unicode() : u' ';
      cell.Underlined = composition.UnderlineUsed && composition.Underlined(int(j), int(i));
      cell.Padding = 0;
    }
  }
  const TControllerInterfaceText text{
      sizeof(TControllerInterfaceText), cells.data(), size.Width, size.Height, 0, 0};
  device->SendText(text);
}

void TDisplayRefresh::RefreshLCDScreen() {
  TOutputDevice* device = &fEnvironment.OutputDevice();
  TFrameState& frame = fEnvironment.FrameState();
  const TOutputDeviceCapabilities capabilities = device ? device->Capabilities() : 0;
  if ((capabilities & dcTextMode) && !OutputDisabled()) RefreshText();

  // Pixels are sent when the device has a graphic mode, graphic output is enabled and something
  // changed or rectangles from the last frame or from plugins are pending.
  const bool graphics =
      (capabilities & dcGraphicMode) &&
      (frame.GfxChanged || fPreviousRefreshAreas.Count() > 0 || fPluginAreas.Count() > 0) &&
      frame.GfxOutputEnabled;
  if (graphics) {
    // Inverting must come before sending. The snapshot restore at the end undoes it in the buffer.
    DoInvert();
    if (!OutputDisabled()) RefreshLCDGfxScreen();
    // The preview callbacks may be empty. While a marking is in progress the preview buffer is
    // left alone.
    if (!(PreviewMarking && PreviewMarking()) && CopyToPreviewBuffer) CopyToPreviewBuffer();
  }
  const TConfigBase* configuration = fEnvironment.Configuration();
  const bool previewEnabled = configuration && configuration->Window()->Preview()->Enabled();
  if ((previewEnabled || frame.PreviewRenderRequest) && DrawLCDPreviewScreen)
    DrawLCDPreviewScreen();
  // The flags are consumed even when nothing was sent.
  frame.FullRefresh = false;
  frame.GfxChanged = false;
  // Restoring the snapshot drops the inversions and transient drawing from the buffer before the
  // next frame is drawn.
  if (graphics || previewEnabled) fEnvironment.DisplayBuffer().RestoreSnapShot();
}

void TDisplayRefresh::RefreshLCDGfxScreen() {
  TOutputDevice* device = &fEnvironment.OutputDevice();
  if (!device) return;
  // Sending only reads the frame.
  const TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  const TControllerInterfaceResolution size = device->GraphicModeResolution();
  TControllerInterfaceBitmap bitmap{
      sizeof(TControllerInterfaceBitmap), buffer.Scan(), size.Width, size.Height, 0, 0, 0, 0};
  const TFrameState& frame = fEnvironment.FrameState();
  // A full send covers the whole resolution with inclusive corners, for example 0..127 × 0..63.
  if (frame.FullRefresh || frame.FullRender) {
    bitmap.X2 = size.Width - 1;
    bitmap.Y2 = size.Height - 1;
    device->SendBitmap(bitmap);
    return;
  }
  // Every rectangle is its own SendBitmap on the same frame data; only the corners change.
  auto send = [&](const TDisplayBufferArea& AArea) {
    bitmap.X1 = uint32_t(AArea.X1);
    bitmap.Y1 = uint32_t(AArea.Y1);
    bitmap.X2 = uint32_t(AArea.X2);
    bitmap.Y2 = uint32_t(AArea.Y2);
    device->SendBitmap(bitmap);
  };
  // Plugins report their rectangles unchecked.
  const int32_t maxX = int32_t(size.Width) - 1;
  const int32_t maxY = int32_t(size.Height) - 1;
  // Example on 128×64: a plugin area (-5,10)-(200,70) is sent as (0,10)-(127,63).
  for (int i = 0; i < fPluginAreas.Count(); ++i) {
    TDisplayBufferArea area = fPluginAreas.At(i);
    area.X1 = std::max(area.X1, 0);
    area.Y1 = std::max(area.Y1, 0);
    area.X2 = std::clamp(area.X2, 0, std::max(maxX, 0));
    area.Y2 = std::clamp(area.Y2, 0, std::max(maxY, 0));
    send(area);
  }
  // Previous and current refresh areas were already clamped when they were added.
  for (int i = 0; i < fPreviousRefreshAreas.Count(); ++i) send(fPreviousRefreshAreas.At(i));
  for (int i = 0; i < fRefreshAreas.Count(); ++i) send(fRefreshAreas.At(i));
  const TScreenComposition& composition = fEnvironment.Composition();
  // Text areas are sent again only when graphic effects or graphic rows are in use.
  if (composition.GfxEffectsFlag || composition.GfxRowsFlag)
    for (int i = 0; i < fTextAreas.Count(); ++i) send(fTextAreas.At(i));
}

void TDisplayRefresh::DoInvert() {
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  for (int i = 0; i < fInvertAreas.Count(); ++i) {
    const TDisplayBufferArea& area = fInvertAreas.At(i);
    // The inversion is done in place and lasts only until RefreshLCDScreen restores the snapshot.
    buffer.Invert(area.X1, area.Y1, area.X2, area.Y2);
  }
}

void TDisplayRefresh::LCD_ClearScreen() {
  fEnvironment.FrameState().RowList.clear();
  ClearGfxVRAM();
  // The clear is sent immediately rather than at the next frame.
  RefreshLCDScreen();
}

void TDisplayRefresh::ClearGfxVRAM() {
  fEnvironment.DisplayBuffer().Clear(false);
  // Setting GfxChanged makes the next RefreshLCDScreen send the pixels.
  fEnvironment.FrameState().GfxChanged = true;
}

void TDisplayRefresh::AddRefreshArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2,
                                     bool ARespectRotation, int32_t AOffset) {
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  const bool fast = fEnvironment.FrameState().FastPixelAccess;
  TDisplayBufferArea area;
  // Both corners are converted with the same fast-access and rotation flags before they are
  // normalised.
  buffer.CalculateRawPixelCoordinate(fast, ARespectRotation, AX1, AY1, area.X1, area.Y1);
  buffer.CalculateRawPixelCoordinate(fast, ARespectRotation, AX2, AY2, area.X2, area.Y2);
  AddRefreshArea(area, AOffset);
}

// Orders the corners, widens the rectangle by AOffset / 2 (integer division, so 5 widens by 2) and
// clamps it to the buffer. Example on 128×64: (10,70)-(3,5) with offset 4 becomes (1,3)-(12,63).
void TDisplayRefresh::AddRefreshArea(const TDisplayBufferArea& AArea, int32_t AOffset) {
  uint32_t width = 0;
  uint32_t height = 0;
  fEnvironment.DisplayBuffer().GetResolution(width, height, true);
  const int32_t h = AOffset / 2;
  const int32_t maxX = std::max(int32_t(width) - 1, 0);
  const int32_t maxY = std::max(int32_t(height) - 1, 0);
  // Widened first: corners far outside the display only get clamped.
  const auto clamped = [](int64_t AValue, int32_t AMaximum) {
    return int32_t(std::clamp<int64_t>(AValue, 0, AMaximum));
  };
  TDisplayBufferArea area;
  area.X1 = clamped(int64_t(std::min(AArea.X1, AArea.X2)) - h, maxX);
  area.X2 = clamped(int64_t(std::max(AArea.X1, AArea.X2)) + h, maxX);
  area.Y1 = clamped(int64_t(std::min(AArea.Y1, AArea.Y2)) - h, maxY);
  area.Y2 = clamped(int64_t(std::max(AArea.Y1, AArea.Y2)) + h, maxY);
  fRefreshAreas.Add(area);
  fEnvironment.FrameState().GfxChanged = true;
}

// The vertical, mirrored and flipped flags are 0 or 1 and act as multipliers that select terms.
// Mirroring reflects x about the buffer width AH; flipping reflects y about its height AV. Example
// with only mirroring and AH = 128: logical x 10..20 maps to raw 107..117. With vertical output
// and wg = 64, logical y 10..20 first gives x range 44..54 through |y - wg|.
TDisplayBufferArea TDisplayRefresh::LogicalToRaw(int32_t AX1, int32_t AY1, int32_t AX2,
                                                 int32_t AY2) const {
  const TConfigBase* configuration = fEnvironment.Configuration();
  // Without a configuration all three flags are 0, which is the identity mapping.
  const int32_t v = configuration && configuration->Device()->VerticalOutput() ? 1 : 0;
  const int32_t m = configuration && configuration->Device()->MirroredOutput() ? 1 : 0;
  const int32_t f = configuration && configuration->Device()->FlippedOutput() ? 1 : 0;
  TOutputDevice* device = &fEnvironment.OutputDevice();
  const TControllerInterfaceResolution g =
      device ? device->GraphicModeResolution() : TControllerInterfaceResolution{};
  const int32_t wg = int32_t(g.Width);
  const int32_t hg = int32_t(g.Height);
  uint32_t ah = 0;
  uint32_t av = 0;
  // The buffer's size as drawing sees it: the logical one unless fast access is on.
  fEnvironment.DisplayBuffer().GetResolution(ah, av, fEnvironment.FrameState().FastPixelAccess);
  const int32_t AH = int32_t(ah);
  const int32_t AV = int32_t(av);
  // Corners far outside the display end up clamped to its edge below; taken
  // into a range that keeps the arithmetic from overflowing first.
  const auto near = [](int32_t AValue) {
    return std::clamp(AValue, -MaxAreaCoordinate, MaxAreaCoordinate);
  };
  // With every corner within ±2^24, the sums and subtractions below stay inside int32.
  AX1 = near(AX1);
  AY1 = near(AY1);
  AX2 = near(AX2);
  AY2 = near(AY2);

  const int32_t a = std::abs(AX1 * (1 - v) + v * (AY1 - wg));
  const int32_t b = std::abs(AX2 * (1 - v) + v * (AY2 - wg));
  int32_t lo = std::min(a, b);
  int32_t hi = std::max(a, b);
  const int32_t c = AY1 * (1 - v) + AX1 * v;
  const int32_t d = AY2 * (1 - v) + AX2 * v;
  int32_t top = std::min(c, d);
  int32_t bottom = std::max(c, d);
  // The range is clamped to the graphic-mode resolution before the reflection uses the buffer
  // resolution.
  lo = std::clamp(lo, 0, std::max(wg - 1, 0));
  hi = std::clamp(hi, 0, std::max(wg - 1, 0));
  top = std::clamp(top, 0, std::max(hg - 1, 0));
  bottom = std::clamp(bottom, 0, std::max(hg - 1, 0));

  TDisplayBufferArea area;
  area.X1 = ((AH - hi - 1) * m + lo * (1 - m)) * (1 - v) + ((AV - hi - 1) * f + lo * (1 - f)) * v;
  area.Y1 = ((AV - bottom - 1) * f + top * (1 - f)) * (1 - v) +
            ((AH - bottom - 1) * m + top * (1 - m)) * v;
  area.X2 = ((AH - lo - 1) * m + hi * (1 - m)) * (1 - v) + ((AV - lo - 1) * f + hi * (1 - f)) * v;
  area.Y2 = ((AV - top - 1) * f + bottom * (1 - f)) * (1 - v) +
            ((AH - top - 1) * m + bottom * (1 - m)) * v;
  return area;
}

void TDisplayRefresh::AddTextArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  // Text areas are sent again by RefreshLCDGfxScreen when graphic effects or rows are used.
  fTextAreas.Add(LogicalToRaw(AX1, AY1, AX2, AY2));
}

void TDisplayRefresh::AddInvertArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
  // Invert areas are applied by DoInvert just before the pixels are sent.
  fInvertAreas.Add(LogicalToRaw(AX1, AY1, AX2, AY2));
}
