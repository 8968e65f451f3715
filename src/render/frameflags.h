#pragma once

// Flags that tie one frame to the next: set by screen changes and drawing,
// read by the composition and the refresh.
struct TFrameFlags {
  bool RunHeader = true;    // the header block of the current screen has not run yet
  bool FullRefresh = true;  // the next refresh sends everything
  bool GfxChanged = false;  // the pixel frame changed since it was last sent
  bool FullRender = false;  // send whole frames instead of rectangles
};
