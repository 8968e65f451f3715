/*
 * Checks how TScriptNumberFormat converts between text and numbers in both directions.
 * TryTextToFloat accepts only the script's own decimal syntax. FloatToText and FloatToFixedText
 * round to 15 significant digits before writing. TryTextToInt and TryTextToInt64 read decimal or
 * hex-prefixed integers. Each table runs in a loop, and the case's text or value goes into the
 * failure message.
 */
#include "script/numberformat.h"

#include <gtest/gtest.h>

namespace {

// Surrounding spaces are accepted but a tab is not. A comma, an inner space, a hex prefix and an
// exponent that overflows are rejected. An exponent that underflows reads as 0.
TEST(ScriptNumberFormat, ReadsTheLanguagesNumbersOnly) {
  const TScriptNumberFormat format;
  struct {
    const char16_t* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {u"5", true, 5},    {u" 5.25 ", true, 5.25}, {u"-3", true, -3},    {u"+3", true, 3},
      {u".5", true, 0.5}, {u"5.", true, 5},        {u"1e3", true, 1000}, {u"1E-2", true, 0.01},
      {u"1,5", false, 0}, {u"1 000", false, 0},    {u"", false, 0},      {u" ", false, 0},
      {u"abc", false, 0}, {u"1e", false, 0},       {u"0x10", false, 0},  {u"1e999", false, 0},
      {u"\t5", false, 0}, {u"-", false, 0},        {u".", false, 0},     {u"1e-999", true, 0},
  };
  for (const auto& c : cases) {
    // The value is checked only on success, so the preset shows nothing about failed reads.
    double value = -42;
    EXPECT_EQ(format.TryTextToFloat(c.Text, value), c.Ok)
        << QString::fromUtf16(c.Text).toStdString();
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(value, c.Value);
    }
  }
}

// Output keeps 15 significant digits, which turns 0.1 + 0.2 into "0.3". A 15-digit integer is
// written plainly, but 1e15 needs 16 digits and switches to scientific form with an upper-case "E"
// and no exponent padding. 1.5e-5 is also scientific, while 0.0001 stays plain.
TEST(ScriptNumberFormat, WritesTheGeneralFormat) {
  const TScriptNumberFormat format;
  struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {5, "5"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},  // 15 significant digits
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},  // 16 integer digits: scientific
      {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},
      {-1.25e20, "-1.25E20"},
      {3.14159265358979, "3.14159265358979"},
      {100, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(format.FloatToText(c.Value).toStdString(), c.Text);
}

// Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3". Rounding to 15 significant
// digits comes first, so 2.675, stored slightly below its decimal value, still gives "2.68".
// Results that round to zero carry no minus sign, and a negative decimal count acts as 0.
TEST(ScriptNumberFormat, WritesTheFixedFormat) {
  const TScriptNumberFormat format;
  struct {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {0.49, 0, "0"},
      {3.14159, 2, "3.14"},
      {2.675, 2, "2.68"},  // 15 digits first
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {9.999, 2, "10.00"},
      {99.5, 0, "100"},
      {0, 3, "0.000"},
      {-0.0, 0, "0"},
      {-0.004, 2, "0.00"},
      {0.006, 2, "0.01"},
      {0.0004, 3, "0.000"},
      {123.4, 5, "123.40000"},
      {1e-20, 2, "0.00"},
      {1e20, 1, "100000000000000000000.0"},
      {0.1, 18, "0.100000000000000000"},  // no binary noise past the 15th digit
      {1.0 / 3, 17, "0.33333333333333300"},
      {123456789.123456789, 4, "123456789.1235"},
      {5, -1, "5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format.FloatToFixedText(c.Value, c.Decimals).toStdString(), c.Text)
        << c.Value << " with " << c.Decimals;
}

// "$", "x" and "0X" all start hex digits, and "$FFFFFFFF" wraps to -1. On failure the value holds
// the digits read before the bad character: "12ab" gives 12, and "-3z" gives 3 because the sign is
// not yet applied. A trailing space fails, unlike the float reader.
TEST(ScriptNumberFormat, ReadsIntegersWithHexPrefixesAndTheValueReadSoFar) {
  const TScriptNumberFormat format;
  struct {
    const char16_t* Text;
    bool Ok;
    int32_t Value;
  } cases[] = {
      {u"42", true, 42},
      {u" -42", true, -42},
      {u"+7", true, 7},
      {u"$ff", true, 255},
      {u"x1F", true, 31},
      {u"0X10", true, 16},
      {u"-$10", true, -16},
      {u"$FFFFFFFF", true, -1},
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, INT32_MIN},
      {u"12ab", false, 12},
      {u"-3z", false, 3},
      {u"42 ", false, 42},
      {u"", false, 0},
      {u"abc", false, 0},
      {u"1.5", false, 1},
      {u"$", false, 0},
      {u"$1G", false, 1},
  };
  for (const auto& c : cases) {
    // Every case expects a value other than -99, so the preset proves the value is written even
    // when the read fails.
    int32_t value = -99;
    EXPECT_EQ(format.TryTextToInt(c.Text, value), c.Ok) << QString::fromUtf16(c.Text).toStdString();
    EXPECT_EQ(value, c.Value) << QString::fromUtf16(c.Text).toStdString();
  }

  // The 64-bit reader follows the same rules: "$FFFFFFFFFFFFFFFF" is -1, more than 16 hex digits
  // fail with 0, and "12x" keeps 12.
  struct {
    const char16_t* Text;
    bool Ok;
    int64_t Value;
  } cases64[] = {
      {u"4294967296", true, 4294967296},
      {u"-9223372036854775808", true, INT64_MIN},
      {u"9223372036854775807", true, INT64_MAX},
      {u"9223372036854775808", false, INT64_MIN},  // the digits, beyond the signed range
      {u"$FFFFFFFFFFFFFFFF", true, -1},
      {u"$1FFFFFFFFFFFFFFFF", false, 0},  // beyond 64 bits
      {u"12x", false, 12},
      {u"", false, 0},
  };
  for (const auto& c : cases64) {
    int64_t value = -99;
    EXPECT_EQ(format.TryTextToInt64(c.Text, value), c.Ok)
        << QString::fromUtf16(c.Text).toStdString();
    EXPECT_EQ(value, c.Value) << QString::fromUtf16(c.Text).toStdString();
  }
}

}  // namespace
