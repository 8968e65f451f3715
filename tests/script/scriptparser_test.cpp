#include "script/scriptparser.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

const TScriptParser& Parser() {
  static TScriptParser parser;
  return parser;
}

struct SearchCase {
  const char16_t* Text;
  QChar Char;
  uint32_t Offset;
  int Expected;
};

TEST(ScriptParser, SearchCharExSkipsStringsCommentsAndBrackets) {
  const SearchCase cases[] = {
      {u"a(b)c)d", u')', 0, 6},  // the bracket pair is skipped
      {u"'x)' )", u')', 0, 6},   // inside a string nothing counts
      {u"/)/)", u')', 0, 4},     // nor inside a comment
      {u"\u00B0)\u00B0)", u')', 0, 4},
      {u"/)", u')', 0, 2},          // an open comment skips nothing
      {u"a)b)", u')', 2, 4},        // the offset passes characters
      {u"(", u'(', 0, 1},           // the wanted bracket itself is found at depth zero
      {u"{a,b},c", u',', 0, 6},     // braces count too
      {u"a))),", u',', 0, 5},       // surplus ")" is ignored
      {u"'it''s', x", u',', 0, 8},  // a doubled quote keeps the string whole
      {u"abc", u',', 0, -1},
      {u"", u',', 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parser().SearchCharEx(c.Char, QStringView(c.Text), c.Offset, false), c.Expected)
        << QString::fromUtf16(c.Text).toStdString();
}

TEST(ScriptParser, SearchCharExReversedCountsClosingBracketsFirst) {
  // "f(a),x" reversed character by character.
  EXPECT_EQ(Parser().SearchCharEx(u',', u"x,)a(f", 0, true), 2);
  EXPECT_EQ(Parser().SearchCharEx(u',', u")a,(f,", 0, true), 6);
}

TEST(ScriptParser, SearchCharFallsBackToFirstOccurrenceOrLength) {
  const SearchCase cases[] = {
      {u"a,(b,c)", u',', 0, 2},
      {u"(a,b", u',', 0, 3},  // no comma at depth zero: the first one
                              // anywhere
      {u"abc", u',', 0, 3},   // none at all: the length
      {u"'a,b',c", u',', 0, 6},
      {u"%f(a b) c", u' ', 0, 8},
      {u"", u',', 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parser().SearchChar(c.Char, QStringView(c.Text)), c.Expected)
        << QString::fromUtf16(c.Text).toStdString();
}

TEST(ScriptParser, SearchCharAtDepthZeroHasNoFallback) {
  const SearchCase cases[] = {
      {u"a,(b,c)", u',', 0, 2},
      {u"(a,b", u',', 0, 0},
      {u"%f(a,b)", u',', 0, 0},
      {u"%f(a,b),c", u',', 0, 8},
      {u"'a,b',c", u',', 0, 6},
      {u"':-)',1,2", u',', 0, 6},  // brackets inside a string are text
      {u"'(','a(b'", u',', 0, 4},
      {u"'f(x)','(','['", u',', 0, 7},
      {u"'it''s (',x", u',', 0, 10},  // a doubled quote stays inside the string
      {u"abc", u',', 0, 0},
      {u"", u',', 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parser().SearchCharAtDepthZero(c.Char, QStringView(c.Text)), c.Expected)
        << QString::fromUtf16(c.Text).toStdString();
}

TEST(ScriptParser, SearchClosingBracketBothDirections) {
  const TScriptCharacterPair round{u'(', u')'};
  const QStringView code = u"f(a,(b),'c)')x";
  EXPECT_EQ(Parser().SearchClosingBracket(code, round, 2, true), 13u);
  EXPECT_EQ(Parser().SearchClosingBracket(code, round, 2, false), 2u);
  EXPECT_EQ(Parser().SearchClosingBracket(u"{a/}/}", {u'{', u'}'}, 1, true), 6u);
  EXPECT_EQ(Parser().SearchClosingBracket(u"(abc", round, 1, true), 0u);
  // An unclosed nested bracket is passed over as a character.
  EXPECT_EQ(Parser().SearchClosingBracket(u"a{b)c", round, 0, true), 4u);
  EXPECT_EQ(Parser().SearchClosingBracket(u"a(b)c)", round, 0, true), 6u);
}

TEST(ScriptParser, SearchClosingBracketSurvivesAnyNesting) {
  const TScriptCharacterPair round{u'(', u')'};
  const int depth = 200000;
  const QString deep =
      QString(depth, QChar(u'(')) + QStringLiteral("x") + QString(depth + 1, QChar(u')'));
  EXPECT_EQ(Parser().SearchClosingBracket(deep, round, 0, true), uint32_t(deep.size()));
  EXPECT_EQ(Parser().SearchClosingBracket(deep, round, 0, false), 0u);
  const QString open = QString(2000, QChar(u'{')) + QStringLiteral(")");
  EXPECT_EQ(Parser().SearchClosingBracket(open, round, 0, true), uint32_t(open.size()));
}

TEST(ScriptParser, StringAndCommentEnds) {
  EXPECT_EQ(Parser().SearchStringEnd(u"ab''c'd", 0, true), 6u);
  EXPECT_EQ(Parser().SearchStringEnd(u"abc", 0, true), 0u);
  EXPECT_EQ(Parser().SearchStringEnd(u"a'b''c", 0, false), 2u);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"ab/c/", 0, true), 3);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"ab/c/", 3, true), 5);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"ab", 2, true), 0);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"ab/c/", 1, false), 3);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"ab/", 3, false), 0);
  EXPECT_EQ(Parser().SearchCommentEnd(u'/', u"", 0, true), 0);
}

