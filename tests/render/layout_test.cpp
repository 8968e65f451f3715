// Word wrap and bars: the line breaking and the bar cells as tables, then the
// built-ins in text and graphic blocks of in-process displays.
#include <gtest/gtest.h>

#include <set>

#include "render/bars.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/graphicsdrawing.h"
#include "render/roweffectset.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "render/wordwrap.h"
#include "shell/offlinerenderer.h"

namespace {

// Marker that the wrap output puts between its lines; the expected strings put each produced line
// in single quotes and join the lines with it.
const QString NL = QStringLiteral("%Common.CreateNewLine()");

// Each case gets a fresh wrap whose Measure counts one unit per character, so Width is a column
// count. For example, "aaa bbb ccc" at width 7 keeps "aaa bbb" (7 units) on one line and moves
// "ccc" to the next.
TEST(WordWrap, LinesBreakAtWordsAndShortenWhatDoesNotFit) {
  struct TCase {
    const char* Name;
    const char* Text;
    int32_t Width;
    int32_t MaxLines;
    const char* Ellipsis;
    QString Expected;
  };
  // For a word that alone is too wide, the line is cut so that the kept part plus the ellipsis
  // fills the width: 2 letters + "..." = 5. When the ellipsis itself is wider, it is cut to the
  // width ("..", width 2). An apostrophe cannot sit inside a quoted piece, so it is written as a
  // built-in call between two quoted pieces.
  const TCase cases[] = {
      {"three words, width 7", "aaa bbb ccc", 7, 255, "...", "'aaa bbb'" + NL + "'ccc'"},
      {"exact fit", "aaa bbb", 7, 255, "...", "'aaa bbb'"},
      {"one over", "aaa bbbb", 7, 255, "...", "'aaa'" + NL + "'bbbb'"},
      {"long word alone", "abcdefghijkl", 5, 255, "...", "'ab...'"},
      {"long word between words", "a abcdefghijkl b", 5, 255, "...",
       "'a'" + NL + "'ab...'" + NL + "'b'"},
      {"long first word", "abcdefghijkl b", 5, 255, "...", "'ab...'" + NL + "'b'"},
      {"ellipsis wider than the width", "abcdefgh", 2, 255, "...", "'..'"},
      // The shortened line ends its wrap with a new line like every other.
      {"maximum lines", "aaa bbb ccc ddd eee fff", 7, 1, "...",
       "'aaa bbb'" + NL + "'ccc ...'" + NL},
      {"quotes", "it's", 10, 255, "...", "'it'%Convert.ToChar(39)'s'"},
      {"paragraphs", "ab\r\ncd", 10, 255, "...", "'ab'" + NL + "'cd'"},
      {"trimmed", "  ab  ", 10, 255, "~", "'ab'"},
  };
  // A new wrap and row set for every case keeps offsets and line counts from carrying over between
  // cases.
  for (const TCase& c : cases) {
    TWordWrap wrap;
    wrap.Width = c.Width;
    wrap.MaxLines = c.MaxLines;
    wrap.Ellipsis = QString::fromLatin1(c.Ellipsis);
    wrap.Measure = [](const QString& ALine) { return int64_t(ALine.size()); };
    // Generate also reads the offsets already on these rows; the narrowed case further down relies
    // on that.
    TRowEffectSet rows;
    EXPECT_EQ(wrap.Generate(QString::fromLatin1(c.Text), rows).toStdString(),
              c.Expected.toStdString())
        << c.Name;
  }
}

// FirstRow counts from 1: FirstRow 2 starts the indent at index 1, so index 0 keeps offset 0 while
// indices 1 and 2 get the indent of 2.
TEST(WordWrap, TheIndentMovesEveryRowProduced) {
  TWordWrap wrap;
  wrap.Width = 7;
  wrap.Indent = 2;
  wrap.FirstRow = 2;
  wrap.Measure = [](const QString& ALine) { return int64_t(ALine.size()); };
  TRowEffectSet rows;
  wrap.Generate("aaa bbb ccc", rows);
  EXPECT_EQ(rows.XOffset(0), 0);
  EXPECT_EQ(rows.XOffset(1), 2);
  EXPECT_EQ(rows.XOffset(2), 2);
  // The offset already on a row narrows the line written there.
  TRowEffectSet narrowed;
  // Three columns already taken on row index 0 leave 7 - 3 = 4, so "aaa bbb" (7) no longer fits
  // and breaks after "aaa".
  narrowed.XOffset(0) = 3;
  wrap.Indent = 0;
  wrap.FirstRow = 1;
  EXPECT_EQ(wrap.Generate("aaa bbb", narrowed), "'aaa'" + NL + "'bbb'");
}

// Each cell is 5 pixels wide, and every expected character is taken from the table "01234567". For
// example, 50 of 100 over 10 cells fills five whole cells, and 55 fills 5.5 cells, where the half
// cell's 2.5 pixels round down to 2.
TEST(Bars, TextCellsFollowTheValue) {
  struct TCase {
    int32_t Length;
    double Maximum;
    double Value;
    const char* Expected;
  };
  const TCase cases[] = {
      {10, 100, 50, "4444410007"},  // half: five full cells, then the empty steps
      {10, 100, 100, "4444444444"},
      {10, 100, 0, "1000000007"},
      {10, 100, 55, "4444430007"},  // half a cell of 5 pixels: 2.5 rounds to 2
      {10, 100, 95, "4444444445"},  // the right end shows what is missing
      {1, 10, 5, "5"},              // a bar of one cell is its right end
  };
  // The value is streamed on failure because it is the only field that differs in most cases.
  for (const TCase& c : cases)
    EXPECT_EQ(TextBarCells(c.Length, c.Maximum, c.Value, 5, "01234567").toStdString(), c.Expected)
        << c.Value;
}

// Builds a renderer on a display spec. Block then puts the interpreter and row effects into a text
// or graphic block, so that built-ins evaluated with Eval act as inside that block.
class LayoutBuiltins : public ::testing::Test {
 protected:
  void Open(const char* ASpec) {
    TVirtualDisplayGeometry geometry;
    QString error;
    ASSERT_TRUE(TVirtualDisplayGeometry::Parse(ASpec, geometry, error));
    fRenderer = std::make_unique<TOfflineRenderer>(QStringLiteral(PIXMORA_APP_DIR), geometry);
  }
  TPixmoraClass& Engine() { return fRenderer->Engine(); }
  // The contexts must be set before BeginBlock so that the built-ins see the right kind of block.
  // The composition's row goes back to 1 on every call, so each Block in a test starts on the
  // first row again.
  void Block(bool AText) {
    TScriptInterpreter& interpreter = Engine().Interpreter();
    interpreter.HeaderContext = false;
    interpreter.TextContext = AText;
    interpreter.GfxContext = !AText;
    const TOutputDevice& device = Engine().OutputDevice();
    // The block size is the text or graphic resolution that matches the context. With "text:20x4"
    // this is the 20 columns that WordWrap falls back to when it is given no width.
    Engine().RowEffects().BeginBlock(
        false, AText, !AText,
        int32_t(AText ? device.TextModeResolution().Width : device.GraphicModeResolution().Width),
        int32_t(AText ? device.TextModeResolution().Height
                      : device.GraphicModeResolution().Height));
    Engine().Composition().Block.CurrentRow = 1;
  }
  QString Eval(const QString& AText) { return Engine().DecodeScript(AText, false, false); }
  // Builds an expected bar from a string of digits, each digit naming the custom character of that
  // index; only digits are passed.
  QString Custom(const QString& AEntries) {
    QString text;
    for (QChar c : AEntries) text += Engine().CustomCharacters().CharacterOf(c.digitValue());
    return text;
  }
  std::unique_ptr<TOfflineRenderer> fRenderer;
};

// Two wrapped lines come back joined by CRLF and leave the text effects on row 2. With width 5 and
// '~' as the ellipsis, the long word keeps 4 letters plus '~'.
TEST_F(LayoutBuiltins, WordWrapWritesRowsInTextBlocks) {
  Open("text:20x4,cell:5x8,chars:8");
  Block(true);
  EXPECT_EQ(Eval("%Format.WordWrap('aaa bbb ccc', 7)"), "aaa bbb\r\nccc");
  EXPECT_EQ(Engine().TextEffects().Context().CurrentRow, 2);
  Block(true);
  // Without a width the block's 20 columns count; "'" survives.
  EXPECT_EQ(Eval("%Format.WordWrap('it'%Convert.ToChar(39)'s one short line')"),
            "it's one short line");
  Block(true);
  EXPECT_EQ(Eval("%Format.WordWrap('abcdefghijkl', 5, 0, '~')"), "abcd~");
  EXPECT_TRUE(Engine().TextEffects().TextOffsetUsed);
}

// The width is exactly two three-letter words plus a space in pixels, taking "bbb" to be as wide
// as "aaa". "aaa bbb" therefore just fits and "ccc" wraps, as in the 7-column text case.
TEST_F(LayoutBuiltins, WordWrapMeasuresPixelsInGraphicBlocks) {
  Open("gfx:128x64");
  Block(false);
  const int word = Eval("%Gfx.TextWidth(aaa)").toInt();
  const int space = Eval("%Gfx.TextWidth(' ')").toInt();
  ASSERT_GT(word, 0);
  const QString wrapped = Eval(QStringLiteral("%Format.WordWrap('aaa bbb ccc', ") +
                               QString::number(2 * word + space) + ")");
  EXPECT_EQ(wrapped, "aaa bbb\r\nccc");
}

// Given characters go in the order empty, left end, full, right end: a full bar is all '#' and an
// empty one is '[', two spaces and ']'.
TEST_F(LayoutBuiltins, TextBarsUseCustomCharactersOrTheGivenOnes) {
  Open("text:20x4,cell:5x8,chars:8");
  Block(true);
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 10, 0, 100, 50, 8)"), Custom("4444410007"));
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 4, 0, 100, 100, 4, ' ', '[', '#', ']')"), "####");
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 4, 0, 100, 0, 4, ' ', '[', '#', ']')"), "[  ]");
  // Characters left out show the custom character of their own index.
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 4, 0, 100, 0, 4, ' ')"),
            Custom("1") + "  " + Custom("3"));
  // Values past the range are held at its ends; a range that is not above
  // its minimum becomes one wide.
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 4, 0, 100, 500, 4, ' ', '[', '#', ']')"), "####");
  // With minimum and maximum both 5, value 5 draws a full bar.
  EXPECT_EQ(Eval("%Format.Bar(Horizontal, 4, 5, 5, 5, 4, ' ', '[', '#', ']')"), "####");
  // A length that is not a number, a zero length, an oversized length and an unknown direction
  // each make the built-in return an empty string.
  for (const char* invalid :
       {"%Format.Bar(Horizontal, x, 0, 100, 50)", "%Format.Bar(Horizontal, 0, 0, 100, 50)",
        "%Format.Bar(Horizontal, 99999, 0, 100, 50)", "%Format.Bar(Sideways, 4, 0, 100, 50)"})
    EXPECT_EQ(Eval(invalid), "") << invalid;
}

