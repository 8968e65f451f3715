/*
 * Converts 32-bit integers to and from upper-case hexadecimal text and swaps the case of ASCII
 * letters; the functions share no state.
 */
#include "builtins/texthelpers.h"

QString BinToHex(int32_t AValue) {
  static constexpr char16_t Digits[] = u"0123456789ABCDEF";
  QString text;
  // Built from the lowest digit upwards, so 0 and negative values stay empty.
  while (AValue > 0) {
    // For 255: 255 % 16 = 15 prepends "F", 255 / 16 = 15 prepends another "F", and 15 / 16 = 0
    // ends the loop with "FF".
    text.prepend(QChar(Digits[AValue % 16]));
    AValue /= 16;
  }
  return text;
}

int32_t HexToBin(QStringView AText) {
  uint32_t sum = 0;
  uint32_t weight = 1;
  // The weight grows by 16 for each step from the right, so "1A" gives 10 × 1 + 1 × 16 = 26.
  for (qsizetype i = AText.size() - 1; i >= 0; --i, weight *= 16) {
    const char16_t c = AText[i].unicode();
    const uint32_t digit = c >= u'1' && c <= u'9'   ? c - u'0'
                           : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                    : 0;
    sum += digit * weight;
  }
  return int32_t(sum);
}

QString DoUpCase(QStringView AText) {
  QString text = AText.toString();
  for (QChar& c : text)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  return text;
}

QString DoLowCase(QStringView AText) {
  QString text = AText.toString();
  for (QChar& c : text)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
  return text;
}
