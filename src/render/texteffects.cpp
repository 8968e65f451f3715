/*
 * Keeps the per-row effect tables of the text and graphic modes, the list scroll slot, the overlay
 * entries and the last frame's text rows, and applies them to each frame. BeginBlock and
 * AdvanceRow keep the context the built-ins read, and that context picks the set they write.
 * ApplyTextEffects then runs row scrolling, list scrolling, layout and overlays over the finished
 * rows, in that order. fPreviousTextRows outlives compositions and is cleared only by
 * ResetForScreen.
 */
#include "render/texteffects.h"

#include <algorithm>
#include <cmath>

#include "render/rowscrolling.h"
#include "render/textlayout.h"

// The list scroll shows 0 rows until ResetForScreen is called with the display's row count.
TTextEffects::TTextEffects() {
  ResetForScreen(0);
}

void TTextEffects::ResetForScreen(int ADisplayRows) {
  fTextSet.ResetForScreen(false);
  fGraphicSet.ResetForScreen(true);
  fListScroll = TScrollSlot();
  fListScroll.Style.clear();
  fListScroll.Speed = 0.0001;
  fListScroll.Position = 1.0;
  fListScroll.MaxCycles = -1;
  fListScroll.Width = ADisplayRows;
  ResetOffsetAndAlignmentValues(true);
  // ResetOffsetAndAlignmentValues does not clear this flag, and apart from this reset only the
  // graphic block does.
  GfxScrollingUsed = false;
  fOverlayEntries.clear();
  // With the list empty, the next frame appends every row and counts none as changed.
  fPreviousTextRows.clear();
}

void TTextEffects::ResetOffsetAndAlignmentValues(bool /*resetsaved*/) {
  TextOffsetUsed = false;
  TextAlignmentUsed = false;
  GfxOffsetUsed = false;
  GfxAlignmentUsed = false;
  fTextSet.ResetOffsetAndAlignment();
  fGraphicSet.ResetOffsetAndAlignment();
}

void TTextEffects::BeginComposition() {
  fOverlayEntries.clear();
  fTextSet.DisableScrolling();
}

void TTextEffects::BeginBlock(TRowEffectBlock ABlock, int ABlockWidth, int ABlockHeight) {
  fContext.Block = ABlock;
  fContext.CurrentRow = 1;
  fContext.CurrentAlignment = raLeft;
  fContext.BlockWidth = ABlockWidth;
  fContext.BlockHeight = ABlockHeight;
  fContext.GraphicSet = ABlock == rbGraphic;
  if (ABlock == rbGraphic) GfxScrollingUsed = false;
}

bool TTextEffects::AdvanceRow() {
  // At the limit nothing changes: the row stays where it is and no alignment is written.
  if (fContext.CurrentRow + 1 > RowEffectRowCount) return false;
  ++fContext.CurrentRow;
  // The set is indexed from 0, so moving to row 2 stores the alignment at index 1.
  CurrentSet().Alignment(fContext.CurrentRow - 1) = fContext.CurrentAlignment;
  return true;
}

void TTextEffects::ApplyTextEffects(QStringList& ARows, uint32_t ATick, int AColumns) {
  ApplyTextScrolling(ARows, ATick, AColumns);
  ApplyListScrolling(ARows, ATick);
  if (TextOffsetUsed || TextAlignmentUsed) ApplyTextLayout(ARows, AColumns);
  // Overlays come last, so they write over laid-out text and are not moved by offsets.
  ApplyOverlays(ARows, AColumns);
}

void TTextEffects::ApplyTextScrolling(QStringList& ARows, uint32_t ATick, int AColumns) {
  const qsizetype rows = std::min<qsizetype>(ARows.size(), RowEffectRowCount);
  for (qsizetype i = 0; i < rows; ++i) {
    TScrollSlot& slot = fTextSet.Scroll(int(i));
    const QString& row = ARows[i];
    // A row seen for the first time is recorded and never counts as changed.
    if (i < fPreviousTextRows.size()) {
      // The entry always follows the row, so switching reset-on-change on
      // later compares with the text of the frame before, not an old one.
      const bool changed = fPreviousTextRows[i] != row;
      if (changed) fPreviousTextRows[i] = row;
      if (changed && slot.ResetOnChange) {
        slot.Position = 1.0;  // shown unscrolled in this frame
        continue;
      }
    } else {
      fPreviousTextRows.append(row);
    }
    // The reset-on-change check runs first, so a changed row of a disabled slot gets 1.0 instead
    // of 0.
    if (!slot.Enabled) {
      slot.Position = 0;
      continue;
    }
    ARows[i] = ScrollTextRow(row, slot, AColumns, ATick);
  }
}

void TTextEffects::ApplyListScrolling(QStringList& ARows, uint32_t ATick) {
  ScrollRowList(ARows, fListScroll, ATick);
}

void TTextEffects::ApplyTextLayout(QStringList& ARows, int AColumns) {
  ApplyRowLayout(ARows, fTextSet, AColumns);
}

void TTextEffects::ApplyOverlays(QStringList& ARows, int AColumns) {
  ApplyOverlayEntries(ARows, fOverlayEntries, AColumns);
}

int TTextEffects::GraphicRowScrollOffset(int ARow, bool AChanged, bool AFullRefresh) {
  if (!TRowEffectSet::ValidRow(ARow)) return 0;
  TScrollSlot& slot = fGraphicSet.Scroll(ARow);
  if (!slot.Enabled) {
    slot.Position = 0;
    return 0;
  }
  // A graphic row restarts at 0, whereas a changed text row restarts at 1.0.
  if (AChanged && slot.ResetOnChange) slot.Position = 0;
  // Rounded half to even, like every rounding of reals in the program.
  if (AFullRefresh) return 0;
  const double limit = 1e9;  // far beyond any display, inside an int
  // Clamping first keeps the conversion inside int: a position of 1e12 returns 1000000000.
  return int(std::nearbyint(std::clamp(slot.Position, -limit, limit)));
}

int TTextEffects::GraphicRowClipWidth(int ARow, int ADisplayWidth) const {
  if (!TRowEffectSet::ValidRow(ARow)) return ADisplayWidth;
  const TScrollSlot& slot = fGraphicSet.Scroll(ARow);
  // A negative width means no window: Width -1 returns ADisplayWidth.
  if (!slot.Enabled || slot.Width < 0) return ADisplayWidth;
  return slot.Width;
}

void TTextEffects::GraphicScrollStep(int ARow, int ATotalWidth, int AClipWidth, uint32_t ATick) {
  // Rows outside the table are not stepped.
  if (!TRowEffectSet::ValidRow(ARow)) return;
  StepGraphicScroll(fGraphicSet.Scroll(ARow), ATotalWidth, AClipWidth, ATick);
}