TEST(ScriptParser, DecodeStringConsumesTheWholeLiteral) {
  QString code = QStringLiteral("'it''s'rest");
  EXPECT_EQ(Parser().DecodeString(code), QStringLiteral("it's"));
  EXPECT_EQ(code, QStringLiteral("rest"));

  code = QStringLiteral("'ab''c");  // unterminated: taken unchanged, nothing left
  EXPECT_EQ(Parser().DecodeString(code), QStringLiteral("ab''c"));
  EXPECT_TRUE(code.isEmpty());

  EXPECT_EQ(Parser().MakeString(u"it's"), QStringLiteral("'it''s'"));
  EXPECT_EQ(Parser().MakeString(u""), QStringLiteral("''"));
}

TEST(ScriptParser, DecodeCommentReturnsTheAdvance) {
  struct {
    const char16_t* Code;
    uint32_t Result;
    const char16_t* Rest;
  } cases[] = {
      {u"/ x /%f()", 4, u"%f()"},
      {u"\u00B0a/b\u00B0c", 4, u"c"},  // a weak delimiter inside a strong comment
      {u"/a\u00B0b/c", 4, u"c"},
      {u"/open", 0, u""},
      {u"/", 0, u""},
  };
  for (const auto& c : cases) {
    QString code = QString::fromUtf16(c.Code);
    EXPECT_EQ(Parser().DecodeComment(code), c.Result);
    EXPECT_EQ(code, QString::fromUtf16(c.Rest));
  }
}

TEST(ScriptParser, CharacterPairTable) {
  const TScriptCharacterPairList pairs = Parser().CharPairList();
  EXPECT_EQ(pairs[cpkFunctionBrackets].ClosingCharacter, u')');
  EXPECT_EQ(pairs[cpkBlockBrackets].OpeningCharacter, u'{');
  EXPECT_EQ(pairs[cpkStringDelimiter].ClosingCharacter, u'\'');
  EXPECT_EQ(pairs[cpkWeakCommentDelimiter].OpeningCharacter, u'/');
  EXPECT_EQ(pairs[cpkStrongCommentDelimter].OpeningCharacter, QChar(0x00B0));
}

struct ComparisonCase {
  const char16_t* Condition;
  bool Expected;
};

TEST(ScriptParser, EvaluateComparison) {
  const ComparisonCase cases[] = {
      {u"5 = 5.0", true},  // numbers compare as numbers
      {u"a = A", false},   // texts case-sensitively
      {u"10 < 9", false},
      {u"10 < 9x", true},  // not both numbers: text order
      {u"True", true},
      {u" True ", true},
      {u"true", false},
      {u"1", false},
      {u"", false},
      {u"1 = 1 AND 1 = 2 OR 1 = 2", false},  // strictly left to right
      {u"1 = 1 OR 1 = 2 AND 2 = 2", true},
      {u"1 = 1 XOR 2 = 2", false},
      {u"(1 = 2) AND (2 = 2)", false},
      {u"(1 = 2) OR (2 = 2)", true},
      {u"1 ! 2", true},    // "!" is not-equal
      {u"1 != 1", false},  // "" = "1"
      {u"1 <= 1", true},
      {u"2 >= 3", false},
      {u"1 <> 2", false},     // no "<>": "" > "2" as text
      {u"ORDER = 1", false},  // "OR" needs a blank or ")" before it
      {u"'a b' = 'a b'", true},
      {u"'x' = x /comment/", true},
      {u"1e2 = 100", true},
      {u"-1.5 < -1", true},
      {u"a AND", false},  // "AND" at the end is text
      {u"(1 = 1", true},  // the unclosed "(" is dropped
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parser().EvaluateComparison(c.Condition, false), c.Expected)
        << QString::fromUtf16(c.Condition).toStdString();
}

TEST(ScriptParser, EvaluateComparisonCallsTheInterpreterForCalls) {
  TScriptParser parser;
  QStringList calls;
  parser.SetCallEvaluator([&](const QString& ACall, bool ACheck) {
    calls << (ACheck ? ACall + u'!' : ACall);
    return ACall == u"%Count()" ? QStringLiteral("3") : QStringLiteral("x");
  });
  EXPECT_TRUE(parser.EvaluateComparison(u"%Count() = 3", true));
  EXPECT_TRUE(parser.EvaluateComparison(u"%Count() = 3 AND%f(a,(b)) = x", false));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("%Count()!"), QStringLiteral("%Count()"),
                                QStringLiteral("%f(a,(b))")}));
  // A call without its brackets is dropped: only the "%" goes, the rest is text.
  EXPECT_TRUE(parser.EvaluateComparison(u"%abc = abc", false));
}

}  // namespace
