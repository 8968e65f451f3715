/*
 * Drives the three scroll steppers frame by frame on one TScrollSlot per row or list: text rows
 * through ScrollTextRow, row lists through ScrollRowList and graphic rows through
 * StepGraphicScroll. The slot carries Position, Cycles and TurnTick from one call to the next, so
 * every helper reuses a single slot across its frames in order. Ticks start at 10000 and advance
 * 100 ms per frame. The expected text windows are cut from the row written twice, which models the
 * wrap-around.
 */
#include "render/rowscrolling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Thirty distinct characters make every window position recognisable.
const QString kThirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
constexpr uint32_t kFirstTick = 10000;
constexpr uint32_t kFrameInterval = 100;

// Slots are made enabled. A Width of -1 leaves the window to the column count, a MaxCycles of -1
// scrolls endlessly, and the Delay is in milliseconds.
TScrollSlot Slot(const char* AStyle, double ASpeed, int AWidth, int AMaxCycles, int ADelay = 0) {
  TScrollSlot slot;
  slot.Enabled = true;
  slot.Style = QString::fromLatin1(AStyle);
  slot.Speed = ASpeed;
  slot.Width = AWidth;
  slot.MaxCycles = AMaxCycles;
  slot.Delay = ADelay;
  return slot;
}

// Runs AFrames frames of one text row and returns what each frame showed
// together with the cycle count after it.
struct TFrames {
  std::vector<QString> Shown;
  std::vector<int> Cycles;
};
// Frame n is stepped at tick 10000 + 100 n. The cycle count is read after each step, so Cycles[n]
// already includes the step of frame n.
TFrames RunRow(const QString& ARow, TScrollSlot& ASlot, int AFrames, int AColumns = 20) {
  TFrames result;
  for (int frame = 0; frame < AFrames; ++frame) {
    result.Shown.push_back(
        ScrollTextRow(ARow, ASlot, AColumns, kFirstTick + uint32_t(frame) * kFrameInterval));
    result.Cycles.push_back(ASlot.Cycles);
  }
  return result;
}

// The 20 characters from the 1-based position, the text repeating after its end.
QString Window(const QString& ARow, int APosition, int AWidth = 20) {
  // The position is 1-based. For example, position 21 of the thirty characters gives "UVWXYZ0123"
  // followed by "ABCDEFGHIJ".
  return (ARow + ARow).mid(APosition - 1, AWidth);
}

// At speed 1 the row moves one character per frame, so frame f starts at position 1 + f mod 30 and
// frame 30 is back at the start.
TEST(TextRowScrolling, TickerShowsEveryPositionAndWrapsSeamlessly) {
  TScrollSlot slot = Slot("Ticker", 1, -1, -1);
  const TFrames frames = RunRow(kThirty, slot, 65);
  for (int frame = 0; frame < 65; ++frame) {
    EXPECT_EQ(frames.Shown[frame], Window(kThirty, 1 + frame % 30)) << frame;
  }
  EXPECT_EQ(frames.Shown[20], "UVWXYZ0123ABCDEFGHIJ");
  EXPECT_EQ(slot.Cycles, 0);  // endless scrolling never counts
}

TEST(TextRowScrolling, TickerCountsTwoCyclesPerPassAndStopsAtTheStart) {
  TScrollSlot slot = Slot("Ticker", 1, 20, 4);
  const TFrames frames = RunRow(kThirty, slot, 80);
  // The end enters the window after the step from 10 to 11, the wrap after
  // the step from 30; the second wrap reaches the maximum.
  for (int frame = 0; frame < 80; ++frame) {
    // MaxCycles 4 is reached on frame 59, which still shows position 30; from frame 60 the row
    // stays at position 1.
    const int expected = frame < 9 ? 0 : frame < 29 ? 1 : frame < 39 ? 2 : frame < 59 ? 3 : 4;
    EXPECT_EQ(frames.Cycles[frame], expected) << frame;
  }
  EXPECT_EQ(frames.Shown[59], Window(kThirty, 30));
  for (int frame = 60; frame < 80; ++frame) EXPECT_EQ(frames.Shown[frame], Window(kThirty, 1));
}

