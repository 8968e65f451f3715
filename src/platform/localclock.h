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

}  // namespace pixmora::platform
