#pragma once

#include <QStringList>
#include <functional>

#include "render/displayareatable.h"

class TRenderEnvironment;

// Sends the composed frame through the output device and keeps the traffic
// small: text only when a row changed, pixels only for the rectangles that
// drawing registered, unless a full refresh is due. Keeps the rectangle tables,
// inverts the invert areas just before sending and restores the display buffer
// to its persistent state afterwards.
class TDisplayRefresh {
 public:
  explicit TDisplayRefresh(TRenderEnvironment& AEnvironment);

  TDisplayAreaTable& RefreshAreas() { return fRefreshAreas; }
  TDisplayAreaTable& PreviousRefreshAreas() { return fPreviousRefreshAreas; }
  TDisplayAreaTable& PluginAreas() { return fPluginAreas; }
  TDisplayAreaTable& TextAreas() { return fTextAreas; }
  TDisplayAreaTable& InvertAreas() { return fInvertAreas; }

  // The rows last sent to a text display.
  QStringList LastSentRows;

  // The start of a composition: last frame's refresh areas become the previous
  // ones (none in the simple render mode); refresh and plugin areas are emptied.
  void StartFrame(bool ASimpleRender);
  // Sends what changed.
  void RefreshLCDScreen();
  // Sends the pixel frame, whole or by rectangles.
  void RefreshLCDGfxScreen();
  void DoInvert();
  // Empties the text rows and the pixel frame and sends that.
  void LCD_ClearScreen();
  // Clears the display buffer (not its snapshot).
  void ClearGfxVRAM();
  // A rectangle drawn in logical coordinates (raw with fast access), widened by
  // half the pen width AOffset.
  void AddRefreshArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, bool ARespectRotation,
                      int32_t AOffset);
  void AddRefreshArea(const TDisplayBufferArea& AArea, int32_t AOffset);
  // Rectangles in logical display coordinates, stored in raw coordinates.
  void AddTextArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  void AddInvertArea(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
  // What a screen change resets here: text and invert areas, the rows last sent.
  void ResetForScreen();

  // The preview's part: whether a marking is in progress (the preview buffer is
  // then left alone), copying the frame into the preview buffer, and drawing the
  // preview. Empty until a preview is attached.
  std::function<bool()> PreviewMarking;
  std::function<void()> CopyToPreviewBuffer;
  std::function<void()> DrawLCDPreviewScreen;

 private:
  bool OutputDisabled() const;
  void RefreshText();
  // Text and invert areas: corners beyond this distance from the origin
  // count as lying this far out (the area is clamped to the display anyway).
  static constexpr int32_t MaxAreaCoordinate = 1 << 24;
  TDisplayBufferArea LogicalToRaw(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) const;

  TRenderEnvironment& fEnvironment;
  TDisplayAreaTable fRefreshAreas;
  TDisplayAreaTable fPreviousRefreshAreas;
  TDisplayAreaTable fPluginAreas;
  TDisplayAreaTable fTextAreas;
  TDisplayAreaTable fInvertAreas;
};
