#include "platform/counterlibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/tickcount.h"

namespace pixmora::platform {

namespace {

const QString ObjectProcessor = QStringLiteral("Processor");
const QString ObjectMemory = QStringLiteral("Memory");
const QString ObjectNetwork = QStringLiteral("Network Interface");
const QString ObjectDisk = QStringLiteral("PhysicalDisk");
const QString ObjectSystem = QStringLiteral("System");
const QString ObjectSensors = QStringLiteral("Sensors");

const QString TotalInstance = QStringLiteral("_Total");
const QString MaxInstance = QStringLiteral("_Max");

struct TObjectCounters {
  const QString* Object;
  QStringList Counters;
};

const QList<TObjectCounters>& ObjectTable() {
  static const QList<TObjectCounters> table = {
      {&ObjectProcessor,
       {QStringLiteral("% Processor Time"), QStringLiteral("% User Time"),
        QStringLiteral("% Idle Time")}},
      {&ObjectMemory,
       {QStringLiteral("Available MBytes"), QStringLiteral("Committed Bytes"),
        QStringLiteral("% Committed Bytes In Use")}},
      {&ObjectNetwork,
       {QStringLiteral("Bytes Received/sec"), QStringLiteral("Bytes Sent/sec"),
        QStringLiteral("Bytes Total/sec")}},
      {&ObjectDisk,
       {QStringLiteral("Disk Read Bytes/sec"), QStringLiteral("Disk Write Bytes/sec"),
        QStringLiteral("% Disk Time")}},
      {&ObjectSystem,
       {QStringLiteral("Processes"), QStringLiteral("Threads"), QStringLiteral("System Up Time"),
        QStringLiteral("Context Switches/sec")}},
      {&ObjectSensors,
       {QStringLiteral("Temperature"), QStringLiteral("Fan Speed"), QStringLiteral("Voltage")}},
  };
  return table;
}

const TObjectCounters* FindObject(const QString& AObject) {
  for (const TObjectCounters& o : ObjectTable())
    if (o.Object->compare(AObject, Qt::CaseInsensitive) == 0) return &o;
  return nullptr;
}

// Disk sectors in /proc/diskstats are always 512 bytes, whatever the device's.
constexpr uint64_t DiskSectorSize = 512;

bool IsNumber(const QString& AText) {
  if (AText.isEmpty()) return false;
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.isDigit(); });
}

}  // namespace

bool ParseCounterPath(const QString& AText, TCounterPath& APath) {
  // The longest path we take apart; no counter path comes near it.
  constexpr qsizetype MaxPathLength = 1024;
  if (AText.size() > MaxPathLength) return false;
  TCounterPath path;
  QString rest = AText;
  if (rest.startsWith(QStringLiteral("\\\\"))) {
    const qsizetype end = rest.indexOf(u'\\', 2);
    if (end < 0) return false;
    path.Machine = rest.mid(2, end - 2);
    rest = rest.mid(end);
  }
  if (!rest.startsWith(u'\\')) return false;
  const qsizetype counterStart = rest.lastIndexOf(u'\\');
  if (counterStart <= 0) return false;
  path.Counter = rest.mid(counterStart + 1);
  QString object = rest.mid(1, counterStart - 1);
  if (object.endsWith(u')')) {
    const qsizetype open = object.indexOf(u'(');
    if (open <= 0) return false;
    path.Instance = object.mid(open + 1, object.size() - open - 2);
    object = object.left(open);
  }
  if (object.isEmpty() || path.Counter.isEmpty() || object.contains(u'\\')) return false;
  path.Object = object;
  APath = path;
  return true;
}

QString TCounterLibrary::LocalMachine() {
  return QStringLiteral("\\\\") + fSource.HostName();
}

bool TCounterLibrary::IsLocal(const QString& AMachine) {
  return AMachine.isEmpty() || AMachine == u"." ||
         AMachine.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
         AMachine.compare(fSource.HostName(), Qt::CaseInsensitive) == 0;
}

bool TCounterLibrary::PDH_Init() {
  fInitialized = ParseProcStat(fSource.Read(QStringLiteral("proc/stat"))).Valid;
  return fInitialized;
}

void TCounterLibrary::PDH_Close() {
  fCounters.clear();
  fCurrent = {};
  fPrevious = {};
  fInitialized = false;
}

