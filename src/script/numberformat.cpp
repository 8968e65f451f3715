#include "script/numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// Precision of the general format, in significant digits.
constexpr int GeneralFormatPrecision = 15;
// Numbers this long (blanks included) are not worth reading.
constexpr qsizetype MaxNumberTextLength = 400;
}  // namespace

bool TScriptNumberFormat::TryTextToFloat(QStringView AText, double& AValue) const {
  qsizetype begin = 0, end = AText.size();
  while (begin < end && AText[begin] == u' ') ++begin;
  while (end > begin && AText[end - 1] == u' ') --end;
  if (begin == end || end - begin > MaxNumberTextLength) return false;

  // Check the grammar while copying into an ASCII buffer for from_chars.
  char buffer[MaxNumberTextLength + 2];
  int n = 0;
  qsizetype i = begin;
  const auto at = [&](qsizetype k) { return k < end ? AText[k].unicode() : char16_t(0); };
  bool negative = false;
  if (at(i) == u'+' || at(i) == u'-') negative = AText[i++] == u'-';
  int digits = 0;
  while (at(i) >= u'0' && at(i) <= u'9') buffer[n++] = char(AText[i++].unicode()), ++digits;
  if (at(i) == DecimalSeparator) {
    buffer[n++] = '.';
    ++i;
    while (at(i) >= u'0' && at(i) <= u'9') buffer[n++] = char(AText[i++].unicode()), ++digits;
  }
  if (digits == 0) return false;
  if (at(i) == u'E' || at(i) == u'e') {
    buffer[n++] = 'e';
    ++i;
    if (at(i) == u'+' || at(i) == u'-') buffer[n++] = char(AText[i++].unicode());
    int exponentDigits = 0;
    while (at(i) >= u'0' && at(i) <= u'9')
      buffer[n++] = char(AText[i++].unicode()), ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != end) return false;

  double value = 0;
  const auto [ptr, ec] = std::from_chars(buffer, buffer + n, value);
  if (ec != std::errc() || ptr != buffer + n) {
    // from_chars reports underflow as out of range too: a tiny value is zero,
    // a huge one is no number.
    const bool negativeExponent = std::memchr(buffer, '-', n) != nullptr;
    if (ec == std::errc::result_out_of_range && negativeExponent) {
      value = 0;
    } else {
      return false;
    }
  }
  AValue = negative ? -value : value;
  return true;
}

namespace {

// What the integer grammar found in a text.
struct TIntegerReading {
  uint64_t Value = 0;  // the digits read, without the sign
  bool Negative = false;
  bool Hexadecimal = false;
  bool Complete = false;  // digits were read and nothing follows them
  bool Overflow = false;  // the digits exceed APatternLimit
};

// Leading blanks, an optional sign, "$", "x" or "0x" for hexadecimal digits,
// then digits up to the first character that is none.
TIntegerReading ReadInteger(QStringView AText, uint64_t APatternLimit) {
  TIntegerReading r;
  qsizetype i = 0;
  const qsizetype n = AText.size();
  while (i < n && AText[i] == u' ') ++i;
  if (i < n && (AText[i] == u'+' || AText[i] == u'-')) r.Negative = AText[i++] == u'-';
  if (i < n && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
    r.Hexadecimal = true;
    ++i;
  } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
    r.Hexadecimal = true;
    i += 2;
  }
  const uint64_t base = r.Hexadecimal ? 16 : 10;
  int digits = 0;
  for (; i < n; ++i, ++digits) {
    const char16_t c = AText[i].unicode();
    const uint64_t d = c >= u'0' && c <= u'9'   ? c - u'0'
                       : c >= u'a' && c <= u'f' ? c - u'a' + 10
                       : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                : 99;
    if (d >= base) break;
    if (r.Value > (APatternLimit - d) / base) r.Overflow = true;
    if (!r.Overflow) r.Value = r.Value * base + d;
  }
  r.Complete = digits > 0 && i == n;
  return r;
}

}  // namespace

bool TScriptNumberFormat::TryTextToInt(QStringView AText, int32_t& AValue) const {
  const TIntegerReading r = ReadInteger(AText, 0xFFFFFFFFull);
  if (r.Overflow) {
    AValue = 0;
    return false;
  }
  const bool ok =
      r.Complete && (r.Hexadecimal || r.Value <= (r.Negative ? 0x80000000ull : 0x7FFFFFFFull));
  if (!ok) {
    AValue = int32_t(uint32_t(r.Value));
    return false;
  }
  // Hexadecimal digits give the 32-bit pattern; decimal ones the signed value.
  const int64_t signedValue =
      r.Hexadecimal ? int64_t(int32_t(uint32_t(r.Value))) : int64_t(r.Value);
  AValue = int32_t(r.Negative ? -signedValue : signedValue);
  return true;
}