// Each case uses a three-character window on a five-character text.
TEST(TextRowScrolling, NegativeSpeedRunsRight) {
  // A three-column window on "ABCDE".
  const struct {
    const char* Style;
    std::vector<QString> Shown;
    const char* Reason;
  } cases[] = {
      {"Ticker",
       {"ABC", "EAB", "DEA", "CDE", "BCD", "ABC", "EAB", "DEA", "CDE", "BCD", "ABC"},
       "the text comes in from the left, wrapping round"},
      {"Swing",
       {"ABC", "EAB", "DEA", "EAB", "ABC", "EAB", "DEA"},
       "out to the right and back, turning where the end meets the window"},
  };
  for (const auto& c : cases) {
    TScrollSlot slot = Slot(c.Style, -1, 3, -1);
    // The slot's Width of 3 wins over the 20 columns passed in, since only three characters are
    // shown.
    EXPECT_EQ(RunRow(QStringLiteral("ABCDE"), slot, int(c.Shown.size()), 20).Shown, c.Shown)
        << c.Style << ": " << c.Reason;
  }
}

// Frames 0..10 go out through positions 1..11, frames 11..19 come back through 10..2, and the
// remaining frames stay at 1 once the second cycle stops it.
TEST(TextRowScrolling, SwingRunsToTheEndAndBackAndStopsAfterItsCycles) {
  TScrollSlot slot = Slot("Swing", 1, 20, 2);
  const TFrames frames = RunRow(kThirty, slot, 26);
  // Out to position 11 (the last character at column 20), back to 1.
  std::vector<int> positions;
  for (int p = 1; p <= 11; ++p) positions.push_back(p);
  for (int p = 10; p >= 2; --p) positions.push_back(p);
  while (positions.size() < 26) positions.push_back(1);
  for (int frame = 0; frame < 26; ++frame) {
    EXPECT_EQ(frames.Shown[frame], Window(kThirty, positions[frame])) << frame;
  }
  EXPECT_EQ(frames.Cycles[9], 1);   // the turn at the far end
  EXPECT_EQ(frames.Cycles[19], 2);  // back at the start: no more steps
  EXPECT_EQ(slot.Cycles, 2);
  EXPECT_EQ(frames.Shown[10], "KLMNOPQRSTUVWXYZ0123");
}

// Without a cycle limit the swing does not rest at the start: frame 20 is at 1 and frame 21 is
// already at 2.
TEST(TextRowScrolling, EndlessSwingStartsOutwardAgain) {
  TScrollSlot slot = Slot("Swing", 1, 20, -1);
  const TFrames frames = RunRow(kThirty, slot, 24);
  EXPECT_EQ(frames.Shown[20], Window(kThirty, 1));
  EXPECT_EQ(frames.Shown[21], Window(kThirty, 2));
  EXPECT_EQ(frames.Shown[23], Window(kThirty, 4));
}

// The turn happens at tick 10900. Frame 14 at 11400 is exactly 500 ms later and still waits, so
// the delay must be passed, not just met.
TEST(TextRowScrolling, DelayHoldsTheRowAfterATurnForStrictlyLonger) {
  TScrollSlot slot = Slot("Swing", 1, 20, -1, 500);
  const TFrames frames = RunRow(kThirty, slot, 18);
  // Turned on frame 9; 500 ms later (frame 14) it still waits, frame 15 moves.
  for (int frame = 10; frame <= 15; ++frame) {
    EXPECT_EQ(frames.Shown[frame], Window(kThirty, 11)) << frame;
  }
  EXPECT_EQ(frames.Shown[16], Window(kThirty, 10));
}