uint32_t TCounterLibrary::GroupOf(const TCounterPath& APath) {
  const TObjectCounters* object = FindObject(APath.Object);
  if (!object || !object->Counters.contains(APath.Counter, Qt::CaseInsensitive)) return 0;
  if (object->Object == &ObjectProcessor) return sgStat;
  if (object->Object == &ObjectMemory) return sgMemory;
  if (object->Object == &ObjectNetwork) return sgNetwork;
  if (object->Object == &ObjectDisk) return sgDisks;
  if (object->Object == &ObjectSensors) return sgSensors;
  // Context switches come from /proc/stat, the rest of the object elsewhere.
  if (APath.Counter.compare(QStringLiteral("Context Switches/sec"), Qt::CaseInsensitive) == 0)
    return sgStat;
  return sgSystem;
}

void TCounterLibrary::PDH_AddCounter(const QString& APath, uint32_t& AHandle) {
  AHandle = 0;
  TCounterPath path;
  if (!ParseCounterPath(APath, path) || fCounters.size() >= MaxCounters) return;
  TCounter counter{path, IsLocal(path.Machine) ? GroupOf(path) : 0};
  while (fNextHandle == 0 || fCounters.contains(fNextHandle)) ++fNextHandle;
  AHandle = fNextHandle++;
  fCounters.insert(AHandle, counter);
}

void TCounterLibrary::PDH_RemoveCounter(uint32_t AHandle) {
  fCounters.remove(AHandle);
}

void TCounterLibrary::PDH_CollectQueryData() {
  if (!fInitialized) return;
  uint32_t groups = 0;
  for (const TCounter& c : fCounters) groups |= c.Group;
  // A new collection: every file is read afresh, and only once.
  fSource.NewCollection();
  fPrevious = fCurrent;
  fCurrent = TakeSample(groups);
}

TCounterLibrary::TSample TCounterLibrary::TakeSample(uint32_t AGroups) {
  TSample s;
  s.Taken = true;
  s.Tick = GetTickCount();
  if (AGroups & sgStat) s.Stat = ParseProcStat(fSource.Read(QStringLiteral("proc/stat")));
  if (AGroups & sgMemory) s.MemInfo = ParseMemInfo(fSource.Read(QStringLiteral("proc/meminfo")));
  if (AGroups & sgNetwork)
    for (const TInterfaceCounters& c : ParseNetDev(fSource.Read(QStringLiteral("proc/net/dev"))))
      s.Network.insert(c.Name, c);
  if (AGroups & sgDisks)
    for (const TDiskCounters& d : ParseDiskStats(fSource.Read(QStringLiteral("proc/diskstats"))))
      s.Disks.insert(d.Name, d);
  if (AGroups & sgSystem) {
    uint64_t value = 0;
    if (ParseLoadAvgThreads(fSource.Read(QStringLiteral("proc/loadavg")), value)) s.Threads = value;
    if (ParseUptime(fSource.Read(QStringLiteral("proc/uptime")), value))
      s.UptimeMilliseconds = value;
    const QStringList entries = fSource.List(QStringLiteral("proc"));
    s.Processes = uint64_t(std::count_if(entries.begin(), entries.end(), IsNumber));
  }
  if (AGroups & sgSensors) {
    fSensors = ListHwmonSensors(fSource);
    for (const THwmonSensor& sensor : fSensors) {
      int64_t value = 0;
      if (ReadHwmonSensor(fSource, sensor, value)) s.Sensors.insert(sensor.Instance, value);
    }
  }
  return s;
}

