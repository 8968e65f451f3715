/*
 * Derives memory, uptime, processor-load and volume-label figures from the texts a TSystemSource
 * reads. The memory status and the load are recomputed only when the source's collection number
 * changes, so every call within one collection gets the same figures. The load is the share of
 * non-idle time between the counters kept from the previous recomputation and the current ones.
 */
#include "platform/systeminformation.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "platform/systemtexts.h"

namespace pixmora::platform {

bool TSystemInformation::GetMemoryStatus(TMemoryStatus& AStatus) {
  const uint64_t collection = fSource.Collection();
  if (collection != fMemoryCollection) {
    fMemoryCollection = collection;
    const TMemInfoFigures info = ParseMemInfoFigures(fSource.Read(QStringLiteral("proc/meminfo")));
    // MemTotal alone decides validity; any other missing figure counts as 0.
    fMemoryValid = info.Present[TMemInfoFigures::MemTotal];
    TMemoryStatus status;
    status.TotalKB = info[TMemInfoFigures::MemTotal];
    // Kernels before 3.14 do not estimate the available memory.
    status.AvailableKB = info.Present[TMemInfoFigures::MemAvailable]
                             ? info[TMemInfoFigures::MemAvailable]
                             : info[TMemInfoFigures::MemFree] + info[TMemInfoFigures::Buffers] +
                                   info[TMemInfoFigures::Cached];
    // The clamp keeps the subtraction below from wrapping: Total 8000000 and Available 2000000
    // give Load 75.
    status.AvailableKB = std::min(status.AvailableKB, status.TotalKB);
    status.SwapTotalKB = info[TMemInfoFigures::SwapTotal];
    status.SwapFreeKB = std::min(info[TMemInfoFigures::SwapFree], status.SwapTotalKB);
    if (status.TotalKB > 0)
      status.Load = uint32_t((status.TotalKB - status.AvailableKB) * 100 / status.TotalKB);
    fMemory = status;
  }
  if (!fMemoryValid) return false;
  AStatus = fMemory;
  return true;
}

uint32_t TSystemInformation::UptimeMilliseconds() {
  uint64_t milliseconds = 0;
  if (!ParseUptime(fSource.Read(QStringLiteral("proc/uptime")), milliseconds)) return 0;
  // The cast wraps after 2^32 ms, about 49.7 days of uptime.
  return uint32_t(milliseconds);
}

int TSystemInformation::GetCPUUsage() {
  const uint64_t collection = fSource.Collection();
  if (collection == fLoadCollection) return fLoad;
  fLoadCollection = collection;
  // A collection whose figure cannot be worked out reports 0 to all its calls.
  fLoad = 0;
  TProcessorTimes times;
  if (!ParseProcStatTotal(fSource.Read(QStringLiteral("proc/stat")), times)) return fLoad;
  const uint64_t idle = times.IdleTotal();
  const uint64_t time = times.Total();
  const uint64_t previousIdle = fPreviousIdle;
  const uint64_t previousTime = fPreviousTime;
  // Stored before the checks, so after the counters go back the next collection measures from the
  // new values.
  fPreviousIdle = idle;
  fPreviousTime = time;
  // No time passed, or the counters went back (a new source): no figure.
  if (time <= previousTime || idle < previousIdle) return fLoad;
  // Example: idle going from 1000 to 1300 while the total goes from 5000 to 5400 gives idleShare
  // 0.75 and load 25.0; a load of 25.7 also yields 25.
  const double idleShare = double(idle - previousIdle) / double(time - previousTime);
  const double load = 100.0 - idleShare * 100.0;
  // The integer part of the load: load + 0.5 rounded with halves away from
  // zero, minus 1.
  const int result = int(std::round(load + 0.5)) - 1;
  fLoad = std::clamp(result, 0, 100);
  return fLoad;
}

QString TSystemInformation::VolumeLabel(const QString& APath) {
  // Resolves links on the real file system; empty when the path does not exist.
  const QString path = QFileInfo(APath).canonicalFilePath();
  if (path.isEmpty()) return {};
  // The mount with the longest mount point that holds the path.
  const QList<TMountEntry> mounts =
      ParseMountInfo(fSource.Read(QStringLiteral("proc/self/mountinfo")));
  const TMountEntry* best = nullptr;
  for (const TMountEntry& m : mounts) {
    const bool holds =
        m.MountPoint == u"/" || path == m.MountPoint || path.startsWith(m.MountPoint + u'/');
    // The root holds every path, the '/' test keeps /mnt/a from holding /mnt/ab, and >= lets a
    // later mount on the same point win.
    if (holds && (!best || m.MountPoint.size() >= best->MountPoint.size())) best = &m;
  }
  if (!best || !best->Source.startsWith(QStringLiteral("/dev/"))) return {};
  const QString device = QFileInfo(best->Source).fileName();
  const QString folder = QStringLiteral("dev/disk/by-label");
  // Each label is a link, such as one to ../../sda1, whose last element is compared with the
  // device name; the first match wins.
  for (const QString& label : fSource.List(folder)) {
    if (fSource.LinkTargetName(folder + u'/' + label) != device) continue;
    // udev writes blanks and other unsafe characters as "\xHH".
    QByteArray decoded;
    const QByteArray raw = label.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
      bool ok = false;
      const int code = raw.mid(i + 2, 2).toInt(&ok, 16);
      // Example: My\x20Disk decodes to My Disk; a backslash not followed by x and two hex digits
      // stays as it is.
      if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x' && ok) {
        decoded.append(char(code));
        i += 3;
      } else {
        decoded.append(raw[i]);
      }
    }
    return QString::fromUtf8(decoded).left(MaxVolumeLabelLength);
  }
  return {};
}

}  // namespace pixmora::platform
