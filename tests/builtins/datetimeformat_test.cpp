// The date and time patterns, with a fixed locale and fixed time zones.
#include "builtins/datetimeformat.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// A fixed locale, so names, separators and the 12-hour texts do not depend on the machine running
// the tests.
const QLocale English(QLocale::English, QLocale::UnitedStates);

std::string Format(const char* APattern, const QDateTime& ATime, const QLocale& ALocale = English) {
  return FormatDateTimePattern(QString::fromUtf8(APattern), ATime, ALocale).toStdString();
}

TEST(DateTimeFormat, EveryPatternElement) {
  // 7 March 2026 is a Saturday; the time is 14:05:09.042 in UTC.
  const QDateTime t(QDate(2026, 3, 7), QTime(14, 5, 9, 42), Qt::UTC);
  struct TCase {
    const char* Pattern;
    const char* Expected;
  };
  // "m" means a minute right after an hour and a month otherwise, so "mm hh" gives 03 and "hh mm"
  // gives 05.
  const TCase cases[] = {
      {"d dd ddd dddd", "7 07 Sat Saturday"},
      {"ddddd", "3/7/26"},
      {"dddddd", "Saturday, March 7, 2026"},
      {"m mm mmm mmmm", "3 03 Mar March"},
      {"yy yyyy", "26 2026"},
      {"h hh n nn s ss", "14 14 5 05 9 09"},
      {"z zzz", "42 042"},
      {"hh:mm", "14:05"},       // m after an hour is the minute
      {"h' h 'mm", "14 h 05"},  // also with quoted text between
      {"hh mm/dd", "14 05/07"},
      {"mm hh", "03 14"},
      {"HH:NN:SS", "14:05:09"},  // letters are case-insensitive
      {"h:nn am/pm", "2:05 pm"},
      {"h:nn AM/PM", "2:05 PM"},
      {"h:nn a/p", "2:05 p"},
      {"h:nn ampm", "2:05 PM"},
      {"t", "2:05 PM"},
      {"tt", "2:05:09 PM"},
      {"c", "3/7/26 2:05:09 PM"},
      {"e ee g gg", "2026 2026 AD A.D."},
      {"'yyyy' \"mm\" x", "yyyy mm x"},
      {"dd/mm/yyyy", "07/03/2026"},
      {"'unclosed", "unclosed"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(Format(c.Pattern, t), c.Expected) << c.Pattern;
  // Midnight leaves the time out of "c"; twelve o'clock is 12 on the 12-hour clock.
  EXPECT_EQ(Format("c", QDateTime(QDate(2026, 3, 7), QTime(0, 0), Qt::UTC)), "3/7/26");
  // 00:30 is shown as 12 am on the 12-hour clock, not as 0.
  EXPECT_EQ(Format("h am/pm", QDateTime(QDate(2026, 3, 7), QTime(0, 30), Qt::UTC)), "12 am");
  EXPECT_EQ(Format("h a/p", QDateTime(QDate(2026, 3, 7), QTime(12, 30), Qt::UTC)), "12 p");
}

TEST(DateTimeFormat, NamesAndSeparatorsOfTheLocale) {
  const QDateTime t(QDate(2026, 3, 7), QTime(14, 5), Qt::UTC);
  const QLocale german(QLocale::German, QLocale::Germany);
  EXPECT_EQ(Format("dddd d. mmmm", t, german), "Samstag 7. März");
  // The "/" in a pattern is written as the locale's date separator, here ".".
  EXPECT_EQ(Format("dd/mm/yyyy", t, german), "07.03.2026");
  // The expected text comes from the locale itself, so the test follows whatever pm text German
  // has.
  EXPECT_EQ(Format("ampm", t, german), german.pmText().toStdString());
}

TEST(DateTimeFormat, MonthAndYearEnds) {
  const QDateTime last(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
  EXPECT_EQ(Format("yyyy-mm-dd hh:nn:ss.zzz dddd", last), "2026-12-31 23:59:59.999 Thursday");
  EXPECT_EQ(Format("yyyy-mm-dd hh:nn:ss.zzz dddd", last.addMSecs(1)),
            "2027-01-01 00:00:00.000 Friday");
  // 2028 is a leap year, so the day after 28 February is the 29th.
  const QDateTime leap(QDate(2028, 2, 28), QTime(23, 59, 59), Qt::UTC);
  EXPECT_EQ(Format("d mmm", leap.addSecs(1)), "29 Feb");
  EXPECT_EQ(Format("d mmm", leap.addDays(1).addSecs(1)), "1 Mar");
  // Two-digit years keep their leading zero.
  EXPECT_EQ(Format("yy", QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC)), "00");
}

TEST(DateTimeFormat, AcrossADaylightSavingChange) {
  const QTimeZone berlin("Europe/Berlin");
  ASSERT_TRUE(berlin.isValid());
  // Clocks go from 02:00 CET to 03:00 CEST on 29 March 2026.
  const QDateTime before(QDate(2026, 3, 29), QTime(1, 59, 59), berlin);
  EXPECT_EQ(Format("hh:nn:ss", before), "01:59:59");
  EXPECT_EQ(Format("hh:nn:ss", before.addSecs(1)), "03:00:00");
  // And back from 03:00 CEST to 02:00 CET on 25 October 2026: 02:30 comes twice.
  const QDateTime summer(QDate(2026, 10, 25), QTime(0, 30), berlin);
  // 00:30 CEST plus two hours is 02:30 CEST; plus three it is 02:30 CET after the clocks go back;
  // plus four it is 03:30 CET.
  EXPECT_EQ(Format("hh:nn", summer.addSecs(2 * 3600)), "02:30");
  EXPECT_EQ(Format("hh:nn", summer.addSecs(3 * 3600)), "02:30");
  EXPECT_EQ(Format("hh:nn", summer.addSecs(4 * 3600)), "03:30");
}

}  // namespace
