/*
 * Tests TTextEffects inside a full TPixmoraClass engine, with the Format built-ins filling the
 * text, graphic and list scroll state during blocks. A frame runs BeginComposition and
 * ResetOffsetAndAlignmentValues, evaluates the row scripts with AdvanceRow between them, and then
 * applies the effects with that frame's tick. The platform tick source is pointed at the fixture's
 * own counter, so scrolling depends only on the frame count. That source is reset when the fixture
 * is destroyed.
 */
#include "render/texteffects.h"

#include <gtest/gtest.h>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 4;
constexpr uint32_t kFrameInterval = 100;
const QString kThirty = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");

// Pads to the full 20 columns; used for expected rows that the layout writes out to the display
// width.
QString Padded(const QString& AText) {
  return AText.leftJustified(kColumns, u' ');
}

// An engine on a 20 x 4 text display whose frames run the way the
// composition runs them: the row scripts of a text block are evaluated one
// after the other (a new row between them), then the text effects are applied
// with the frame's tick count. The clock advances 100 ms per frame.
class TextEffectsTest : public ::testing::Test {
 protected:
  // Script definitions are read before any built-in is evaluated. The tick source lambda reads
  // fTick through this.
  TextEffectsTest() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) {
    fEngine.ReadScriptDefinitions();
    pixmora::platform::SetTickCountSource([this] { return fTick; });
    Effects().ResetForScreen(kRows);
  }
  // Puts back the default source, so nothing later calls a lambda that points into a destroyed
  // fixture.
  ~TextEffectsTest() override { pixmora::platform::SetTickCountSource({}); }

  TTextEffects& Effects() { return fEngine.TextEffects(); }
  TScriptInterpreter& Interpreter() { return fEngine.Interpreter(); }

  // Each evaluation starts with error position 1 and uses the current tick as the block start.
  // ACheck is passed through, and only a checked run records the parameter error tested below.
  QString Eval(const QString& AText, bool ACheck = false) {
    Interpreter().ErrorPosition = 1;
    Interpreter().BlockStartTick = fTick;
    return fEngine.DecodeScript(AText, false, ACheck);
  }

  // Runs one block: header, text or graphic context with its set.
  QStringList Block(TRowEffectBlock ABlock, const QStringList& ARowScripts, bool ACheck = false) {
    Interpreter().HeaderContext = ABlock == rbHeader;
    Interpreter().TextContext = ABlock != rbGraphic;
    Interpreter().GfxContext = ABlock != rbText;
    Effects().BeginBlock(ABlock, kColumns, kRows);
    QStringList rows;
    for (qsizetype i = 0; i < ARowScripts.size(); ++i) {
      if (i > 0) Effects().AdvanceRow();
      rows.append(Eval(ARowScripts[i], ACheck));
    }
    return rows;
  }

  QStringList Frame(const QStringList& ARowScripts) {
    Effects().BeginComposition();
    Effects().ResetOffsetAndAlignmentValues(false);
    QStringList rows = Block(rbText, ARowScripts);
    Effects().ApplyTextEffects(rows, fTick, kColumns);
    fTick += kFrameInterval;
    return rows;
  }

  // fTick is declared before fEngine, so it is set before the engine is built.
  uint32_t fTick = 50000;
  TPixmoraClass fEngine;
};

// Parameters are given in this order: direction, style, speed, width, reset on change, delay and
// maximum cycles. Those left out become false, 0 and -1, and a horizontal scroll in a text block
// touches neither the graphic set nor its flag.
TEST_F(TextEffectsTest, ScrollBuiltinTakesAllParametersFromTheCall) {
  Block(rbText, {"%Format.Scroll(Horizontal, Swing, -0.5, 10, 1, 250, 3)",
                 "%Format.Scroll(Horizontal, Ticker, fast, 12)"});
  const TScrollSlot& first = Effects().TextSet().Scroll(0);
  EXPECT_TRUE(first.Enabled);
  EXPECT_EQ(first.Style, "Swing");
  EXPECT_EQ(first.Speed, -0.5);
  EXPECT_EQ(first.Width, 10);
  EXPECT_TRUE(first.ResetOnChange);
  EXPECT_EQ(first.Delay, 250);
  EXPECT_EQ(first.MaxCycles, 3);
  const TScrollSlot& second = Effects().TextSet().Scroll(1);
  EXPECT_EQ(second.Style, "Ticker");
  EXPECT_EQ(second.Speed, 1.0);  // unreadable speed
  EXPECT_EQ(second.Width, 12);
  EXPECT_FALSE(second.ResetOnChange);
  EXPECT_EQ(second.Delay, 0);
  EXPECT_EQ(second.MaxCycles, -1);
  EXPECT_FALSE(Effects().GfxScrollingUsed);
  EXPECT_FALSE(Effects().GraphicSet().Scroll(0).Enabled);
}

