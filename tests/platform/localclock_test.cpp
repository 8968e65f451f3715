// The local clock against Qt's own local time, in several time zones, and
// after the machine's zone changes, on a clock the tests set.
#include "platform/localclock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <cstdlib>
#include <ctime>

using namespace pixmora::platform;

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneGuard {
 public:
  ZoneGuard() : fHad(qEnvironmentVariableIsSet("TZ")), fOld(qgetenv("TZ")) {}
  ~ZoneGuard() {
    if (fHad)
      qputenv("TZ", fOld);
    else
      qunsetenv("TZ");
    tzset();
  }
  void Set(const char* AZone) {
    qputenv("TZ", AZone);
    tzset();
  }

 private:
  bool fHad;
  QByteArray fOld;
};

// Drives the system clock for one test and gives the real one back.
class ClockGuard {
 public:
  ClockGuard() {
    SetSystemClockSource([this] { return fNow; });
  }
  ~ClockGuard() { SetSystemClockSource(nullptr); }
  void Set(qint64 AMilliseconds) { fNow = AMilliseconds; }

 private:
  qint64 fNow = 0;
};

TEST(LocalClock, ShowsTheLocalTimeOfTheZone) {
  ZoneGuard guard;
  ClockGuard clock;
  // POSIX rules, so the test needs no zone files: none, ahead, behind with
  // half hours, and one with summer time (in winter and in summer).
  const qint64 winter =
      QDateTime(QDate(2024, 1, 15), QTime(23, 45, 30, 250), Qt::UTC).toMSecsSinceEpoch();
  const qint64 summer =
      QDateTime(QDate(2024, 7, 1), QTime(0, 10, 5, 999), Qt::UTC).toMSecsSinceEpoch();
  for (const char* zone : {"UTC0", "XST-5:30", "YST9:30", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    for (const qint64 now : {winter, summer}) {
      SCOPED_TRACE(zone);
      SCOPED_TRACE(now);
      guard.Set(zone);
      clock.Set(now);
      // Qt's own reading of the same moment in the same zone.
      const QDateTime expected = QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime);
      const QDateTime shown = CurrentDateTime();
      EXPECT_EQ(shown.date(), expected.date());
      EXPECT_EQ(shown.time(), expected.time());
      EXPECT_EQ(shown.offsetFromUtc(), expected.offsetFromUtc());
      EXPECT_EQ(shown.toMSecsSinceEpoch(), now);
    }
  }
  // One case written out: half past five ahead, the date moves on.
  guard.Set("XST-5:30");
  clock.Set(winter);
  EXPECT_EQ(CurrentDateTime().toString(Qt::ISODateWithMs), "2024-01-16T05:15:30.250+05:30");
}

TEST(LocalClock, FollowsAChangeOfZoneFromTheNextSecond) {
  ZoneGuard guard;
  ClockGuard clock;
  guard.Set("UTC0");
  const qint64 second = 1700000000000;
  clock.Set(second + 100);
  EXPECT_EQ(CurrentDateTime().offsetFromUtc(), 0);
  // The zone changes behind the program's back: TZ without tzset(). Within
  // the same second the old rules still hold, from the next one the new.
  qputenv("TZ", "XST-5:30");
  clock.Set(second + 900);
  EXPECT_EQ(CurrentDateTime().offsetFromUtc(), 0);
  clock.Set(second + 1000);
  EXPECT_EQ(CurrentDateTime().offsetFromUtc(), 5 * 3600 + 30 * 60);
}

TEST(LocalClock, TestsCanFixTheTime) {
  const QDateTime fixed(QDate(2013, 12, 10), QTime(13, 45, 30, 250));
  SetDateTimeSource([fixed] { return fixed; });
  EXPECT_EQ(CurrentDateTime(), fixed);
  SetDateTimeSource(nullptr);
  EXPECT_NE(CurrentDateTime(), fixed);
}

}  // namespace
