#include "render/texteffectshook.h"

#include "device/outputdevice.h"
#include "platform/tickcount.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "shell/pixmoraclass.h"

void TTextEffectsHook::BeginBlock(bool AHeader, bool AText, bool AGfx, int32_t AWidth,
                                  int32_t AHeight) {
  const TRowEffectBlock block = AHeader ? rbHeader : (AGfx && !AText ? rbGraphic : rbText);
  fEngine.TextEffects().BeginBlock(block, AWidth, AHeight);
}

void TTextEffectsHook::AdvanceRow() {
  fEngine.TextEffects().AdvanceRow();
}

void TTextEffectsHook::ClearOverlays() {
  fEngine.TextEffects().BeginComposition();
}

void TTextEffectsHook::ResetOffsetAndAlignmentValues(bool AResetSaved) {
  fEngine.TextEffects().ResetOffsetAndAlignmentValues(AResetSaved);
}

int TTextEffectsHook::Columns() const {
  return int(fEngine.OutputDevice().TextModeResolution().Width);
}

void TTextEffectsHook::ScrollTextRows(QStringList& ARows) {
  const uint32_t tick = pixmora::platform::GetTickCount();
  fEngine.TextEffects().ApplyTextScrolling(ARows, tick, Columns());
  fEngine.TextEffects().ApplyListScrolling(ARows, tick);
}

bool TTextEffectsHook::TextLayoutUsed() const {
  const TTextEffects& effects = fEngine.TextEffects();
  return effects.TextOffsetUsed || effects.TextAlignmentUsed;
}

void TTextEffectsHook::LayoutTextRows(QStringList& ARows) {
  fEngine.TextEffects().ApplyTextLayout(ARows, Columns());
}

void TTextEffectsHook::ApplyOverlays(QStringList& ARows) {
  fEngine.TextEffects().ApplyOverlays(ARows, Columns());
}

void TTextEffectsHook::SetRowAlignment(bool AGraphicSet, int ARow, int32_t AAlignment) {
  TTextEffects& effects = fEngine.TextEffects();
  (AGraphicSet ? effects.GraphicSet() : effects.TextSet()).Alignment(ARow) = AAlignment;
}

void TTextEffectsHook::ClearGfxScrollingUsed() {
  fEngine.TextEffects().GfxScrollingUsed = false;
}

bool TTextEffectsHook::GfxEffectsUsed() const {
  return fEngine.TextEffects().GraphicEffectsUsed();
}

TGraphicRowEffects TTextEffectsHook::GraphicRow(int ARow) const {
  TTextEffects& effects = fEngine.TextEffects();
  TRowEffectSet& set = effects.GraphicSet();
  const TScrollSlot& scroll = set.Scroll(ARow);
  TGraphicRowEffects row;
  row.ScrollEnabled = scroll.Enabled;
  row.ScrollResetOnChange = scroll.ResetOnChange;
  row.ScrollPosition = scroll.Position;
  row.ScrollSpeed = scroll.Speed;
  row.ScrollWidth = scroll.Width < 0 ? -1 : scroll.Width;
  row.XOffset = set.XOffset(ARow);
  row.YOffset = set.YOffset(ARow);
  row.Alignment = set.Alignment(ARow);
  return row;
}

void TTextEffectsHook::SetGraphicScrollPosition(int ARow, double APosition) {
  fEngine.TextEffects().GraphicSet().Scroll(ARow).Position = APosition;
}

void TTextEffectsHook::GraphicScrollStep(int ARow, int32_t ATotalWidth, int32_t AClipWidth,
                                         uint32_t ATick) {
  fEngine.TextEffects().GraphicScrollStep(ARow, ATotalWidth, AClipWidth, ATick);
}

void StoreCurrentAlignment(TPixmoraClass& AEngine, int32_t AAlignment) {
  AEngine.Composition().Block.CurrentAlignment = AAlignment;
}