TEST_F(TextEffectsTest, TickerRowScrollsFrameByFrameThroughTheBuiltin) {
  const QStringList script = {"%Format.Scroll(Horizontal, Ticker, 1, -1)" + kThirty};
  for (int frame = 0; frame < 35; ++frame) {
    const QStringList rows = Frame(script);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (kThirty + kThirty).mid(frame % 30, kColumns)) << frame;
  }
}

// After three frames the row is at the third character. A frame with no call shows it whole and
// sets the position to 0, so the next two scrolling frames both show the start before it moves on.
TEST_F(TextEffectsTest, RowScrollsOnlyInFramesThatAskForIt) {
  const QStringList scrolling = {"%Format.Scroll(Horizontal, Ticker, 1, 20)" + kThirty};
  Frame(scrolling);
  Frame(scrolling);
  EXPECT_EQ(Frame(scrolling)[0], kThirty.mid(2, 20));
  // Without the call the row is shown whole and its position goes to 0 ...
  EXPECT_EQ(Frame({kThirty})[0], kThirty);
  EXPECT_EQ(Effects().TextSet().Scroll(0).Position, 0.0);
  // ... from where it starts again at the first character.
  EXPECT_EQ(Frame(scrolling)[0], kThirty.left(20));
  EXPECT_EQ(Frame(scrolling)[0], kThirty.left(20));
  EXPECT_EQ(Frame(scrolling)[0], kThirty.mid(1, 20));
}

// The changed 28-character row is shown whole once, even though it is wider than 20 columns. The
// rows kept for the change check are the unclipped text of the last frame.
TEST_F(TextEffectsTest, ResetOnChangeShowsAChangedRowUnscrolledOnceThenStartsAgain) {
  auto script = [](const QString& AText) {
    return QStringList{"%Format.Scroll(Horizontal, Ticker, 1, 20, 1)" + AText};
  };
  const QString other = QStringLiteral("abcdefghijklmnopqrstuvwxyz!?");
  EXPECT_EQ(Frame(script(kThirty))[0], kThirty.left(20));
  EXPECT_EQ(Frame(script(kThirty))[0], kThirty.mid(1, 20));
  EXPECT_EQ(Frame(script(kThirty))[0], kThirty.mid(2, 20));
  EXPECT_EQ(Frame(script(other))[0], other);  // unscrolled, whole
  EXPECT_EQ(Frame(script(other))[0], other.left(20));
  EXPECT_EQ(Frame(script(other))[0], other.mid(1, 20));
  // Without reset-on-change a new text goes on from where the old one was.
  const QStringList noReset = {"%Format.Scroll(Horizontal, Ticker, 1, 20)" + kThirty};
  EXPECT_EQ(Frame(noReset)[0], kThirty.mid(2, 20));
  EXPECT_EQ(Effects().PreviousTextRows().first(), kThirty);
}

