#include "platform/systemtexts.h"

#include <QByteArrayList>
#include <limits>

namespace pixmora::platform {

namespace {

// Fields of a line split at blanks and tabs, empty fields dropped.
QByteArrayList Fields(const QByteArray& ALine) {
  QByteArrayList fields;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= ALine.size(); ++i) {
    const bool blank = i == ALine.size() || ALine[i] == ' ' || ALine[i] == '\t';
    if (blank && start >= 0) {
      fields.append(ALine.mid(start, i - start));
      start = -1;
    } else if (!blank && start < 0) {
      start = i;
    }
  }
  return fields;
}

uint64_t Unsigned(const QByteArray& AField) {
  bool ok = false;
  const qulonglong value = AField.toULongLong(&ok);
  return ok ? value : 0;
}

QList<QByteArray> Lines(const QByteArray& AText) {
  return AText.split('\n');
}

TProcessorTimes ProcessorTimes(const QByteArrayList& AFields) {
  TProcessorTimes t;
  uint64_t* fields[] = {&t.User,   &t.Nice, &t.System,  &t.Idle,
                        &t.IOWait, &t.Irq,  &t.SoftIrq, &t.Steal};
  for (int i = 0; i < 8 && i + 1 < AFields.size(); ++i) *fields[i] = Unsigned(AFields[i + 1]);
  return t;
}

// Mount points escape blanks, tabs, new lines and backslashes as "\ooo".
QString UnescapeMountField(const QByteArray& AField) {
  QByteArray out;
  for (qsizetype i = 0; i < AField.size(); ++i) {
    if (AField[i] == '\\' && i + 3 < AField.size()) {
      const QByteArray digits = AField.mid(i + 1, 3);
      bool ok = false;
      const int code = digits.toInt(&ok, 8);
      if (ok && digits.size() == 3 && code < 256) {
        out.append(char(code));
        i += 3;
        continue;
      }
    }
    out.append(AField[i]);
  }
  return QString::fromUtf8(out);
}

}  // namespace

QMap<QByteArray, uint64_t> ParseMemInfo(const QByteArray& AText) {
  QMap<QByteArray, uint64_t> values;
  for (const QByteArray& line : Lines(AText)) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArrayList fields = Fields(line.mid(colon + 1));
    if (fields.isEmpty()) continue;
    bool ok = false;
    const qulonglong value = fields[0].toULongLong(&ok);
    if (ok) values.insert(line.left(colon).trimmed(), value);
  }
  return values;
}

TProcStat ParseProcStat(const QByteArray& AText) {
  TProcStat stat;
  for (const QByteArray& line : Lines(AText)) {
    const QByteArrayList fields = Fields(line);
    if (fields.size() < 2) continue;
    const QByteArray& key = fields[0];
    if (key == "cpu") {
      stat.Total = ProcessorTimes(fields);
      stat.Valid = true;
    } else if (key.startsWith("cpu")) {
      if (stat.Processors.size() < MaxProcessorCount)
        stat.Processors.append(ProcessorTimes(fields));
    } else if (key == "ctxt") {
      stat.ContextSwitches = Unsigned(fields[1]);
    }
  }
  return stat;
}

QList<TInterfaceCounters> ParseNetDev(const QByteArray& AText) {
  QList<TInterfaceCounters> list;
  for (const QByteArray& line : Lines(AText)) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.contains('|')) continue;
    const QByteArrayList fields = Fields(line.mid(colon + 1));
    if (fields.size() < 10) continue;
    TInterfaceCounters c;
    c.Name = QString::fromUtf8(line.left(colon).trimmed());
    if (c.Name.isEmpty()) continue;
    c.ReceivedBytes = Unsigned(fields[0]);
    c.ReceivedPackets = Unsigned(fields[1]);
    c.SentBytes = Unsigned(fields[8]);
    c.SentPackets = Unsigned(fields[9]);
    list.append(c);
    if (list.size() >= MaxInterfaceCount) break;
  }
  return list;
}