// A vertical text bar returns nothing in line and is written through overlays instead. The row's X
// offset of 3 puts its column at index 3, and ApplyOverlays builds the rows at 20 columns.
TEST_F(LayoutBuiltins, VerticalTextBarsStandOnTheirRowThroughOverlays) {
  Open("text:20x4,cell:5x8,chars:8");
  Block(true);
  Engine().TextEffects().TextSet().XOffset(0) = 3;
  EXPECT_EQ(Eval("%Format.Bar(Vertical, 3, 0, 100, 100, 4, ' ', '_', '#', '^')"), "");
  QStringList rows;
  Engine().TextEffects().ApplyOverlays(rows, 20);
  EXPECT_EQ(rows, QStringList({"   #", "   #", "   #"}));
  // The first bar's overlay entries are cleared so the second bar does not draw over them.
  Engine().TextEffects().OverlayEntries().clear();
  Eval("%Format.Bar(Vertical, 3, 0, 100, 0, 4, ' ', '_', '#', '^')");
  rows.clear();
  Engine().TextEffects().ApplyOverlays(rows, 20);
  EXPECT_EQ(rows, QStringList({"   ^", "    ", "   _"}));  // the start at the bottom
}

TEST_F(LayoutBuiltins, GraphicBarsFrameAndFill) {
  Open("gfx:128x64");
  Block(false);
  TDisplayBuffer& buffer = Engine().DisplayBuffer();
  // Only the low 24 bits of a pixel count as lit, so other bits stored in the pixel are ignored.
  auto lit = [&](int x, int y) { return (PixelValue(*buffer.GetRawPixel(x, y)) & 0xFFFFFF) != 0; };
  Eval("%Format.Bar(Horizontal, 100, 10, 0, 100, 50, 1, 1, 0, 0)");
  // The scan goes two pixels past the frame in both directions, to prove nothing is drawn outside
  // it.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 102; ++x) {
      // The frame is the one-pixel outline of the 100 x 10 bar; at 50 of 100 the fill covers x
      // 2..50 and y 2..7 inside it.
      const bool frame = x <= 99 && y <= 9 && (x == 0 || x == 99 || y == 0 || y == 9);
      const bool fill = x >= 2 && x <= 50 && y >= 2 && y <= 7;
      ASSERT_EQ(lit(x, y), frame || fill) << x << "," << y;
    }
  // The whole bar is reported as one refresh area with its corners at 0,0 and 99,9.
  const TDisplayAreaTable& areas = Engine().Refresh().RefreshAreas();
  ASSERT_EQ(areas.Count(), 1);
  EXPECT_EQ(areas.At(0), (TDisplayBufferArea{0, 0, 99, 9}));
  EXPECT_EQ(Engine().Graphics().Pen.Width, 1);  // the pen comes back as it was

  // Clearing between draws makes each following check see only the bar just drawn.
  buffer.Clear(false);
  // Vertical from the bottom; at the minimum only the frame is drawn.
  Eval("%Format.Bar(Vertical, 10, 20, 0, 10, 10, 1, 0, 0, 0)");
  // A full vertical bar of 10 x 20 lights pixels near both its top and its bottom at x 5.
  EXPECT_TRUE(lit(5, 1) && lit(5, 18));
  buffer.Clear(false);
  Eval("%Format.Bar(Vertical, 10, 20, 0, 10, 0, 1, 0, 0, 0)");
  // At value 0 the left edge of the frame is lit while the inside near the bottom stays dark.
  EXPECT_TRUE(lit(0, 5) && !lit(5, 18));
  buffer.Clear(false);
  // A padding that is not a number makes the built-in draw nothing at all, not even the frame.
  Eval("%Format.Bar(Horizontal, 10, 20, 0, 10, 5, 1, x, 0, 0)");  // padding not a number
  EXPECT_FALSE(lit(0, 0));
}

}  // namespace
