/*
 * Checks how row layout and overlay entries place text on a 20-column display. The layout tests
 * reset a TRowEffectSet and set alignment and X/Y offsets for chosen rows. They then run
 * ApplyRowLayout over a QStringList and compare the result with space-padded rows. The overlay
 * tests build entries with MakeOverlayEntry (column, row, text) and pass them to
 * ApplyOverlayEntries with the same width.
 */
#include "render/textlayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Display width for every case, so each expected layout row is exactly 20 characters long.
constexpr int kColumns = 20;

// Expected rows are right-padded to the display width, because the layout returns full-width rows
// rather than the bare text.
QString Padded(const QString& AText) {
  return AText.leftJustified(kColumns, u' ');
}

// With 5 characters on 20 columns, 15 columns are spare: right alignment puts all 15 in front, and
// centre puts 8 in front and 7 behind. The offset is then added, so centre with offset 8 starts at
// column 17 and keeps only "Hell".
TEST(TextLayout, AlignmentAndHorizontalOffsetPlaceTheRow) {
  struct {
    int32_t Alignment;
    int32_t XOffset;
    const char* Expected;
  } cases[] = {
      {raLeft, 0, "Hello               "},
      {raRight, 0, "               Hello"},   // columns 16..20
      {raCentre, 0, "        Hello       "},  // columns 9..13
      {raLeft, 3, "   Hello            "},
      {raRight, -2, "             Hello  "},
      {raLeft, 18, "                  He"},  // cut at the display's edge
      {raLeft, -2, "llo                 "},  // cut at its start
      {raLeft, 25, "                    "},  // nothing left to write
      {raCentre, 8, "                Hell"},
  };
  for (const auto& c : cases) {
    TRowEffectSet set;
    // Each case starts from a freshly reset set, so only row 0's alignment and offset differ
    // between cases.
    set.ResetForScreen(false);
    set.Alignment(0) = c.Alignment;
    set.XOffset(0) = c.XOffset;
    QStringList rows = {QStringLiteral("Hello")};
    ApplyRowLayout(rows, set, kColumns);
    // Guards the indexing below and names the case in the failure message.
    ASSERT_EQ(rows.size(), 1) << c.Expected;
    EXPECT_EQ(rows[0].toStdString(), c.Expected) << c.Alignment << " " << c.XOffset;
  }
}

// Y offsets move a row and every row after it, and a row that lands on an occupied line overwrites
// it from its X position. In the fourth case, "BB" moves up two lines and right two columns,
// giving "AABBAA".
TEST(TextLayout, OffsetsMoveRowsAndLaterRowsWin) {
  struct TOffset {
    int Row, Y, X;
  };
  const struct {
    std::vector<TOffset> Offsets;
    QStringList Rows;
    QStringList Expected;
    const char* Reason;
  } cases[] = {
      {{{0, 1, 0}}, {"A", "B", "C"}, {"", "A", "B", "C"}, "an offset moves the rows after it too"},
      {{{0, -1, 0}}, {"A", "B"}, {"B"}, "a row moved above the first line is dropped"},
      {{{1, MaxRowOffset, 0}, {2, MaxRowOffset, 0}},
       {"A", "B", "C"},
       {"A"},
       "rows moved past the last block row are dropped"},
      {{{2, -2, 2}}, {"AAAAAA", "", "BB"}, {"AABBAA"}, "a later row overwrites an earlier one"},
      {{}, {"", "X"}, {"", "X"}, "an empty row in front still leaves a blank row"},
  };
  for (const auto& c : cases) {
    TRowEffectSet set;
    set.ResetForScreen(false);
    // Rows without an entry keep the values the reset gave them.
    for (const TOffset& o : c.Offsets) {
      set.YOffset(o.Row) = o.Y;
      set.XOffset(o.Row) = o.X;
    }
    QStringList rows = c.Rows;
    ApplyRowLayout(rows, set, kColumns);
    QStringList expected;
    for (const QString& row : c.Expected) expected << Padded(row);
    EXPECT_EQ(rows, expected) << c.Reason;
  }
}

// Row 1 moved down by RowEffectRowCount - 2 lands on index RowEffectRowCount - 1, the last line
// that exists. The list therefore grows to exactly that many rows rather than dropping "B".
TEST(TextLayout, ARowMayLandOnTheLastRowThereIs) {
  TRowEffectSet set;
  set.ResetForScreen(false);
  set.YOffset(1) = RowEffectRowCount - 2;
  QStringList rows = {"A", "B"};
  ApplyRowLayout(rows, set, kColumns);
  ASSERT_EQ(rows.size(), RowEffectRowCount);
  EXPECT_EQ(rows.first(), Padded("A"));
  EXPECT_EQ(rows.last(), Padded("B"));
}

// Row 0 is filled with spaces up to column 18 before "He" is written, and "ab" replaces "23" in
// place. The new row 2 gets one space before "xyz", while the replaced row 1 is not padded to the
// display width.
TEST(Overlays, EntriesWriteIntoTheRowsAsFarAsTheDisplayReaches) {
  QStringList rows = {QStringLiteral("0123456789")};
  const QStringList entries = {
      MakeOverlayEntry("18", "0", "Hello"),  // only "He" fits
      MakeOverlayEntry("2", "0", "ab"),
      MakeOverlayEntry("1", "2", "xyz"),                            // missing rows are added
      MakeOverlayEntry("0", "1", QString::fromUtf16(u"a\u00A7b")),  // "§" in the text stays
  };
  ApplyOverlayEntries(rows, entries, kColumns);
  EXPECT_EQ(rows, (QStringList{"01ab456789        He", QString::fromUtf16(u"a\u00A7b"), " xyz"}));
}

// Negative or unreadable coordinates, row 80 and an entry with no separators are all ignored.
// Column 40 lies beyond the 20 columns, so only the padding of row 0 remains.
TEST(Overlays, NegativeUnreadableAndFarRowsAreSkipped) {
  QStringList rows = {QStringLiteral("abc")};
  const QStringList entries = {MakeOverlayEntry("-1", "0", "X"), MakeOverlayEntry("0", "-1", "X"),
                               MakeOverlayEntry("zz", "0", "X"), MakeOverlayEntry("0", "80", "X"),
                               MakeOverlayEntry("40", "0", "X"), QStringLiteral("no separators")};
  ApplyOverlayEntries(rows, entries, kColumns);
  EXPECT_EQ(rows, (QStringList{Padded("abc")}));  // the far column only pads
}

}  // namespace