// A 20-character row in a 20-column window needs no scrolling, so neither the position nor the
// turn tick is touched. An unknown style returns the whole row without clipping it to the window.
TEST(TextRowScrolling, RowsThatFitAndUnknownStylesDoNotMove) {
  for (const char* style : {"Ticker", "Swing"}) {
    TScrollSlot slot = Slot(style, 1, 20, -1);
    const QString twenty = kThirty.left(20);
    const TFrames frames = RunRow(twenty, slot, 3);
    EXPECT_EQ(frames.Shown, std::vector<QString>(3, twenty)) << style;
    EXPECT_EQ(slot.Position, 1.0) << style;  // the state is not advanced
    EXPECT_EQ(slot.TurnTick, 0u) << style;
  }
  TScrollSlot unknown = Slot("Bounce", 1, 20, -1);
  EXPECT_EQ(RunRow(kThirty, unknown, 2).Shown, std::vector<QString>(2, kThirty));
}

// At half a character per frame, the shown window moves on every second frame.
TEST(TextRowScrolling, FractionalSpeedStepsEveryFewFrames) {
  TScrollSlot slot = Slot("Ticker", 0.5, 20, -1);
  const TFrames frames = RunRow(kThirty, slot, 5);
  const std::vector<QString> expected = {Window(kThirty, 1), Window(kThirty, 1), Window(kThirty, 2),
                                         Window(kThirty, 2), Window(kThirty, 3)};
  EXPECT_EQ(frames.Shown, expected);
}

// Even absurd speeds in either direction may never produce a row longer than the window.
TEST(TextRowScrolling, HugeSpeedsKeepTheWindowFilled) {
  for (const char* style : {"Ticker", "Swing"}) {
    for (double speed : {1e300, -1e300}) {
      TScrollSlot slot = Slot(style, speed, 20, -1);
      for (const QString& shown : RunRow(kThirty, slot, 4).Shown) {
        EXPECT_LE(shown.size(), 20) << style << speed;
      }
    }
  }
}

// Rows "1" to "ACount", so the first row of a scrolled list shows its position.
QStringList Numbered(int ACount) {
  QStringList rows;
  for (int i = 1; i <= ACount; ++i) rows.append(QString::number(i));
  return rows;
}

// The first row of the list shown on each of AFrames frames.
std::vector<QStringList> RunList(TScrollSlot& AList, int ARows, int AFrames) {
  std::vector<QStringList> result;
  for (int frame = 0; frame < AFrames; ++frame) {
    QStringList rows = Numbered(ARows);
    ScrollRowList(rows, AList, kFirstTick + uint32_t(frame) * kFrameInterval);
    result.push_back(rows);
  }
  return result;
}

// For Ticker with Width 4 the expected windows hold five rows and wrap from "6" back to "1", while
// the Swing windows below hold four.
TEST(ListScrolling, TickerWindowsWrapFromTheLastRowToTheFirst) {
  TScrollSlot list = Slot("Ticker", 1, 4, -1);
  const auto frames = RunList(list, 6, 8);
  const std::vector<QStringList> expected = {{"1", "2", "3", "4", "5"}, {"2", "3", "4", "5", "6"},
                                             {"3", "4", "5", "6", "1"}, {"4", "5", "6", "1", "2"},
                                             {"5", "6", "1", "2", "3"}, {"6", "1", "2", "3", "4"},
                                             {"1", "2", "3", "4", "5"}, {"2", "3", "4", "5", "6"}};
  EXPECT_EQ(frames, expected);
}

// With MaxCycles 2 the list stops with "1" on top. A list no longer than its window is returned
// unchanged.
TEST(ListScrolling, TickerCountsCyclesAndLeavesShortListsAlone) {
  TScrollSlot list = Slot("Ticker", 1, 4, 2);
  const auto frames = RunList(list, 6, 10);
  EXPECT_EQ(list.Cycles, 2);
  EXPECT_EQ(frames[9].first(), "1");  // stopped after the first wrap
  TScrollSlot shortList = Slot("Ticker", 1, 4, -1);
  EXPECT_EQ(RunList(shortList, 4, 2)[1], Numbered(4));
}

// A window of 4 on 6 rows can start at rows 1 to 3 at most, so the swing goes 1, 2, 3 and turns
// back.
TEST(ListScrolling, SwingMovesTheWindowDownAndBack) {
  TScrollSlot list = Slot("Swing", 1, 4, -1);
  const auto frames = RunList(list, 6, 9);
  const std::vector<int> firstRows = {1, 2, 3, 2, 1, 2, 3, 2, 1};
  for (int frame = 0; frame < 9; ++frame) {
    EXPECT_EQ(frames[frame].size(), 4) << frame;
    EXPECT_EQ(frames[frame].first(), QString::number(firstRows[frame])) << frame;
  }
}

