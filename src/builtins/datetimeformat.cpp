#include "builtins/datetimeformat.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "builtins/keptforasecond.h"

namespace {

// Patterns longer than this are cut: a pattern letter can expand to a long
// date, and no display row needs more.
constexpr qsizetype MaxPatternLength = 4096;

// The capital of a character, without the Unicode tables for plain letters.
QChar UpperOf(QChar AChar) {
  const char16_t c = AChar.unicode();
  if (c < 0x80) return QChar(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
  return AChar.toUpper();
}

// AValue in decimal, with leading zeros to ADigits digits.
void AppendNumber(QString& AOut, int AValue, int ADigits) {
  if (AValue < 0) {
    AOut += QStringLiteral("%1").arg(AValue, ADigits, 10, QLatin1Char('0'));
    return;
  }
  char16_t digits[16];
  int length = 0;
  do {
    digits[length++] = char16_t(u'0' + AValue % 10);
    AValue /= 10;
  } while (AValue > 0);
  while (length < ADigits && length < int(std::size(digits))) digits[length++] = u'0';
  std::reverse(digits, digits + length);
  AOut.append(reinterpret_cast<const QChar*>(digits), length);
}

// The first character of a Qt format that is no letter, quote or blank.
QString Separator(const QString& AFormat, const QString& AFallback);

// The locale's date and time separators. Asking a locale for its formats is
// slow (the system locale asks the system), so the answers are kept for the
// same locale for a second.
struct TSeparators {
  QLocale Locale;
  QString Date;
  QString Time;
};

const TSeparators& SeparatorsOf(const QLocale& ALocale) {
  thread_local TKeptForASecond<TSeparators> kept;
  return kept.Get(
      [&] {
        return TSeparators{
            ALocale, Separator(ALocale.dateFormat(QLocale::ShortFormat), QStringLiteral("/")),
            Separator(ALocale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"))};
      },
      [&](const TSeparators& AKept) { return AKept.Locale == ALocale; });
}

bool StartsWithCaseless(QStringView AText, qsizetype AIndex, QStringView AWord) {
  return AText.mid(AIndex).startsWith(AWord, Qt::CaseInsensitive);
}

// The first character of a Qt format that is no letter, quote or blank.
QString Separator(const QString& AFormat, const QString& AFallback) {
  for (QChar c : AFormat)
    if (!c.isLetter() && c != u'\'' && !c.isSpace()) return QString(c);
  return AFallback;
}

// The locale's long time without the time zone, which Qt adds to it.
QString LongTime(const QTime& ATime, const QLocale& ALocale) {
  QString format = ALocale.timeFormat(QLocale::LongFormat);
  format.remove(u't');
  return ALocale.toString(ATime, format.trimmed());
}

// Whether the pattern has an am/pm part outside quoted text.
bool HasAmPm(QStringView APattern) {
  QChar quote;
  for (qsizetype i = 0; i < APattern.size(); ++i) {
    const QChar c = APattern[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if ((c == u'a' || c == u'A') && (StartsWithCaseless(APattern, i, u"am/pm") ||
                                            StartsWithCaseless(APattern, i, u"a/p") ||
                                            StartsWithCaseless(APattern, i, u"ampm"))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString FormatDateTimePattern(const QString& APattern, const QDateTime& ADateTime,
                              const QLocale& ALocale) {
  const QStringView pattern = QStringView(APattern).left(MaxPatternLength);
  const QDate date = ADateTime.date();
  const QTime time = ADateTime.time();
  const bool twelveHour = HasAmPm(pattern);
  QString out;
  out.reserve(pattern.size() * 2);
  QChar lastToken;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    const QChar token = UpperOf(c);
    // How many times the letter repeats from here.
    qsizetype count = 1;
    while (i + count < pattern.size() && UpperOf(pattern[i + count]) == token) ++count;
    const bool letter = token >= u'A' && token <= u'Z';
    QChar current = token;
    if (token == u'M' && lastToken == u'H') current = u'N';
    if (letter) lastToken = current;
    switch (current.unicode()) {
      case u'\'':
      case u'"': {
        const qsizetype end = pattern.indexOf(c, i + 1);
        const qsizetype stop = end < 0 ? pattern.size() : end;
        out += pattern.mid(i + 1, stop - i - 1);
        i = stop + 1;
        continue;
      }
      case u'/':
        out += SeparatorsOf(ALocale).Date;
        i += 1;
        continue;
      case u':':
        out += SeparatorsOf(ALocale).Time;
        i += 1;
        continue;
      case u'C':
        out += ALocale.toString(date, QLocale::ShortFormat);
        if (time != QTime(0, 0)) out += u' ' + LongTime(time, ALocale);
        i += 1;
        continue;
      case u'D':
        if (count == 1)
          AppendNumber(out, date.day(), 1);
        else if (count == 2)
          AppendNumber(out, date.day(), 2);
        else if (count == 3)
          out += ALocale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
        else if (count == 4)
          out += ALocale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        else if (count == 5)
          out += ALocale.toString(date, QLocale::ShortFormat);
        else
          out += ALocale.toString(date, QLocale::LongFormat);
        count = std::min<qsizetype>(count, 6);
        break;
      case u'E':
        // The Gregorian calendar has one era that matters: its year is the year.
        AppendNumber(out, std::abs(date.year()), count == 1 ? 1 : 2);
        break;
      case u'G':
        out += date.year() > 0 ? (count == 1 ? QStringLiteral("AD") : QStringLiteral("A.D."))
                               : (count == 1 ? QStringLiteral("BC") : QStringLiteral("B.C."));
        break;
      case u'M':
        if (count == 1)
          AppendNumber(out, date.month(), 1);
        else if (count == 2)
          AppendNumber(out, date.month(), 2);
        else if (count == 3)
          out += ALocale.monthName(date.month(), QLocale::ShortFormat);
        else
          out += ALocale.monthName(date.month(), QLocale::LongFormat);
        count = std::min<qsizetype>(count, 4);
        break;
      case u'Y':
        if (count <= 2)
          AppendNumber(out, date.year() % 100, 2);
        else
          AppendNumber(out, date.year(), 4);
        break;
      case u'H': {
        int hour = time.hour();
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        AppendNumber(out, hour, count == 1 ? 1 : 2);
        count = std::min<qsizetype>(count, 2);
        break;
      }
      case u'N':
        AppendNumber(out, time.minute(), count == 1 ? 1 : 2);
        count = std::min<qsizetype>(count, 2);
        break;
      case u'S':
        AppendNumber(out, time.second(), count == 1 ? 1 : 2);
        count = std::min<qsizetype>(count, 2);
        break;
      case u'Z':
        AppendNumber(out, time.msec(), count <= 2 ? 1 : 3);
        count = std::min<qsizetype>(count, 3);
        break;
      case u'T':
        out += count == 1 ? ALocale.toString(time, QLocale::ShortFormat) : LongTime(time, ALocale);
        count = std::min<qsizetype>(count, 2);
        break;
      case u'A': {
        const bool afternoon = time.hour() >= 12;
        if (StartsWithCaseless(pattern, i, u"am/pm")) {
          out += pattern.mid(afternoon ? i + 3 : i, 2);
          i += 5;
        } else if (StartsWithCaseless(pattern, i, u"a/p")) {
          out += pattern.mid(afternoon ? i + 2 : i, 1);
          i += 3;
        } else if (StartsWithCaseless(pattern, i, u"ampm")) {
          out += afternoon ? ALocale.pmText() : ALocale.amText();
          i += 4;
        } else {
          out += c;
          i += 1;
        }
        continue;
      }
      default:
        out += c;
        i += 1;
        continue;
    }
    i += count;
  }
  return out;
}
