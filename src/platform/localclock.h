#pragma once

#include <QDateTime>
#include <functional>

namespace pixmora::platform {

// The current local date and time, to the millisecond: what clocks on the
// display show.
QDateTime CurrentDateTime();

// Tests fix the time (and its time zone) themselves; an empty function
// returns to the system clock.
void SetDateTimeSource(std::function<QDateTime()> ASource);

// Tests drive the system clock under the machine's zone rules: milliseconds
// since 1970 in UTC. An empty function returns to the real clock.
void SetSystemClockSource(std::function<qint64()> ASource);

}  // namespace pixmora::platform