QList<TDiskCounters> ParseDiskStats(const QByteArray& AText) {
  QList<TDiskCounters> list;
  for (const QByteArray& line : Lines(AText)) {
    const QByteArrayList fields = Fields(line);
    if (fields.size() < 13) continue;
    TDiskCounters d;
    d.Name = QString::fromUtf8(fields[2]);
    d.SectorsRead = Unsigned(fields[5]);
    d.SectorsWritten = Unsigned(fields[9]);
    d.IOMilliseconds = Unsigned(fields[12]);
    list.append(d);
    if (list.size() >= MaxDiskCount) break;
  }
  return list;
}

QMap<QString, QString> ParseDefaultGateways(const QByteArray& AText) {
  // Flags: RTF_UP 1, RTF_GATEWAY 2.
  constexpr uint32_t RouteUpAndGateway = 3;
  QMap<QString, QString> gateways;
  int count = 0;
  for (const QByteArray& line : Lines(AText)) {
    if (++count > MaxRouteCount) break;
    const QByteArrayList fields = Fields(line);
    if (fields.size() < 4 || fields[1] != "00000000") continue;
    bool okGateway = false, okFlags = false;
    const uint32_t gateway = fields[2].toUInt(&okGateway, 16);
    const uint32_t flags = fields[3].toUInt(&okFlags, 16);
    if (!okGateway || !okFlags || (flags & RouteUpAndGateway) != RouteUpAndGateway) continue;
    const QString name = QString::fromUtf8(fields[0]);
    if (gateways.contains(name)) continue;
    // The address is in the machine's byte order, which is little-endian here.
    gateways.insert(name, QStringLiteral("%1.%2.%3.%4")
                              .arg(gateway & 0xFF)
                              .arg((gateway >> 8) & 0xFF)
                              .arg((gateway >> 16) & 0xFF)
                              .arg((gateway >> 24) & 0xFF));
  }
  return gateways;
}

bool ParseUptime(const QByteArray& AText, uint64_t& AMilliseconds) {
  const QByteArrayList fields = Fields(AText.left(AText.indexOf('\n')));
  if (fields.isEmpty()) return false;
  bool ok = false;
  const double seconds = fields[0].toDouble(&ok);
  // Beyond this the milliseconds no longer fit in 64 bits.
  constexpr double MaxSeconds = 1e15;
  if (!ok || !(seconds >= 0) || seconds > MaxSeconds) return false;
  AMilliseconds = uint64_t(seconds * 1000.0 + 0.5);
  return true;
}

bool ParseLoadAvgThreads(const QByteArray& AText, uint64_t& AThreads) {
  const QByteArrayList fields = Fields(AText.left(AText.indexOf('\n')));
  if (fields.size() < 4) return false;
  const qsizetype slash = fields[3].indexOf('/');
  if (slash < 0) return false;
  bool ok = false;
  AThreads = fields[3].mid(slash + 1).toULongLong(&ok);
  return ok;
}

QList<TMountEntry> ParseMountInfo(const QByteArray& AText) {
  QList<TMountEntry> list;
  for (const QByteArray& line : Lines(AText)) {
    const QByteArrayList fields = Fields(line);
    const qsizetype dash = fields.indexOf("-");
    if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) continue;
    TMountEntry entry;
    entry.Device = QString::fromUtf8(fields[2]);
    entry.MountPoint = UnescapeMountField(fields[4]);
    entry.Source = UnescapeMountField(fields[dash + 2]);
    list.append(entry);
    if (list.size() >= MaxMountCount) break;
  }
  return list;
}

bool ParseAttributeNumber(const QByteArray& AText, int64_t& AValue) {
  const QByteArray text = AText.trimmed();
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  if (!ok) return false;
  AValue = value;
  return true;
}

}  // namespace pixmora::platform
