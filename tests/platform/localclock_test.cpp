// The local clock against Qt's own local time, in several time zones, and
// after the machine's zone changes.
#include "platform/localclock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QThread>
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

// Waits until the wall clock is early in a second, so two readings taken
// right after each other fall into the same second.
void WaitForFreshSecond() {
  while (QDateTime::currentMSecsSinceEpoch() % 1000 > 300) QThread::msleep(20);
}

TEST(LocalClock, ShowsTheLocalTimeOfTheZone) {
  ZoneGuard guard;
  // POSIX rules, so the test needs no zone files: none, ahead, behind with
  // half hours, and one with summer time.
  for (const char* zone : {"UTC0", "XST-5:30", "YST9:30", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    SCOPED_TRACE(zone);
    guard.Set(zone);
    WaitForFreshSecond();
    const QDateTime expected = QDateTime::currentDateTime();
    const QDateTime clock = CurrentDateTime();
    EXPECT_EQ(clock.date(), expected.date());
    EXPECT_EQ(clock.time().hour(), expected.time().hour());
    EXPECT_EQ(clock.time().minute(), expected.time().minute());
    EXPECT_NEAR(clock.time().msecsSinceStartOfDay(), expected.time().msecsSinceStartOfDay(), 250);
    EXPECT_EQ(clock.offsetFromUtc(), expected.offsetFromUtc());
    EXPECT_NEAR(clock.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch(), 250);
  }
}

TEST(LocalClock, FollowsAChangeOfZoneFromTheNextSecond) {
  ZoneGuard guard;
  guard.Set("UTC0");
  WaitForFreshSecond();
  EXPECT_EQ(CurrentDateTime().offsetFromUtc(), 0);
  // The zone changes behind the program's back: TZ without tzset().
  qputenv("TZ", "XST-5:30");
  const qint64 next = QDateTime::currentMSecsSinceEpoch() / 1000 + 1;
  while (QDateTime::currentMSecsSinceEpoch() / 1000 < next) QThread::msleep(20);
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
