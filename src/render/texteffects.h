#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "render/roweffectset.h"

// Which of the three blocks of a screen is being run.
enum TRowEffectBlock { rbHeader, rbText, rbGraphic };

// The block context the row-effect built-ins read: kept up to date by the
// composition while a block runs (BeginBlock at its start, AdvanceRow for
// each new row).
struct TRowEffectContext {
  TRowEffectBlock Block = rbText;
  int CurrentRow = 1;        // 1-based row being produced, 1..RowEffectRowCount
  int CurrentAlignment = 0;  // inherited by rows begun later in the block
  int BlockWidth = 0;        // text columns, or pixels in the graphic block
  int BlockHeight = 0;       // text rows, or pixels in the graphic block
  bool GraphicSet = false;   // the block works on the graphic set (the header on the text set)
};

// Where text rows are placed and how they move: the per-row effect tables of
// the text mode and of the graphic mode, the scrolling of the whole row list,
// the overlay entries and the flags that tell the composition which effects a
// frame used.
//
// One frame of the composition uses it in this order:
//   BeginComposition(); ResetOffsetAndAlignmentValues(false);
//   per block: BeginBlock(...), the block runs (built-ins record parameters);
//   ApplyTextEffects(rows, tick, columns) on the text rows;
//   per drawn graphic row: GraphicRowScrollOffset(...) before, GraphicScrollStep(...) after.
// ResetForScreen runs whenever a screen is entered.
class TTextEffects {
 public:
  TTextEffects();

  // Per-screen reset: every row slot and the list scrolling back to their
  // initial values, offsets and alignment cleared, the previous rows
  // forgotten. ADisplayRows is the number of rows the list scrolling shows
  // until a script says otherwise.
  void ResetForScreen(int ADisplayRows);

  // Clears the offset and alignment tables and their used flags of both
  // modes. There is no saved copy beyond the tables themselves, so the
  // per-screen reset (true) and the start of a composition (false) clear the same.
  void ResetOffsetAndAlignmentValues(bool resetsaved);

  // Start of a composition: empties the overlay entries and switches text-row
  // scrolling off, so a text row scrolls only in frames that ask for it.
  void BeginComposition();

  // Start of a block: row 1, left alignment, the block's size and set. The
  // graphic block also clears the graphic scrolling-used flag.
  void BeginBlock(TRowEffectBlock ABlock, int ABlockWidth, int ABlockHeight);

  // A new row of the block (the new-line built-in): false at the row limit.
  // The new row takes the current alignment.
  bool AdvanceRow();

  TRowEffectContext& Context() { return fContext; }
  const TRowEffectContext& Context() const { return fContext; }
  // The set of the running block.
  TRowEffectSet& CurrentSet() { return fContext.GraphicSet ? fGraphicSet : fTextSet; }
  TRowEffectSet& TextSet() { return fTextSet; }
  TRowEffectSet& GraphicSet() { return fGraphicSet; }
  TScrollSlot& ListScroll() { return fListScroll; }
  QStringList& OverlayEntries() { return fOverlayEntries; }
  QStringList& PreviousTextRows() { return fPreviousTextRows; }

  // Used flags.
  bool TextOffsetUsed = false;
  bool TextAlignmentUsed = false;
  bool GfxOffsetUsed = false;
  bool GfxAlignmentUsed = false;
  bool GfxScrollingUsed = false;  // cleared by the graphic block, not by each composition
  // Whether the graphic rows need drawing because of row effects.
  bool GraphicEffectsUsed() const { return GfxOffsetUsed || GfxScrollingUsed || GfxAlignmentUsed; }

  // --- Passes over the text rows, after the blocks have run -------------
  // Every post pass in order: row scrolling, list scrolling, the layout
  // (only when offsets or alignment were used this frame), the overlays.
  // ATick is taken once for the frame; AColumns is the display's width.
  void ApplyTextEffects(QStringList& ARows, uint32_t ATick, int AColumns);
  // Horizontal scrolling of each text row (rows beyond the row limit stay).
  void ApplyTextScrolling(QStringList& ARows, uint32_t ATick, int AColumns);
  // Vertical scrolling of the whole row list.
  void ApplyListScrolling(QStringList& ARows, uint32_t ATick);
  // Offsets and alignment of the text set, unconditionally.
  void ApplyTextLayout(QStringList& ARows, int AColumns);
  void ApplyOverlays(QStringList& ARows, int AColumns);

  // --- Graphic rows, while the composition draws them -------------------
  // The pixel offset row ARow is drawn shifted left by: 0 when it does not
  // scroll (its position then goes back to 0). AChanged tells that the row is
  // new or differs from the previous frame's; with reset-on-change that puts
  // it back to its start. A full refresh draws the row unshifted.
  int GraphicRowScrollOffset(int ARow, bool AChanged, bool AFullRefresh);
  // The width the row is clipped to: its window, or ADisplayWidth.
  int GraphicRowClipWidth(int ARow, int ADisplayWidth) const;
  // One scroll step of row ARow after it is drawn ATotalWidth pixels wide.
  void GraphicScrollStep(int ARow, int ATotalWidth, int AClipWidth, uint32_t ATick);

 private:
  TRowEffectContext fContext;
  TRowEffectSet fTextSet;
  TRowEffectSet fGraphicSet;
  TScrollSlot fListScroll;
  QStringList fOverlayEntries;
  QStringList fPreviousTextRows;
};
