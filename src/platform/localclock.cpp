#include "platform/localclock.h"

namespace pixmora::platform {

namespace {
std::function<QDateTime()>& Source() {
  static std::function<QDateTime()> source;
  return source;
}
}  // namespace

QDateTime CurrentDateTime() {
  if (Source()) return Source()();
  return QDateTime::currentDateTime();
}

void SetDateTimeSource(std::function<QDateTime()> ASource) {
  Source() = std::move(ASource);
}

}  // namespace pixmora::platform
