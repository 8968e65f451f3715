#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The row limit of a block: the new-line built-in stops at this row, and every
// per-row table of the effects has this many entries.
constexpr int RowEffectRowCount = 80;
// The largest row offset (columns or pixels, either direction) a script can
// set; farther moves are clamped to it. Any offset this far lies off every
// display the program drives, so the picture stays the same, and sums of
// offsets over all rows stay far from overflowing.
constexpr int32_t MaxRowOffset = 65535;

// Row alignment values as the tables and the block context hold them.
enum TRowAlignment : int32_t { raLeft = 0, raRight = 1, raCentre = 2 };

// How far a row or the row list scrolls, and where it stands. The parameters
// come from the scrolling built-in; the state persists from frame to frame for
// the life of a screen.
struct TScrollSlot {
  // Parameters.
  bool Enabled = false;
  QString Style;               // "Swing" or "Ticker"; anything else does not move
  double Speed = 0.0001;       // characters, rows or pixels per frame; negative runs backwards
  int32_t Width = -1;          // window width (rows shown for the list); -1: the display's
  int32_t Delay = 0;           // milliseconds between steps after a turn; negative: never waits
  bool ResetOnChange = false;  // rows only
  int32_t MaxCycles = 0;       // -1: endless
  // State.
  double Position = 1.0;
  int32_t Direction = 0;  // "Swing": 0 outward, 1 returning
  uint32_t TurnTick = 0;  // tick count of the last turn or wrap
  int32_t Cycles = 0;

  // Whether a step may be taken at ATick. Text rows wait strictly longer than
  // the delay (AStrict), the row list and graphic rows at least the delay.
  bool StepDue(uint32_t ATick, bool AStrict) const;
  // Adds one to the cycles unless the maximum is reached (endless never counts).
  void CountCycle();
  // Marks a turn or wrap at ATick and counts it.
  void Turn(uint32_t ATick);
};

// One mode's set of the per-row tables: offsets, alignment and scrolling of
// each of the 80 rows a block can produce. Indexed by the 0-based row.
class TRowEffectSet {
 public:
  // Per-screen initial values: the text set starts its rows at character 1
  // with no cycles allowed, the graphic set at pixel 0 with endless cycles.
  void ResetForScreen(bool AGraphicSet);
  // Clears the x and y offsets and the alignment of every row.
  void ResetOffsetAndAlignment();
  // Switches scrolling off for every row (the text set, before each composition).
  void DisableScrolling();

  // The slot of row ARow; rows outside the table map to row 0, as the
  // built-ins that take a row number do.
  TScrollSlot& Scroll(int ARow) { return fScroll[Index(ARow)]; }
  const TScrollSlot& Scroll(int ARow) const { return fScroll[Index(ARow)]; }
  int32_t& XOffset(int ARow) { return fXOffset[Index(ARow)]; }
  int32_t& YOffset(int ARow) { return fYOffset[Index(ARow)]; }
  int32_t& Alignment(int ARow) { return fAlignment[Index(ARow)]; }
  int32_t XOffset(int ARow) const { return fXOffset[Index(ARow)]; }
  int32_t YOffset(int ARow) const { return fYOffset[Index(ARow)]; }
  int32_t Alignment(int ARow) const { return fAlignment[Index(ARow)]; }

  static bool ValidRow(int ARow) { return ARow >= 0 && ARow < RowEffectRowCount; }

 private:
  static int Index(int ARow) { return ValidRow(ARow) ? ARow : 0; }

  std::array<TScrollSlot, RowEffectRowCount> fScroll{};
  std::array<int32_t, RowEffectRowCount> fXOffset{};
  std::array<int32_t, RowEffectRowCount> fYOffset{};
  std::array<int32_t, RowEffectRowCount> fAlignment{};
};