bool TCounterLibrary::PDH_GetCounterValue(uint32_t AHandle, int32_t& AValue) const {
  const auto found = fCounters.constFind(AHandle);
  if (found == fCounters.constEnd() || found->Group == 0 || !fCurrent.Taken) return false;
  const std::optional<double> value = Value(found->Path);
  if (!value || !std::isfinite(*value)) return false;
  const double rounded = std::round(*value);
  AValue = int32_t(std::clamp(rounded, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
  return true;
}

std::optional<double> TCounterLibrary::RateBetweenSamples(uint64_t ACurrent,
                                                          uint64_t APrevious) const {
  if (!fPrevious.Taken || ACurrent < APrevious) return std::nullopt;
  const uint32_t elapsed = fCurrent.Tick - fPrevious.Tick;
  if (elapsed == 0) return std::nullopt;
  return double(ACurrent - APrevious) * 1000.0 / elapsed;
}

std::optional<double> TCounterLibrary::ProcessorValue(const TCounterPath& APath) const {
  if (!fPrevious.Taken || !fCurrent.Stat.Valid || !fPrevious.Stat.Valid) return std::nullopt;
  const TProcessorTimes *now = nullptr, *before = nullptr;
  if (APath.Instance.compare(TotalInstance, Qt::CaseInsensitive) == 0) {
    now = &fCurrent.Stat.Total;
    before = &fPrevious.Stat.Total;
  } else {
    bool ok = false;
    const int index = APath.Instance.toInt(&ok);
    if (!ok || index < 0 || index >= fCurrent.Stat.Processors.size() ||
        index >= fPrevious.Stat.Processors.size())
      return std::nullopt;
    now = &fCurrent.Stat.Processors[index];
    before = &fPrevious.Stat.Processors[index];
  }
  if (now->Total() <= before->Total() || now->IdleTotal() < before->IdleTotal())
    return std::nullopt;
  const double time = double(now->Total() - before->Total());
  const double idle = double(now->IdleTotal() - before->IdleTotal()) * 100.0 / time;
  const QString& counter = APath.Counter;
  if (counter.compare(QStringLiteral("% Idle Time"), Qt::CaseInsensitive) == 0) return idle;
  if (counter.compare(QStringLiteral("% User Time"), Qt::CaseInsensitive) == 0) {
    const uint64_t user = now->User + now->Nice, userBefore = before->User + before->Nice;
    if (user < userBefore) return std::nullopt;
    return double(user - userBefore) * 100.0 / time;
  }
  return 100.0 - idle;
}

std::optional<double> TCounterLibrary::Value(const TCounterPath& APath) const {
  auto is = [&APath](const char* ACounter) {
    return APath.Counter.compare(QLatin1String(ACounter), Qt::CaseInsensitive) == 0;
  };
  const TObjectCounters* object = FindObject(APath.Object);
  if (!object) return std::nullopt;
  if (object->Object == &ObjectProcessor) return ProcessorValue(APath);
  if (object->Object == &ObjectMemory) {
    const QMap<QByteArray, uint64_t>& m = fCurrent.MemInfo;
    if (is("Available MBytes")) {
      if (!m.contains("MemAvailable")) return std::nullopt;
      return double(m.value("MemAvailable") / 1024);
    }
    if (!m.contains("Committed_AS")) return std::nullopt;
    if (is("Committed Bytes")) return double(m.value("Committed_AS")) * 1024.0;
    const uint64_t limit = m.value("CommitLimit");
    if (limit == 0) return std::nullopt;
    return double(m.value("Committed_AS")) * 100.0 / double(limit);
  }
  if (object->Object == &ObjectNetwork) {
    const auto now = fCurrent.Network.constFind(APath.Instance);
    const auto before = fPrevious.Network.constFind(APath.Instance);
    if (now == fCurrent.Network.constEnd() || before == fPrevious.Network.constEnd())
      return std::nullopt;
    const uint64_t received = now->ReceivedBytes, receivedBefore = before->ReceivedBytes;
    const uint64_t sent = now->SentBytes, sentBefore = before->SentBytes;
    if (is("Bytes Received/sec")) return RateBetweenSamples(received, receivedBefore);
    if (is("Bytes Sent/sec")) return RateBetweenSamples(sent, sentBefore);
    return RateBetweenSamples(received + sent, receivedBefore + sentBefore);
  }
  if (object->Object == &ObjectDisk) {
    const auto now = fCurrent.Disks.constFind(APath.Instance);
    const auto before = fPrevious.Disks.constFind(APath.Instance);
    if (now == fCurrent.Disks.constEnd() || before == fPrevious.Disks.constEnd())
      return std::nullopt;
    if (is("Disk Read Bytes/sec"))
      return RateBetweenSamples(now->SectorsRead * DiskSectorSize,
                                before->SectorsRead * DiskSectorSize);
    if (is("Disk Write Bytes/sec"))
      return RateBetweenSamples(now->SectorsWritten * DiskSectorSize,
                                before->SectorsWritten * DiskSectorSize);
    // Milliseconds busy per second, as a share: at most all of the time.
    const std::optional<double> busy =
        RateBetweenSamples(now->IOMilliseconds, before->IOMilliseconds);
    if (!busy) return std::nullopt;
    return std::min(*busy / 10.0, 100.0);
  }
  if (object->Object == &ObjectSystem) {
    if (is("Context Switches/sec")) {
      if (!fCurrent.Stat.Valid || !fPrevious.Stat.Valid) return std::nullopt;
      return RateBetweenSamples(fCurrent.Stat.ContextSwitches, fPrevious.Stat.ContextSwitches);
    }
    const std::optional<uint64_t>& value = is("Processes") ? fCurrent.Processes
                                           : is("Threads") ? fCurrent.Threads
                                                           : fCurrent.UptimeMilliseconds;
    if (!value) return std::nullopt;
    return is("System Up Time") ? double(*value / 1000) : double(*value);
  }
  // Sensors: each input answers only the counter of its kind; "_Max" the
  // highest reading of that kind, for screens that know no sensor names.
  const THwmonSensorKind kind = is("Temperature") ? skTemperature
                                : is("Fan Speed") ? skFan
                                                  : skVoltage;
  if (APath.Instance.compare(MaxInstance, Qt::CaseInsensitive) == 0) {
    std::optional<double> highest;
    for (const THwmonSensor& s : fSensors) {
      const auto reading = fCurrent.Sensors.constFind(s.Instance);
      if (s.Kind == kind && reading != fCurrent.Sensors.constEnd())
        highest = std::max(highest.value_or(double(*reading)), double(*reading));
    }
    return highest;
  }
  const auto sensor =
      std::find_if(fSensors.begin(), fSensors.end(),
                   [&APath](const THwmonSensor& s) { return s.Instance == APath.Instance; });
  const auto value = fCurrent.Sensors.constFind(APath.Instance);
  if (sensor == fSensors.end() || value == fCurrent.Sensors.constEnd()) return std::nullopt;
  if (sensor->Kind != kind) return std::nullopt;
  return double(*value);
}

QStringList TCounterLibrary::DiskNames() {
  QStringList names;
  for (const QString& name : fSource.List(QStringLiteral("sys/block")))
    if (!name.startsWith(QStringLiteral("loop")) && !name.startsWith(QStringLiteral("ram")))
      names.append(name);
  return names;
}

bool TCounterLibrary::PDH_EnumMachines(QStringList& AMachines) {
  AMachines = {LocalMachine()};
  return true;
}

bool TCounterLibrary::PDH_EnumObjects(const QString& AMachine, QStringList& AObjects) {
  QString machine = AMachine;
  if (machine.startsWith(QStringLiteral("\\\\"))) machine = machine.mid(2);
  if (!IsLocal(machine)) return false;
  AObjects.clear();
  for (const TObjectCounters& o : ObjectTable()) AObjects.append(*o.Object);
  return true;
}

bool TCounterLibrary::PDH_EnumObjectItems(const QString& AMachine, const QString& AObject,
                                          QStringList& ACounters, QStringList& AInstances) {
  QString machine = AMachine;
  if (machine.startsWith(QStringLiteral("\\\\"))) machine = machine.mid(2);
  const TObjectCounters* object = FindObject(AObject);
  if (!IsLocal(machine) || !object) return false;
  ACounters = object->Counters;
  AInstances.clear();
  if (object->Object == &ObjectProcessor) {
    const TProcStat stat = ParseProcStat(fSource.Read(QStringLiteral("proc/stat")));
    for (int i = 0; i < stat.Processors.size(); ++i) AInstances.append(QString::number(i));
    AInstances.append(TotalInstance);
  } else if (object->Object == &ObjectNetwork) {
    for (const TInterfaceCounters& c : ParseNetDev(fSource.Read(QStringLiteral("proc/net/dev"))))
      AInstances.append(c.Name);
  } else if (object->Object == &ObjectDisk) {
    AInstances = DiskNames();
  } else if (object->Object == &ObjectSensors) {
    for (const THwmonSensor& s : ListHwmonSensors(fSource)) AInstances.append(s.Instance);
    if (!AInstances.isEmpty()) AInstances.append(MaxInstance);
  }
  return true;
}

}  // namespace pixmora::platform