// The turn tick is set to the first frame so the delay counts from frame 0. Unlike the text rows,
// a list moves once the delay is exactly met. Turning the slot off leaves the rows alone and puts
// Position back at 1.
TEST(ListScrolling, DelayIsAtLeastTheDelayAndOffResetsThePosition) {
  TScrollSlot list = Slot("Ticker", 1, 4, -1, 200);
  list.TurnTick = kFirstTick;
  const auto frames = RunList(list, 6, 4);
  // Not due 100 ms after the turn, due at exactly 200 ms.
  EXPECT_EQ(frames[1].first(), "1");
  EXPECT_EQ(frames[2].first(), "1");
  EXPECT_EQ(frames[3].first(), "2");
  list.Enabled = false;
  QStringList rows = Numbered(6);
  ScrollRowList(rows, list, kFirstTick);
  EXPECT_EQ(rows, Numbered(6));
  EXPECT_EQ(list.Position, 1.0);
}

// The last start for four rows out of six is row 3, so the far-off position is clamped there in a
// single call.
TEST(ListScrolling, FarOffSwingPositionIsPulledBackAtOnce) {
  TScrollSlot list = Slot("Swing", 1, 4, -1);
  list.Position = 1e9;
  QStringList rows = Numbered(6);
  ScrollRowList(rows, list, kFirstTick);
  EXPECT_EQ(rows, (QStringList{"3", "4", "5", "6"}));
}

// Graphic positions are pixel offsets from 0. MaxCycles 10 is high enough that the cycle limit
// never stops these runs. Ticker wraps back to 0 after 90 of the 100 pixels, and Swing turns at 60
// = 100 - 40.
TEST(GraphicScrolling, StepsOfARowWiderThanItsWindow) {
  // 10 pixels a frame, a row of 100 pixels in a window of 40.
  const struct {
    const char* Style;
    std::vector<double> Positions;
    std::vector<int> Cycles;  // empty: not counted
    const char* Reason;
  } cases[] = {
      {"Ticker",
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 0},
       {0, 0, 0, 0, 0, 1, 1, 1, 1, 2},
       "wraps at the total width; a cycle when the end enters and one at the wrap"},
      {"Swing",
       {10, 20, 30, 40, 50, 60, 50, 40, 30, 20, 10, 0, 0, 10},
       {},
       "turns where the end meets the window, waits a frame at the start"},
  };
  for (const auto& c : cases) {
    TScrollSlot slot = Slot(c.Style, 10, -1, -1);
    slot.Position = 0;
    slot.MaxCycles = 10;
    std::vector<double> positions;
    std::vector<int> cycles;
    for (size_t frame = 0; frame < c.Positions.size(); ++frame) {
      StepGraphicScroll(slot, 100, 40, kFirstTick + uint32_t(frame) * kFrameInterval);
      positions.push_back(slot.Position);
      cycles.push_back(slot.Cycles);
    }
    EXPECT_EQ(positions, c.Positions) << c.Style << ": " << c.Reason;
    if (!c.Cycles.empty()) EXPECT_EQ(cycles, c.Cycles) << c.Style << ": " << c.Reason;
  }
}

// A row exactly as wide as its window does not step, and a MaxCycles of 0 stops the row before any
// step.
TEST(GraphicScrolling, RowInsideItsWindowOrStoppedDoesNotStep) {
  TScrollSlot slot = Slot("Ticker", 10, -1, -1);
  slot.Position = 0;
  StepGraphicScroll(slot, 40, 40, kFirstTick);
  EXPECT_EQ(slot.Position, 0);
  slot.MaxCycles = 0;
  StepGraphicScroll(slot, 100, 40, kFirstTick);
  EXPECT_EQ(slot.Position, 0);
}

}  // namespace
