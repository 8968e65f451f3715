#include "builtins/texthelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, BinToHexAndHexToBin) {
  const struct {
    int32_t Value;
    const char* Hex;
  } cases[] = {
      {0, ""}, {-5, ""}, {1, "1"}, {255, "FF"}, {0x378, "378"}, {0x7FFFFFFF, "7FFFFFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BinToHex(c.Value).toStdString(), c.Hex) << c.Value;
    if (c.Value > 0) {
      EXPECT_EQ(HexToBin(QString::fromLatin1(c.Hex)), c.Value);
    }
  }
  // Only "1" to "9" and "A" to "F" carry value; the rest keep their place.
  EXPECT_EQ(HexToBin(u"3bc"), 0x300);
  EXPECT_EQ(HexToBin(u"1G1"), 0x101);
  EXPECT_EQ(HexToBin(u""), 0);
  EXPECT_EQ(HexToBin(u"FFFFFFFF"), -1);
  EXPECT_EQ(HexToBin(u"100000001"), 1);  // the sum wraps in 32 bits
}

TEST(TextHelpers, CaseMappingOfAsciiLettersOnly) {
  EXPECT_EQ(DoUpCase(u"azAZ09 \u00E4\u00E9"), u"AZAZ09 \u00E4\u00E9");
  EXPECT_EQ(DoLowCase(u"AZaz09 \u00C4\u00C9"), u"azaz09 \u00C4\u00C9");
  EXPECT_EQ(DoUpCase(QStringView(u"a\0b", 3)), QString::fromUtf16(u"A\0B", 3));
}

}  // namespace
