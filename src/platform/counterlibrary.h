#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "platform/hwmonsensors.h"
#include "platform/systemsource.h"
#include "platform/systemtexts.h"

namespace pixmora::platform {

// A counter path taken apart: \\machine\Object(Instance)\Counter.
struct TCounterPath {
  QString Machine;  // without the leading "\\"; empty for the local machine
  QString Object;
  QString Instance;  // empty for objects without instances
  QString Counter;
};
// False when the text has not the form of a counter path.
bool ParseCounterPath(const QString& AText, TCounterPath& APath);

// The performance counters of this machine, served from /proc and /sys with
// the operations scripts and the counter browser use:
//
//   Processor (0 … n-1, _Total)   % Processor Time, % User Time, % Idle Time
//   Memory                        Available MBytes, Committed Bytes,
//                                 % Committed Bytes In Use
//   Network Interface (per name)  Bytes Received/sec, Bytes Sent/sec, Bytes Total/sec
//   PhysicalDisk (per disk)       Disk Read Bytes/sec, Disk Write Bytes/sec, % Disk Time
//   System                        Processes, Threads, System Up Time,
//                                 Context Switches/sec
//   Sensors (per hwmon input,     Temperature (°C), Fan Speed (rpm), Voltage (mV)
//            and _Max)
//
// Values are collected by PDH_CollectQueryData, which reads only the files
// the added counters need, each once. A rate ("/sec", and the shares of
// time) is the difference between the last two collections; it has no value
// before the second one. Values are whole numbers; those past the 32 bits of
// a value are clamped. Main thread only.
class TCounterLibrary {
 public:
  // The most counters added at a time; further ones get the handle 0.
  static constexpr int MaxCounters = 4096;

  explicit TCounterLibrary(TSystemSource& ASource) : fSource(ASource) {}

  bool PDH_Init();
  void PDH_Close();
  // AHandle receives 0 when the path has not the form of a counter path or
  // the library is full; a well-formed path that names nothing gets a handle
  // whose value is never valid.
  void PDH_AddCounter(const QString& APath, uint32_t& AHandle);
  void PDH_RemoveCounter(uint32_t AHandle);
  void PDH_CollectQueryData();
  bool PDH_GetCounterValue(uint32_t AHandle, int32_t& AValue) const;
  // The browsing dialog of the counter library is not used: the program has
  // its own counter browser.
  bool PDH_BrowseCounters() { return false; }
  bool PDH_EnumMachines(QStringList& AMachines);
  bool PDH_EnumObjects(const QString& AMachine, QStringList& AObjects);
  // Counter and instance names of an object; AInstances stays empty for an
  // object without instances. False for an unknown machine or object.
  bool PDH_EnumObjectItems(const QString& AMachine, const QString& AObject, QStringList& ACounters,
                           QStringList& AInstances);

  bool Initialized() const { return fInitialized; }
  int CounterCount() const { return int(fCounters.size()); }
  // The local machine as paths name it ("\\host").
  QString LocalMachine();

 private:
  // Which groups of figures a collection reads.
  enum TSourceGroup : uint32_t {
    sgStat = 1,
    sgMemory = 2,
    sgNetwork = 4,
    sgDisks = 8,
    sgSystem = 16,
    sgSensors = 32,
  };
  struct TSample {
    bool Taken = false;
    uint32_t Tick = 0;
    TProcStat Stat;
    QMap<QByteArray, uint64_t> MemInfo;
    QHash<QString, TInterfaceCounters> Network;
    QHash<QString, TDiskCounters> Disks;
    std::optional<uint64_t> Processes, Threads, UptimeMilliseconds;
    QHash<QString, int64_t> Sensors;
  };
  struct TCounter {
    TCounterPath Path;
    uint32_t Group = 0;  // 0: the path names no object or counter
  };

  static uint32_t GroupOf(const TCounterPath& APath);
  bool IsLocal(const QString& AMachine);
  TSample TakeSample(uint32_t AGroups);
  std::optional<double> Value(const TCounterPath& APath) const;
  std::optional<double> ProcessorValue(const TCounterPath& APath) const;
  std::optional<double> RateBetweenSamples(uint64_t ACurrent, uint64_t APrevious) const;
  QStringList DiskNames();

  TSystemSource& fSource;
  bool fInitialized = false;
  QMap<uint32_t, TCounter> fCounters;
  uint32_t fNextHandle = 1;
  TSample fCurrent;
  TSample fPrevious;
  QList<THwmonSensor> fSensors;
};

}  // namespace pixmora::platform
