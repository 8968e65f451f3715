#include "script/numberformat.h"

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
    while (at(i) >= u'0' && at(i) <= u'9') buffer[n++] = char(AText[i++].unicode()), ++exponentDigits;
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

bool TScriptNumberFormat::TryTextToInt(QStringView AText, int32_t& AValue) const {
  qsizetype i = 0;
  const qsizetype n = AText.size();
  while (i < n && AText[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (AText[i] == u'+' || AText[i] == u'-')) negative = AText[i++] == u'-';
  int base = 10;
  if (i < n && (AText[i] == u'$' || AText[i] == u'x' || AText[i] == u'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && AText[i] == u'0' && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  uint64_t value = 0;
  int digits = 0;
  bool overflow = false;
  for (; i < n; ++i, ++digits) {
    const char16_t c = AText[i].unicode();
    const int d = c >= u'0' && c <= u'9'   ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                           : -1;
    if (d < 0 || d >= base) break;
    value = value * base + d;
    if (value > 0xFFFFFFFFull) overflow = true;
  }
  if (overflow) {
    AValue = 0;
    return false;
  }
  const bool ok = digits > 0 && i == n &&
                  (base == 16 ? true : value <= (negative ? 0x80000000ull : 0x7FFFFFFFull));
  if (!ok) {
    AValue = int32_t(uint32_t(value));
    return false;
  }
  // Hexadecimal digits give the 32-bit pattern; decimal ones the signed value.
  const int64_t signedValue = base == 16 ? int64_t(int32_t(uint32_t(value))) : int64_t(value);
  AValue = int32_t(negative ? -signedValue : signedValue);
  return true;
}

QString TScriptNumberFormat::FloatToText(double AValue) const {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (AValue == 0) return QStringLiteral("0");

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
