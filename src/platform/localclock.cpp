#include "platform/localclock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>

namespace pixmora::platform {

namespace {
std::function<QDateTime()>& Source() {
  static std::function<QDateTime()> source;
  return source;
}

std::function<qint64()>& SystemClock() {
  static std::function<qint64()> clock;
  return clock;
}

// The second in which the time zone rules were last read again.
std::atomic<int64_t> ZoneReadSecond{INT64_MIN};

// The system clock in local time. Reading the zone rules again costs the C
// library a look at the zone file on every call, so that happens once for
// each new second: a change of the machine's time zone shows from the next
// second on, the same moment the seconds of a clock move.
QDateTime SystemDateTime() {
  const qint64 milliseconds = SystemClock() ? SystemClock()() : QDateTime::currentMSecsSinceEpoch();
  qint64 seconds = milliseconds / 1000;
  qint64 millisecond = milliseconds % 1000;
  if (millisecond < 0) {
    millisecond += 1000;
    seconds -= 1;
  }
  if (ZoneReadSecond.exchange(seconds, std::memory_order_relaxed) != seconds) tzset();
  const time_t now = time_t(seconds);
  std::tm local{};
  if (!localtime_r(&now, &local)) return QDateTime::currentDateTime();
  return QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                   QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(millisecond)),
                   Qt::OffsetFromUTC, int(local.tm_gmtoff));
}
}  // namespace

QDateTime CurrentDateTime() {
  if (Source()) return Source()();
  return SystemDateTime();
}

void SetDateTimeSource(std::function<QDateTime()> ASource) {
  Source() = std::move(ASource);
}

void SetSystemClockSource(std::function<qint64()> ASource) {
  SystemClock() = std::move(ASource);
}

}  // namespace pixmora::platform
