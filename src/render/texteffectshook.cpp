/*
 * Adapts the composition's row-effect calls to the environment's TTextEffects. Block flags become
 * a block kind, the column count comes from the output device's text-mode width, and each
 * scrolling call reads the tick once. Layout and overlays are separate calls, so the composition
 * decides whether and when they run.
 */
#include "render/texteffectshook.h"

#include "device/outputdevice.h"
#include "platform/tickcount.h"
#include "render/renderenvironment.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"

void TTextEffectsHook::BeginBlock(bool AHeader, bool AText, bool AGfx, int32_t AWidth,
                                  int32_t AHeight) {
  // The header flag wins, and the graphic block is chosen only for graphic without text, so AText
  // and AGfx both true give rbText.
  const TRowEffectBlock block = AHeader ? rbHeader : (AGfx && !AText ? rbGraphic : rbText);
  fEnvironment.TextEffects().BeginBlock(block, AWidth, AHeight);
}

void TTextEffectsHook::AdvanceRow() {
  // The result is dropped: at the row limit the call does nothing.
  fEnvironment.TextEffects().AdvanceRow();
}

void TTextEffectsHook::ClearOverlays() {
  // BeginComposition also switches text-row scrolling off, not only the overlays.
  fEnvironment.TextEffects().BeginComposition();
}

void TTextEffectsHook::ResetOffsetAndAlignmentValues(bool AResetSaved) {
  fEnvironment.TextEffects().ResetOffsetAndAlignmentValues(AResetSaved);
}

int TTextEffectsHook::Columns() const {
  return int(fEnvironment.OutputDevice().TextModeResolution().Width);
}

void TTextEffectsHook::ScrollTextRows(QStringList& ARows) {
  // One tick serves both passes, so row and list scrolling move by the same time.
  const uint32_t tick = pixmora::platform::GetTickCount();
  fEnvironment.TextEffects().ApplyTextScrolling(ARows, tick, Columns());
  fEnvironment.TextEffects().ApplyListScrolling(ARows, tick);
}

bool TTextEffectsHook::TextLayoutUsed() const {
  const TTextEffects& effects = fEnvironment.TextEffects();
  return effects.TextOffsetUsed || effects.TextAlignmentUsed;
}

void TTextEffectsHook::LayoutTextRows(QStringList& ARows) {
  fEnvironment.TextEffects().ApplyTextLayout(ARows, Columns());
}

void TTextEffectsHook::ApplyOverlays(QStringList& ARows) {
  fEnvironment.TextEffects().ApplyOverlays(ARows, Columns());
}

void TTextEffectsHook::SetRowAlignment(bool AGraphicSet, int ARow, int32_t AAlignment) {
  TTextEffects& effects = fEnvironment.TextEffects();
  (AGraphicSet ? effects.GraphicSet() : effects.TextSet()).Alignment(ARow) = AAlignment;
}

void TTextEffectsHook::ClearGfxScrollingUsed() {
  fEnvironment.TextEffects().GfxScrollingUsed = false;
}

bool TTextEffectsHook::GfxEffectsUsed() const {
  return fEnvironment.TextEffects().GraphicEffectsUsed();
}

// A copy of the slot and table values at this moment; later scroll steps do not change it.
TGraphicRowEffects TTextEffectsHook::GraphicRow(int ARow) const {
  TTextEffects& effects = fEnvironment.TextEffects();
  TRowEffectSet& set = effects.GraphicSet();
  const TScrollSlot& scroll = set.Scroll(ARow);
  TGraphicRowEffects row;
  row.ScrollEnabled = scroll.Enabled;
  row.ScrollResetOnChange = scroll.ResetOnChange;
  row.ScrollPosition = scroll.Position;
  row.ScrollSpeed = scroll.Speed;
  // Every negative width is reported as -1, so -5 gives -1.
  row.ScrollWidth = scroll.Width < 0 ? -1 : scroll.Width;
  row.XOffset = set.XOffset(ARow);
  row.YOffset = set.YOffset(ARow);
  row.Alignment = set.Alignment(ARow);
  return row;
}

void TTextEffectsHook::SetGraphicScrollPosition(int ARow, double APosition) {
  fEnvironment.TextEffects().GraphicSet().Scroll(ARow).Position = APosition;
}

void TTextEffectsHook::GraphicScrollStep(int ARow, int32_t ATotalWidth, int32_t AClipWidth,
                                         uint32_t ATick) {
  fEnvironment.TextEffects().GraphicScrollStep(ARow, ATotalWidth, AClipWidth, ATick);
}

void StoreCurrentAlignment(TRenderEnvironment& AEnvironment, int32_t AAlignment) {
  // Writes the composition's block only; the TTextEffects context is left as it is.
  AEnvironment.Composition().Block.CurrentAlignment = AAlignment;
}
