/*
 * Holds one mode's per-row scroll slots, offsets and alignments. StepDue blocks a step once the
 * cycle limit is reached or the delay has not passed, and Turn stamps the tick and counts a cycle.
 */
#include "render/roweffectset.h"

bool TScrollSlot::StepDue(uint32_t ATick, bool AStrict) const {
  if (MaxCycles >= 0 && Cycles >= MaxCycles) return false;
  if (Delay < 0) return true;
  // Unsigned difference: the tick count wraps after 49.7 days.
  const uint32_t elapsed = ATick - TurnTick;
  return AStrict ? elapsed > uint32_t(Delay) : elapsed >= uint32_t(Delay);
}

void TScrollSlot::CountCycle() {
  if (MaxCycles > Cycles) ++Cycles;
}

void TScrollSlot::Turn(uint32_t ATick) {
  TurnTick = ATick;
  CountCycle();
}

void TRowEffectSet::ResetForScreen(bool AGraphicSet) {
  TScrollSlot initial;
  initial.Position = AGraphicSet ? 0.0 : 1.0;
  initial.Speed = AGraphicSet ? 1.0 : 0.0001;
  // A maximum of 0 with 0 cycles makes StepDue false from the start, so text rows do not step
  // until a larger maximum is set.
  initial.MaxCycles = AGraphicSet ? -1 : 0;
  fScroll.fill(initial);
  ResetOffsetAndAlignment();
}

void TRowEffectSet::ResetOffsetAndAlignment() {
  fXOffset.fill(0);
  fYOffset.fill(0);
  fAlignment.fill(raLeft);
}

void TRowEffectSet::DisableScrolling() {
  for (TScrollSlot& slot : fScroll) slot.Enabled = false;
}
