// The editor's colouring: script snippets against the classes and styles the
// colouring gives their characters.
#include "ui/syntaxcoloring.h"

#include <gtest/gtest.h>

#include "config/configsyntaxhighlighting.h"
#include "script/scriptparser.h"

namespace {

// One snippet with the device capabilities it is coloured for. Expected needs exactly one letter
// per character of Text, because the test compares it with a string built from one letter per
// returned property.
struct TColoringCase {
  const char* Name;
  QString Text;
  TOutputDeviceCapabilities Capabilities;
  // One letter per character: n no-script area, p plain, s string (any part),
  // c comment, k call, b bracket, r brace, g segment keyword.
  QString Expected;
};

// Reads a coloured character back as a letter. The tag tests come first, so string, comment and
// segment characters are recognised by their tag whatever colour they carry. Calls, brackets and
// braces are told apart only by foreground colour, and plain is a full match against Plain for the
// property's own Tag2. Anything else gives '?', which matches no expected letter, so the case
// fails.
QChar Letter(const TCharProperty& AProperty, const TSyntaxColoring& AColoring,
             const TConfigSyntaxHighlighting& AStyles) {
  const auto colour = [](const TConfigSyntaxHighlightingItem* AItem) {
    return TSyntaxColoring::ColorFromWord(AItem->ForeColor());
  };
  if (AProperty.Tag == ckSegmentDelimiter) return u'g';
  if (AProperty.Tag >= ckStringBeginDelimiter && AProperty.Tag <= ckStringEndDelimiter) return u's';
  if (AProperty.Tag >= ckCommentBeginDelimiter && AProperty.Tag <= ckCommentEndDelimiter)
    return u'c';
  // This is a comparison of the whole property with the resolved no-script style. It runs before
  // the colour tests, so a no-script character is never read as a call or bracket just because its
  // colour matches.
  if (AProperty == AColoring.Resolve(AStyles.NoScriptArea(), false, 0, ckUnspecified)) return u'n';
  if (AProperty.Color == colour(AStyles.Command())) return u'k';
  if (AProperty.Color == colour(AStyles.Parenthesis())) return u'b';
  if (AProperty.Color == colour(AStyles.BraceParenthesis())) return u'r';
  if (AProperty == AColoring.Plain(AProperty.Tag2)) return u'p';
  return u'?';
}

// Most cases allow both modes; only the graphic-block case narrows this to text mode.
constexpr TOutputDeviceCapabilities Both = dcTextMode | dcGraphicMode;

}  // namespace

TEST(SyntaxColoring, SnippetsGetTheClassesOfTheLanguage) {
  TConfigSyntaxHighlighting styles;
  styles.CreateItems();
  styles.SetDefaults();
  // Brackets and braces share red by default; tell them apart here.
  styles.BraceParenthesis()->SetForeColor(0x00FF00);
  TScriptParser parser;
  const TSyntaxColoring coloring(parser, styles);
  // Worked split of the first case, 30 characters in all. "#TextMode" gives 9 g, "%A.B" gives 4 k,
  // "(" gives b, "'x'" gives 3 s, ")" gives b and "#EndTextMode" gives 12 g.
  const std::vector<TColoringCase> cases = {
      {"call with string", "#TextMode%A.B('x')#EndTextMode", Both,
       "gggggggggkkkkbsssbgggggggggggg"},
      {"comment runs to the closing delimiter", "#Header/x/a#EndHeader", Both,
       "gggggggcccpgggggggggg"},
      {"open comment runs to the area end", "#Header°xa#EndHeader", Both, "gggggggcccgggggggggg"},
      {"open string stays plain", "#Header'ab#EndHeader", Both, "gggggggpppgggggggggg"},
      {"percent before bracket is no call", "#Header%(#EndHeader", Both, "gggggggpbgggggggggg"},
      {"outside blocks is no script", "ab#Header#EndHeader", Both, "nnggggggggggggggggg"},
      {"graphic block without graphic mode", "#GfxMode%A()#EndGfxMode", dcTextMode,
       "nnnnnnnnnnnnnnnnnnnnnnn"},
      {"code without end stays uncoloured", "#Code%A()", Both, "nnnnnnnnn"},
      {"second text block is not coloured", "#TextMode#EndTextMode#TextMode(#EndTextMode", Both,
       "gggggggggggggggggggggnnnnnnnnnnnnnnnnnnnnnn"},
      {"every code block is coloured", "#Code{#EndCode#Code(#EndCode", Both,
       "gggggrgggggggggggggbgggggggg"},
  };
  for (const TColoringCase& c : cases) {
    // A property vector of the wrong length also fails here, since the letters string then differs
    // in length from Expected.
    const std::vector<TCharProperty> properties = coloring.Colour(c.Text, true, c.Capabilities);
    QString letters;
    for (const TCharProperty& property : properties) letters += Letter(property, coloring, styles);
    EXPECT_EQ(letters, c.Expected) << c.Name;
  }
}

// The cursor is a gap index, so cursor 12 lies between text[11] and text[12]. MarkPartners returns
// the positions of the character next to the cursor and its partner, and sets ForceStyle on both
// in the given properties.
TEST(SyntaxColoring, PartnersOfTheCharacterAtTheCursorAreMarked) {
  TConfigSyntaxHighlighting styles;
  styles.CreateItems();
  styles.SetDefaults();
  TScriptParser parser;
  const TSyntaxColoring coloring(parser, styles);
  // Positions are "#TextMode" 0–8, '%' 9, 'A' 10, '(' 11, quote 12, 'x' 13, '(' 14, quote 15, ')'
  // 16. The '(' at 14 lies inside the string.
  const QString text = QStringLiteral("#TextMode%A('x(')#EndTextMode");
  struct TMarkCase {
    int Cursor;
    std::vector<int> Marked;
  };
  for (const TMarkCase& c : std::vector<TMarkCase>{
           {12, {11, 16}},  // after "(": its ")" (the one in the string does not count)
           {13, {12, 15}},  // after the opening quote: the closing one
           {16, {11, 16}},  // before ")": backwards to "("
           {9, {}},         // before "%": nothing
       }) {
    // Colouring runs afresh for each case, because MarkPartners writes ForceStyle into the vector.
    // Marks from an earlier cursor would otherwise still be set.
    std::vector<TCharProperty> properties = coloring.Colour(text, true, dcTextMode);
    EXPECT_EQ(coloring.MarkPartners(text, c.Cursor, properties), c.Marked) << c.Cursor;
    for (const int position : c.Marked) EXPECT_TRUE(properties[size_t(position)].ForceStyle);
  }
}

TEST(SyntaxColoring, BlockModeAtTheCursor) {
  const QString text =
      QStringLiteral("#Header\nA\n#EndHeader\n#TextMode\nB\n#EndTextMode\n#GfxMode\nC");
  // The last block has no closing keyword, yet a position inside it still reports that block's
  // mode.
  EXPECT_EQ(TSyntaxColoring::BlockModeAt(text, int(text.indexOf(u'A'))), ebmHeader);
  EXPECT_EQ(TSyntaxColoring::BlockModeAt(text, int(text.indexOf(u'B'))), ebmTextMode);
  EXPECT_EQ(TSyntaxColoring::BlockModeAt(text, int(text.indexOf(u'C'))), ebmGfxMode);
}
