#pragma once

#include "render/roweffectshook.h"

class TRenderEnvironment;

// The composition's row effects, carried out by the engine's text effects.
// Both keep a view of the running block (current row and alignment): blocks
// start and rows advance through this hook, and an alignment set by a script
// goes back to the composition, so the two views stay in step.
class TTextEffectsHook : public TRowEffectsHook {
 public:
  explicit TTextEffectsHook(TRenderEnvironment& AEnvironment) : fEnvironment(AEnvironment) {}

  void BeginBlock(bool AHeader, bool AText, bool AGfx, int32_t AWidth, int32_t AHeight) override;
  void AdvanceRow() override;
  void ClearOverlays() override;
  void ResetOffsetAndAlignmentValues(bool AResetSaved) override;
  void ScrollTextRows(QStringList& ARows) override;
  bool TextLayoutUsed() const override;
  void LayoutTextRows(QStringList& ARows) override;
  void ApplyOverlays(QStringList& ARows) override;
  void SetRowAlignment(bool AGraphicSet, int ARow, int32_t AAlignment) override;
  void ClearGfxScrollingUsed() override;
  bool GfxEffectsUsed() const override;
  TGraphicRowEffects GraphicRow(int ARow) const override;
  void SetGraphicScrollPosition(int ARow, double APosition) override;
  void GraphicScrollStep(int ARow, int32_t ATotalWidth, int32_t AClipWidth,
                         uint32_t ATick) override;

 private:
  int Columns() const;
  TRenderEnvironment& fEnvironment;
};

// Hands an alignment the effect built-ins set back to the composition.
void StoreCurrentAlignment(TRenderEnvironment& AEnvironment, int32_t AAlignment);
