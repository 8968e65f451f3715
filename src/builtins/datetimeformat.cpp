#include "builtins/datetimeformat.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Patterns longer than this are cut: a pattern letter can expand to a long
// date, and no display row needs more.
constexpr qsizetype MaxPatternLength = 4096;

QString Number(int AValue, int ADigits) {
  return QStringLiteral("%1").arg(AValue, ADigits, 10, QLatin1Char('0'));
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
    } else if (StartsWithCaseless(APattern, i, u"am/pm") ||
               StartsWithCaseless(APattern, i, u"a/p") ||
               StartsWithCaseless(APattern, i, u"ampm")) {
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
  QChar lastToken;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    const QChar token = c.toUpper();
    // How many times the letter repeats from here.
    qsizetype count = 1;
    while (i + count < pattern.size() && pattern[i + count].toUpper() == token) ++count;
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
        out += Separator(ALocale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
        i += 1;
        continue;
      case u':':
        out += Separator(ALocale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
        i += 1;
        continue;
      case u'C':
        out += ALocale.toString(date, QLocale::ShortFormat);
        if (time != QTime(0, 0)) out += u' ' + LongTime(time, ALocale);
        i += 1;
        continue;
      case u'D':
        if (count == 1)
          out += QString::number(date.day());
        else if (count == 2)
          out += Number(date.day(), 2);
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
        out +=
            count == 1 ? QString::number(std::abs(date.year())) : Number(std::abs(date.year()), 2);
        break;
      case u'G':
        out += date.year() > 0 ? (count == 1 ? QStringLiteral("AD") : QStringLiteral("A.D."))
                               : (count == 1 ? QStringLiteral("BC") : QStringLiteral("B.C."));
        break;
      case u'M':
        if (count == 1)
          out += QString::number(date.month());
        else if (count == 2)
          out += Number(date.month(), 2);
        else if (count == 3)
          out += ALocale.monthName(date.month(), QLocale::ShortFormat);
        else
          out += ALocale.monthName(date.month(), QLocale::LongFormat);
        count = std::min<qsizetype>(count, 4);
        break;
      case u'Y':
        out += count <= 2 ? Number(date.year() % 100, 2) : Number(date.year(), 4);
        break;
      case u'H': {
        int hour = time.hour();
        if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
        out += count == 1 ? QString::number(hour) : Number(hour, 2);
        count = std::min<qsizetype>(count, 2);
        break;
      }
      case u'N':
        out += count == 1 ? QString::number(time.minute()) : Number(time.minute(), 2);
        count = std::min<qsizetype>(count, 2);
        break;
      case u'S':
        out += count == 1 ? QString::number(time.second()) : Number(time.second(), 2);
        count = std::min<qsizetype>(count, 2);
        break;
      case u'Z':
        out += count <= 2 ? QString::number(time.msec()) : Number(time.msec(), 3);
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