// Width 2 shows three rows, and the list wraps from "4" to "1". The list scroll is kept outside
// the row sets and is not started from a graphic block.
TEST_F(TextEffectsTest, VerticalScrollingScrollsTheRowListInTextBlocksOnly) {
  const QStringList script = {"%Format.Scroll(Vertical, Ticker, 1, 2)1", "2", "3", "4"};
  EXPECT_EQ(Frame(script), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(Frame(script), (QStringList{"2", "3", "4"}));
  EXPECT_EQ(Frame(script), (QStringList{"3", "4", "1"}));
  // List scrolling stays on for the screen, also in frames that do not ask.
  EXPECT_EQ(Frame({"1", "2", "3", "4"}), (QStringList{"4", "1", "2"}));
  EXPECT_FALSE(Effects().TextSet().Scroll(0).Enabled);  // not a row effect

  Effects().ResetForScreen(kRows);
  Block(rbGraphic, {"%Format.Scroll(Vertical, Ticker, 1, 2)"});
  EXPECT_FALSE(Effects().ListScroll().Enabled);
  EXPECT_FALSE(Effects().GraphicSet().Scroll(0).Enabled);
}

// Row 1 is clipped to its scroll width of 50 while row 0 keeps the full 128. At speed 2 the offset
// reads 0, 2, 4 across the steps. A full refresh, a changed row under reset-on-change, and a row
// that does not scroll all read 0.
TEST_F(TextEffectsTest, GraphicRowScrollingStaysOnForTheScreen) {
  Block(rbGraphic, {"", "%Format.Scroll(Horizontal, Ticker, 2, 50)"});
  EXPECT_TRUE(Effects().GfxScrollingUsed);
  EXPECT_TRUE(Effects().GraphicEffectsUsed());
  TScrollSlot& slot = Effects().GraphicSet().Scroll(1);
  EXPECT_TRUE(slot.Enabled);
  EXPECT_EQ(slot.Position, 0.0);  // the graphic set starts at pixel 0

  Effects().BeginComposition();
  Effects().ResetOffsetAndAlignmentValues(false);
  EXPECT_TRUE(slot.Enabled);
  EXPECT_EQ(Effects().GraphicRowClipWidth(1, 128), 50);
  EXPECT_EQ(Effects().GraphicRowClipWidth(0, 128), 128);
  // The composition draws the row, asks its offset and steps it.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Effects().GraphicRowScrollOffset(1, false, false), 2 * frame);
    Effects().GraphicScrollStep(1, 80, 50, fTick + uint32_t(frame) * kFrameInterval);
  }
  EXPECT_EQ(Effects().GraphicRowScrollOffset(1, false, true), 0);  // full refresh: unshifted
  slot.ResetOnChange = true;
  EXPECT_EQ(Effects().GraphicRowScrollOffset(1, true, false), 0);
  EXPECT_EQ(Effects().GraphicRowScrollOffset(0, false, false), 0);

  // The next graphic block clears the used flag; the slot stays on.
  Block(rbGraphic, {""});
  EXPECT_FALSE(Effects().GfxScrollingUsed);
  EXPECT_TRUE(slot.Enabled);
}

// The right-aligned "Hello" gets 15 spaces. The -2 offset moves "ab" two columns left of the right
// edge and pads the row to 20. "Next" inherits the right alignment.
TEST_F(TextEffectsTest, OffsetsAndAlignmentAreRebuiltEveryFrame) {
  // Rows begun after the alignment inherit it.
  EXPECT_EQ(
      Frame({"%Format.AlignRight()Hello", "%Format.Offset(Horizontal, -2)ab", "Next"}),
      (QStringList{"               Hello", Padded("                ab"), "                Next"}));
  EXPECT_EQ(Effects().Context().CurrentAlignment, raRight);
  // Nothing asked this frame: no layout at all.
  EXPECT_EQ(Frame({"Hello", "ab"}), (QStringList{"Hello", "ab"}));
  EXPECT_FALSE(Effects().TextAlignmentUsed);
  EXPECT_FALSE(Effects().TextOffsetUsed);
}

TEST_F(TextEffectsTest, AlignmentBuiltinsSetRowAndBlockAlignment) {
  Block(rbText, {"%Format.AlignCenter()", "%Format.AlignLeft()", "%Format.AlignRight()"});
  EXPECT_EQ(Effects().TextSet().Alignment(0), raCentre);
  EXPECT_EQ(Effects().TextSet().Alignment(1), raLeft);
  EXPECT_EQ(Effects().TextSet().Alignment(2), raRight);
  EXPECT_TRUE(Effects().TextAlignmentUsed);
  EXPECT_FALSE(Effects().GfxAlignmentUsed);
  Block(rbGraphic, {"%Format.AlignCenter()"});
  EXPECT_EQ(Effects().GraphicSet().Alignment(0), raCentre);
  EXPECT_TRUE(Effects().GfxAlignmentUsed);
}

