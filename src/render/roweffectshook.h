#pragma once

#include <QStringList>
#include <cstdint>

// What the row effects (scrolling, offsets, alignment, overlays) tell the
// graphic row drawing about one row of the graphic set.
struct TGraphicRowEffects {
  bool ScrollEnabled = false;
  bool ScrollResetOnChange = false;
  double ScrollPosition = 0;
  double ScrollSpeed = 0;
  int32_t ScrollWidth = -1;  // -1: the display width
  int32_t XOffset = 0;
  int32_t YOffset = 0;
  int32_t Alignment = 0;  // 0 left, 1 right, 2 centre
};

// The row effects as the composition calls them. The defaults change nothing,
// so a composition without effects shows rows as the blocks produced them; the
// effects component overrides every operation.
class TRowEffectsHook {
 public:
  virtual ~TRowEffectsHook() = default;

  // A block starts: header (all three context flags), text block or graphic
  // block, with its size in columns and rows or in pixels.
  virtual void BeginBlock(bool /*AHeader*/, bool /*AText*/, bool /*AGfx*/, int32_t /*AWidth*/,
                          int32_t /*AHeight*/) {}
  // The new-line built-in began the next row of the block.
  virtual void AdvanceRow() {}
  // Before the blocks run: empties the overlay entries and their row flags.
  virtual void ClearOverlays() {}
  // Clears the offset-used and alignment-used flags and the offset and alignment
  // tables of both modes (and the saved values with AResetSaved).
  virtual void ResetOffsetAndAlignmentValues(bool /*AResetSaved*/) {}
  // After the text block: horizontal row scrolling, then the row list's scrolling.
  virtual void ScrollTextRows(QStringList& /*ARows*/) {}
  // Whether the text offset-used or alignment-used flag is set.
  virtual bool TextLayoutUsed() const { return false; }
  // Text offsets and alignment.
  virtual void LayoutTextRows(QStringList& /*ARows*/) {}
  // The overlay entries written over the rows.
  virtual void ApplyOverlays(QStringList& /*ARows*/) {}

  // A row begun by the new-line built-in takes the block's current alignment;
  // AGraphicSet chooses the graphic-mode table, else the text-mode one.
  virtual void SetRowAlignment(bool /*AGraphicSet*/, int /*ARow*/, int32_t /*AAlignment*/) {}

  // Graphic block: clears the graphic scrolling-used flag before the block runs.
  virtual void ClearGfxScrollingUsed() {}
  // Offset-used, scrolling-used or alignment-used of the graphic mode.
  virtual bool GfxEffectsUsed() const { return false; }
  // The effect parameters of graphic row ARow (0-based).
  virtual TGraphicRowEffects GraphicRow(int /*ARow*/) const { return {}; }
  virtual void SetGraphicScrollPosition(int /*ARow*/, double /*APosition*/) {}
  // One step of the graphic row's scrolling after it was drawn with the total
  // text width ATotalWidth in a window of AClipWidth pixels.
  virtual void GraphicScrollStep(int /*ARow*/, int32_t /*ATotalWidth*/, int32_t /*AClipWidth*/,
                                 uint32_t /*ATick*/) {}
};
