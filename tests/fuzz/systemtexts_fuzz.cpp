// The readers of the kernel's /proc and /sys texts, counter paths and date
// patterns. Every input must be taken apart without a crash, a hang or an
// allocation beyond the readers' limits.
#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>

#include "builtins/datetimeformat.h"
#include "fuzzsupport.h"
#include "platform/counterlibrary.h"
#include "platform/systemtexts.h"

using namespace pixmora::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray text = FuzzBytes(AData, ASize);
  ParseMemInfo(text);
  ParseProcStat(text);
  ParseNetDev(text);
  ParseDiskStats(text);
  ParseDefaultGateways(text);
  ParseMountInfo(text);
  uint64_t number = 0;
  ParseUptime(text, number);
  ParseLoadAvgThreads(text, number);
  int64_t value = 0;
  ParseAttributeNumber(text, value);
  const QString unicode = QString::fromUtf8(text);
  TCounterPath path;
  ParseCounterPath(unicode, path);
  static const QDateTime time(QDate(2026, 3, 29), QTime(1, 59, 59, 999), Qt::UTC);
  FormatDateTimePattern(unicode, time, QLocale::c());
  return 0;
}