bool TScriptNumberFormat::TryTextToInt64(QStringView AText, int64_t& AValue) const {
  const TIntegerReading r = ReadInteger(AText, ~uint64_t(0));
  if (r.Overflow) {
    AValue = 0;
    return false;
  }
  constexpr uint64_t MaxPositive = 0x7FFFFFFFFFFFFFFFull;
  const bool ok =
      r.Complete && (r.Hexadecimal || r.Value <= (r.Negative ? MaxPositive + 1 : MaxPositive));
  if (!ok) {
    AValue = int64_t(r.Value);
    return false;
  }
  // Hexadecimal digits give the 64-bit pattern; decimal ones the signed value.
  // Negating in unsigned arithmetic keeps the lowest value exact.
  AValue = int64_t(r.Negative ? uint64_t(0) - r.Value : r.Value);
  return true;
}

QString TScriptNumberFormat::FloatToText(double AValue) const {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (AValue == 0) return QStringLiteral("0");
  // A whole number of at most 15 digits is written as it is, whatever the
  // separator; the general way below gives the same digits.
  if (std::fabs(AValue) < 1e15 && AValue == std::trunc(AValue))
    return QString::number(int64_t(AValue));

  // Round to the precision once: "d.dddddddddddddde+XX".
  char sci[64];
  const auto res = std::to_chars(sci, sci + sizeof sci, AValue, std::chars_format::scientific,
                                 GeneralFormatPrecision - 1);
  *res.ptr = 0;
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  QByteArray digits;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits.append(*p);
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);

  QByteArray out;
  if (negative) out.append('-');
  if (exponent >= GeneralFormatPrecision || exponent < -4) {
    out.append(digits[0]);
    if (digits.size() > 1) out.append('.').append(digits.mid(1));
    out.append('E').append(QByteArray::number(exponent));
  } else if (exponent < 0) {
    out.append("0.").append(QByteArray(-exponent - 1, '0')).append(digits);
  } else if (digits.size() <= exponent + 1) {
    out.append(digits).append(QByteArray(exponent + 1 - digits.size(), '0'));
  } else {
    out.append(digits.left(exponent + 1)).append('.').append(digits.mid(exponent + 1));
  }
  QString text = QString::fromLatin1(out);
  if (DecimalSeparator != u'.') text.replace(u'.', DecimalSeparator);
  return text;
}

QString TScriptNumberFormat::FloatToFixedText(double AValue, int ADecimals) const {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (ADecimals < 0) ADecimals = 0;

  // The 15 significant digits and the decimal exponent of the first one.
  QByteArray digits;
  int exponent = 0;
  bool negative = std::signbit(AValue);
  if (AValue != 0) {
    char sci[64];
    const auto res = std::to_chars(sci, sci + sizeof sci, AValue, std::chars_format::scientific,
                                   GeneralFormatPrecision - 1);
    *res.ptr = 0;
    const char* p = sci + (negative ? 1 : 0);
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits.append(*p);
    exponent = std::atoi(p + 1);
  }

  // Keep the digits down to the last decimal, rounding the first dropped digit
  // half away from zero; digits beyond the fifteenth are zeros.
  const int kept = exponent + 1 + ADecimals;
  if (kept < digits.size()) {
    const bool roundUp = kept >= 0 && digits[kept] >= '5';
    digits.truncate(std::max(kept, 0));
    if (roundUp) {
      int k = int(digits.size()) - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {
        digits.prepend('1');  // 9.99 -> 10.0: one more integer digit
        ++exponent;
      }
    }
  }
  // The digits of the integer part and of the fraction, zero-filled.
  const int integerDigits = exponent + 1;
  QByteArray integerPart, fraction;
  if (integerDigits > 0) {
    integerPart = digits.left(integerDigits);
    integerPart.append(QByteArray(std::max(0, integerDigits - int(digits.size())), '0'));
    fraction = digits.mid(integerDigits);
  } else {
    integerPart = "0";
    fraction = QByteArray(-integerDigits, '0') + digits;
  }
  if (integerPart.isEmpty()) integerPart = "0";
  fraction = fraction.left(ADecimals);
  fraction.append(QByteArray(ADecimals - fraction.size(), '0'));

  bool allZero = true;
  for (char c : integerPart + fraction)
    if (c != '0') allZero = false;

  QByteArray out;
  if (negative && !allZero) out.append('-');
  out.append(integerPart);
  if (ADecimals > 0) out.append('.').append(fraction);
  QString text = QString::fromLatin1(out);
  if (DecimalSeparator != u'.') text.replace(u'.', DecimalSeparator);
  return text;
}
