/*
 * Drives the %Math built-ins through the fixture's Eval and Check and compares each script's text
 * output with the expected string. Check takes pairs of script and result. Eval returns one
 * script's output; with true as its second argument, script errors collect in the interpreter's
 * ScriptErrorList, which the tests clear first and inspect afterwards. The cases pin down the
 * number formats and which bad inputs give empty text and which give a fallback value such as 0 or
 * -1.
 */
#include <set>

#include "../support/scriptfixture.h"

namespace {

class NumberBuiltins : public ScriptFixture {};

TEST_F(NumberBuiltins, RootsSquaresAndTrigonometryInTheGeneralFormat) {
  // Large and small results switch to exponent notation, as Sqr(1e10) gives 1E20 and Sqr(0.001)
  // gives 1E-6. An overflow, a negative root, an arcsine outside -1..1 or an unreadable argument
  // gives empty text.
  Check({
      {u"%Math.Sqrt(2)", u"1.4142135623731"},
      {u"%Math.Sqrt(16)", u"4"},
      {u"%Math.Sqrt(0)", u"0"},
      {u"%Math.Sqrt(-1)", u""},
      {u"%Math.Sqrt(abc)", u""},
      {u"%Math.Sqrt(1,5)", u""},  // "," is no decimal point
      {u"%Math.Sqrt(%Math.Add(7,2))", u"3"},
      {u"%Math.Sqr(-1.5)", u"2.25"},
      {u"%Math.Sqr(1e200)", u""},  // overflow
      {u"%Math.Sqr(1e10)", u"1E20"},
      {u"%Math.Sqr(0.001)", u"1E-6"},
      {u"%Math.Sqr('')", u""},
      {u"%Math.Sin(30)", u"0.5"},
      {u"%Math.Sin(-90)", u"-1"},
      {u"%Math.Cos(60)", u"0.5"},
      {u"%Math.Cos(0)", u"1"},
      {u"%Math.Sin(x)", u""},
      {u"%Math.ArcSin(0.5)", u"30"},
      {u"%Math.ArcSin(1)", u"90"},
      {u"%Math.ArcSin(1.01)", u""},
      {u"%Math.ArcCos(0)", u"90"},
      {u"%Math.ArcCos(-1)", u"180"},
      {u"%Math.ArcCos(-2)", u""},
  });
  // Not tidied: the sine of 180 degrees is a tiny number, not 0.
  EXPECT_TRUE(Eval("%Math.Sin(180)").contains(u'E'));
}

TEST_F(NumberBuiltins, PiSkipsItsArgumentsUnevaluated) {
  EXPECT_EQ(Eval("%Math.Pi()"), "3.14159265358979");
  // An unknown name in the arguments would be reported if they were evaluated.
  fEngine.Interpreter().ScriptErrorList.clear();
  EXPECT_EQ(Eval("%Math.Pi(%Nope(1),x)!", true), "3.14159265358979!");
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
  // The same unknown name evaluated on its own adds one error. So the empty list above comes from
  // Pi skipping its arguments, not from unknown names going unreported.
  EXPECT_EQ(Eval("%Nope(1)", true), "");
  EXPECT_EQ(fEngine.Interpreter().ScriptErrorList.size(), 1);
}

TEST_F(NumberBuiltins, RoundUsesTheFixedFormatWithHalvesAwayFromZero) {
  // Halves go away from zero, judged on the value at 15 significant digits. So 2.675, which a
  // double holds just below the half, still rounds to 2.68. The decimals argument sets the digits
  // after the point, from 0 up to 18.
  Check({
      {u"%Math.Round(2.5)", u"3"},
      {u"%Math.Round(-2.5)", u"-3"},
      {u"%Math.Round(3.5)", u"4"},
      {u"%Math.Round(2.4999)", u"2"},
      {u"%Math.Round(3.14159,2)", u"3.14"},
      {u"%Math.Round(2.675,2)", u"2.68"},  // decided on 15 significant digits
      {u"%Math.Round(1.005,2)", u"1.01"},
      {u"%Math.Round(9.995,2)", u"10.00"},
      {u"%Math.Round(-0.001,2)", u"0.00"},  // no sign on zero
      {u"%Math.Round(0.5)", u"1"},
      {u"%Math.Round(0.05,1)", u"0.1"},
      {u"%Math.Round(0.0004,3)", u"0.000"},
      {u"%Math.Round(5,3)", u"5.000"},
      {u"%Math.Round(1e20)", u"100000000000000000000"},
      {u"%Math.Round(abc,2)", u"0.00"},
      {u"%Math.Round(abc)", u"0"},
      {u"%Math.Round(1.25,-2)", u"1"},          // negative decimals count as 0
      {u"%Math.Round(1.25,x)", u"1"},           // unreadable decimals count as 0
      {u"%Math.Round(%Math.Div(10,4))", u"3"},  // a comma inside a nested call
      {u"%Math.Round(%Math.Div(10,3),%Math.Add(1,1))", u"3.33"},
      {u"%Math.Round(0.1,25)", u"0.100000000000000000"},  // 18 decimals at most
      {u"%Math.Round(1.5,18)", u"1.500000000000000000"},
  });
}

TEST_F(NumberBuiltins, TruncCutsOrRoundsTheDigitBehindTheLastKept) {
  // The expected values show a rounding to one decimal more than kept, then a cut. With 2
  // decimals, 3.9999 becomes 4.000 and then 4.00, while 3.999 stays 3.99. Results outside the
  // signed 64-bit range give 0.
  Check({
      {u"%Math.Trunc(-3.7)", u"-3"},
      {u"%Math.Trunc(3.7)", u"3"},
      {u"%Math.Trunc(-0.5)", u"0"},
      {u"%Math.Trunc(3.999,2)", u"3.99"},
      {u"%Math.Trunc(3.9999,2)", u"4.00"},  // the third decimal is rounded first
      {u"%Math.Trunc(-3.456,1)", u"-3.4"},
      {u"%Math.Trunc(1e18)", u"1000000000000000000"},
      {u"%Math.Trunc(1e19)", u"0"},  // beyond 64 bits
      {u"%Math.Trunc(-9.2e18)", u"-9200000000000000000"},
      {u"%Math.Trunc(abc,2)", u"0.00"},
      {u"%Math.Trunc(abc)", u"0"},
      {u"%Math.Trunc(1.99,-1)", u"1"},
      {u"%Math.Trunc(0.5,30)", u"0.50000000000000000"},  // 17 decimals at most
  });
}

TEST_F(NumberBuiltins, ShiftsWorkOn32BitPatterns) {
  // Values are 32-bit patterns and the count is taken modulo 32, so a count of -1 shifts by 31.
  // Shr fills with zeros: -16 is 0xFFFFFFF0, and shifted right by 28 it gives 15.
  Check({
      {u"%Math.Shr(-16,28)", u"15"},
      {u"%Math.Shl(1,31)", u"-2147483648"},
      {u"%Math.Shl(1,33)", u"2"},  // count modulo 32
      {u"%Math.Shr(8,33)", u"4"},
      {u"%Math.Shl(1,32)", u"1"},
      {u"%Math.Shl(1,-1)", u"-2147483648"},
      {u"%Math.Shl(3,30)", u"-1073741824"},
      {u"%Math.Shr(-1,0)", u"-1"},
      {u"%Math.Shr(-1,1)", u"2147483647"},
      {u"%Math.Shl($FF,4)", u"4080"},
      {u"%Math.Shl(0xFFFFFFFF,1)", u"-2"},
      {u"%Math.Shl(3abc,2y)", u"12"},  // values read so far
      {u"%Math.Shl(-3abc,1)", u"6"},   // without the sign
      {u"%Math.Shr(x,1)", u"0"},
      {u"%Math.Shl(%Math.Add(1,1),%Math.Add(1,2))", u"16"},
  });
}

TEST_F(NumberBuiltins, RandomStaysInItsRange) {
  Check({
      {u"%Math.Random(abc)", u"-1"},
      {u"%Math.Random('')", u"-1"},
      {u"%Math.Random(5x)", u"-1"},
      {u"%Math.Random(0)", u"0"},
      {u"%Math.Random(1)", u"0"},
  });
  // Each of 400 draws must lie in 0..3, and together they must hit all four values. The chance
  // that a fair source misses one value is about 4 × 0.75^400, far below any test flakiness.
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    bool ok = false;
    const int value = Eval("%Math.Random(4)").toInt(&ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(value >= 0 && value < 4) << value;
    seen.insert(value);
    // A negative bound gives results from just above the bound up to 0, here -2, -1 or 0.
    const int negative = Eval("%Math.Random(-3)").toInt(&ok);
    ASSERT_TRUE(ok && negative > -3 && negative <= 0) << negative;
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(NumberBuiltins, ReportNoScriptErrors) {
  fEngine.Interpreter().ScriptErrorList.clear();
  // Sqrt(x) gives empty text, Round(y,z) gives 0 and Random(q) gives -1, which join to "0-1".
  EXPECT_EQ(Eval("%Math.Sqrt(x)%Math.Round(y,z)%Math.Random(q)", true), "0-1");
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
}

}  // namespace