// Offset(Vertical, 2, 3) writes row index 2. A header writes only the text set, even though it
// raises both flags. A checked graphic block records one error that shows the raw and the
// evaluated direction, and leaves the offset at 0.
TEST_F(TextEffectsTest, OffsetBuiltinRowsFlagsAndErrors) {
  Block(rbText, {"%Format.Offset(Vertical, 2, 3)%Format.Offset(Horizontal, 7, 99)",
                 "%Format.Offset(Horizontal, -4)"});
  EXPECT_EQ(Effects().TextSet().YOffset(2), 2);
  EXPECT_EQ(Effects().TextSet().XOffset(0), 7);  // row 99 becomes row 1
  EXPECT_EQ(Effects().TextSet().XOffset(1), -4);
  EXPECT_TRUE(Effects().TextOffsetUsed);
  EXPECT_FALSE(Effects().GfxOffsetUsed);

  Effects().ResetOffsetAndAlignmentValues(false);
  Block(rbHeader, {"%Format.Offset(Horizontal, 1)"});
  EXPECT_TRUE(Effects().TextOffsetUsed);  // the header sets both flags
  EXPECT_TRUE(Effects().GfxOffsetUsed);
  EXPECT_EQ(Effects().TextSet().XOffset(0), 1);
  EXPECT_EQ(Effects().GraphicSet().XOffset(0), 0);

  Effects().ResetOffsetAndAlignmentValues(false);
  Interpreter().ScriptErrorList.clear();
  Block(rbGraphic, {"%Format.Offset( Diag%Str.Trim(onal) , 5)"}, true);
  EXPECT_TRUE(Effects().GfxOffsetUsed);  // set whatever the direction
  EXPECT_EQ(Effects().GraphicSet().XOffset(0), 0);
  ASSERT_EQ(Interpreter().ScriptErrorList.size(), 1);
  EXPECT_TRUE(Interpreter().ScriptErrorList[0].endsWith(
      "Parameter not allowed (Diag%Str.Trim(onal) -> Diagonal)"))
      << Interpreter().ScriptErrorList[0].toStdString();
  // Outside a check an unknown direction is silent.
  Block(rbGraphic, {"%Format.Offset(Diagonal, 5)"});
  EXPECT_EQ(Interpreter().ScriptErrorList.size(), 1);
}

// The overlay X counts from 0: at 18 "Hello" replaces "bc" and is cut at column 20, and empty
// coordinates put "X" at the very start.
TEST_F(TextEffectsTest, OverlayBuiltinWritesAfterTheLayout) {
  const QStringList rows =
      Frame({"%Format.AlignRight()abc%Format.Overlay(18, 0, Hello)%Format.Overlay(, , X)"});
  EXPECT_EQ(rows, (QStringList{"X                aHe"}));
  EXPECT_EQ(Frame({"abc"}), (QStringList{"abc"}));  // entries last one frame
}

// Text slots start at position 1 with a tiny speed and no cycles. Graphic slots start at pixel 0
// with speed 1 and endless cycles. The list width takes the row count passed to ResetForScreen.
TEST_F(TextEffectsTest, ResetForScreenRestoresTheInitialValues) {
  Block(rbText, {"%Format.Scroll(Horizontal, Swing, 3, 5, 1, 10, 2)"
                 "%Format.Scroll(Vertical, Swing, 2, 7)%Format.AlignRight()"});
  Effects().TextSet().Scroll(0).Position = 9;
  Effects().PreviousTextRows().append("x");
  Effects().ResetForScreen(kRows);
  const TScrollSlot& text = Effects().TextSet().Scroll(0);
  EXPECT_FALSE(text.Enabled);
  EXPECT_EQ(text.Position, 1.0);
  EXPECT_EQ(text.Speed, 0.0001);
  EXPECT_EQ(text.Width, -1);
  EXPECT_EQ(text.MaxCycles, 0);
  EXPECT_TRUE(text.Style.isEmpty());
  const TScrollSlot& gfx = Effects().GraphicSet().Scroll(79);
  EXPECT_EQ(gfx.Position, 0.0);
  EXPECT_EQ(gfx.Speed, 1.0);
  EXPECT_EQ(gfx.MaxCycles, -1);
  const TScrollSlot& list = Effects().ListScroll();
  EXPECT_FALSE(list.Enabled);
  EXPECT_TRUE(list.Style.isEmpty());
  EXPECT_EQ(list.Width, kRows);
  EXPECT_EQ(list.Position, 1.0);
  EXPECT_EQ(list.MaxCycles, -1);
  EXPECT_EQ(Effects().TextSet().Alignment(0), raLeft);
  EXPECT_TRUE(Effects().PreviousTextRows().isEmpty());
}

// AdvanceRow succeeds up to RowEffectRowCount, then returns false and holds the row at the limit.
// Only rows begun after the alignment is set inherit it, so index 0 stays left-aligned.
TEST_F(TextEffectsTest, NewRowsInheritTheAlignmentUpToTheRowLimit) {
  Effects().BeginBlock(rbText, kColumns, kRows);
  Effects().Context().CurrentAlignment = raCentre;
  for (int row = 2; row <= RowEffectRowCount; ++row) ASSERT_TRUE(Effects().AdvanceRow());
  EXPECT_FALSE(Effects().AdvanceRow());
  EXPECT_EQ(Effects().Context().CurrentRow, RowEffectRowCount);
  EXPECT_EQ(Effects().TextSet().Alignment(RowEffectRowCount - 1), raCentre);
  EXPECT_EQ(Effects().TextSet().Alignment(0), raLeft);
}

}  // namespace
