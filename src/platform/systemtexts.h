#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

namespace pixmora::platform {

// Readers of the texts the kernel publishes under /proc. Each takes the bytes
// of one file and never trusts them: lines, fields and numbers that do not
// parse are skipped, and every list stops at a named limit.

// More processors, interfaces, disks or routes than any machine we run on has;
// entries past these are ignored.
inline constexpr int MaxProcessorCount = 4096;
inline constexpr int MaxInterfaceCount = 1024;
inline constexpr int MaxDiskCount = 1024;
inline constexpr int MaxRouteCount = 4096;
inline constexpr int MaxMountCount = 16384;

// /proc/meminfo: "Name:   value kB" lines, values in KB.
QMap<QByteArray, uint64_t> ParseMemInfo(const QByteArray& AText);

// The lines of /proc/meminfo the memory status needs, read in place without
// allocating: the same figures ParseMemInfo gives for these names.
struct TMemInfoFigures {
  enum TName { MemTotal, MemFree, MemAvailable, Buffers, Cached, SwapTotal, SwapFree, NameCount };
  uint64_t Value[NameCount] = {};
  bool Present[NameCount] = {};
  uint64_t operator[](TName AName) const { return Value[AName]; }
};
TMemInfoFigures ParseMemInfoFigures(const QByteArray& AText);

// One "cpu" line of /proc/stat, in clock ticks.
struct TProcessorTimes {
  uint64_t User = 0, Nice = 0, System = 0, Idle = 0, IOWait = 0, Irq = 0, SoftIrq = 0, Steal = 0;
  // Idle counts the time waiting for I/O as well: the processor had nothing to run.
  uint64_t IdleTotal() const { return Idle + IOWait; }
  uint64_t Total() const { return User + Nice + System + Idle + IOWait + Irq + SoftIrq + Steal; }
};
struct TProcStat {
  bool Valid = false;  // the "cpu" line was read
  TProcessorTimes Total;
  QList<TProcessorTimes> Processors;  // cpu0, cpu1 … in the order listed
  uint64_t ContextSwitches = 0;
};
TProcStat ParseProcStat(const QByteArray& AText);

// Only the "cpu" line of /proc/stat (all processors together), read in place
// without allocating: the Total of ParseProcStat; false when the line is
// missing (ParseProcStat's Valid).
bool ParseProcStatTotal(const QByteArray& AText, TProcessorTimes& ATimes);

// One interface line of /proc/net/dev.
struct TInterfaceCounters {
  QString Name;
  uint64_t ReceivedBytes = 0, ReceivedPackets = 0, SentBytes = 0, SentPackets = 0;
};
QList<TInterfaceCounters> ParseNetDev(const QByteArray& AText);

// One line of /proc/diskstats.
struct TDiskCounters {
  QString Name;
  uint64_t SectorsRead = 0, SectorsWritten = 0, IOMilliseconds = 0;
};
QList<TDiskCounters> ParseDiskStats(const QByteArray& AText);

// The default gateway of each interface from /proc/net/route (destination
// 0.0.0.0 with the gateway flag), as dotted text.
QMap<QString, QString> ParseDefaultGateways(const QByteArray& AText);

// The first number of /proc/uptime in milliseconds; false when unreadable.
bool ParseUptime(const QByteArray& AText, uint64_t& AMilliseconds);

// The thread count of /proc/loadavg (the number after "/"); false when unreadable.
bool ParseLoadAvgThreads(const QByteArray& AText, uint64_t& AThreads);

// The device ("major:minor") and source of the mount whose mount point is
// AMountPoint in /proc/self/mountinfo; the last such line wins, as the last
// mount hides the ones below it.
struct TMountEntry {
  QString Device;  // "major:minor"
  QString Source;  // "/dev/vda1"
  QString MountPoint;
};
QList<TMountEntry> ParseMountInfo(const QByteArray& AText);

// A whole decimal number at the start of a one-line file such as a sysfs
// attribute ("1\n", "-1\n"); false when there is none.
bool ParseAttributeNumber(const QByteArray& AText, int64_t& AValue);

}  // namespace pixmora::platform
