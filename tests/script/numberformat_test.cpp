#include <gtest/gtest.h>

#include "script/numberformat.h"

namespace {

TEST(ScriptNumberFormat, ReadsTheLanguagesNumbersOnly) {
  const TScriptNumberFormat format;
  struct {
    const char16_t* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {u"5", true, 5},      {u" 5.25 ", true, 5.25}, {u"-3", true, -3},  {u"+3", true, 3},
      {u".5", true, 0.5},   {u"5.", true, 5},        {u"1e3", true, 1000}, {u"1E-2", true, 0.01},
      {u"1,5", false, 0},   {u"1 000", false, 0},    {u"", false, 0},    {u" ", false, 0},
      {u"abc", false, 0},   {u"1e", false, 0},       {u"0x10", false, 0}, {u"1e999", false, 0},
      {u"\t5", false, 0},   {u"-", false, 0},        {u".", false, 0},   {u"1e-999", true, 0},
  };
  for (const auto& c : cases) {
    double value = -42;
    EXPECT_EQ(format.TryTextToFloat(c.Text, value), c.Ok) << QString::fromUtf16(c.Text).toStdString();
    if (c.Ok) {
      EXPECT_DOUBLE_EQ(value, c.Value);
    }
  }
}

TEST(ScriptNumberFormat, WritesTheGeneralFormat) {
  const TScriptNumberFormat format;
  struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {5, "5"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},              // 15 significant digits
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},                  // 16 integer digits: scientific
      {1.5e-5, "1.5E-5"},
      {0.0001, "0.0001"},
      {-1.25e20, "-1.25E20"},
      {3.14159265358979, "3.14159265358979"},
      {100, "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(format.FloatToText(c.Value).toStdString(), c.Text);
}

}  // namespace
