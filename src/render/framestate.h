#pragma once

#include <QStringList>
#include <functional>

// The flags and row lists one frame passes from the screen switch through the
// composition to the refresh. The frame cycle sets the screen-level flags
// (RunHeader, FullRefresh, GfxChanged …) when a screen is entered; the
// composition and the refresh read and consume them.
class TFrameState {
 public:
  // The header block of the current screen has not run yet.
  bool RunHeader = false;
  // The next refresh sends the whole text and the whole pixel frame.
  bool FullRefresh = false;
  // Something was drawn into the display buffer since the last refresh.
  bool GfxChanged = false;
  // Render mode "Full": every graphic send is the whole frame.
  bool FullRender = false;
  // Render mode "Simple": the refresh areas of the last frame are not sent again.
  bool SimpleRender = false;
  // The screen has a text block (or a script switched text output on) this frame.
  bool TextOutputEnabled = false;
  // The screen has a graphic block (or a script switched graphic output on).
  bool GfxOutputEnabled = false;
  // The overlay-output built-in ran this frame: what the graphic block drew stays
  // transient.
  bool OverlayOutput = false;
  // Set around one frame run on behalf of the upload, so the preview is drawn.
  bool PreviewRenderRequest = false;
  // Scripts address raw buffer pixels: no rotation or orientation mapping.
  bool FastPixelAccess = false;
  // The screen transition running (0 none).
  int TransitionKind = 0;

  // The rows of the text block and of the graphic block of the last composition.
  QStringList RowList;
  QStringList GfxRowList;

  // Whether the frame cycle runs, and how to stop it (its start/stop button);
  // the composition stops it when a block was cut off by the anti-hang-up guard.
  std::function<bool()> FrameCycleRunning;
  std::function<void()> StopFrameCycle;
};
