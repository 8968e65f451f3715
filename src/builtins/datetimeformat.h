#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The date and time patterns of scripts:
//
//   c            short date, then long time (left out at midnight)
//   d dd         day of month, without / with leading zero
//   ddd dddd     abbreviated / full day name
//   ddddd dddddd short / long date
//   e ee g gg    year of the era / era name
//   m mm         month without / with leading zero (minutes right after an hour)
//   mmm mmmm     abbreviated / full month name
//   yy yyyy      two- / four-digit year
//   h hh         hour (12-hour when an am/pm part is in the pattern)
//   n nn, s ss   minute, second
//   z zzz        millisecond without leading zeros / with three digits
//   t tt         short / long time
//   am/pm a/p    "am"/"pm" or "a"/"p" in the case written; ampm the locale's
//   / :          the locale's date and time separators
//   'x' "x"      the text as written
//
// Letters are case-insensitive; other characters are copied. Names and the
// short and long formats come from ALocale.
QString FormatDateTimePattern(const QString& APattern, const QDateTime& ADateTime,
                              const QLocale& ALocale);
