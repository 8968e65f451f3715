/*
 * Parses the kernel's /proc and sysfs texts into figures and lists. Two kinds of splitter serve
 * the parsers: Fields and Lines copy pieces into byte arrays, while ForEachLine and TFieldReader
 * walk views into the caller's bytes without allocating, so those views are valid only while that
 * text lives. Numbers that do not parse are skipped or read as 0, and lists stop at their Max
 * constants.
 */
#include "platform/systemtexts.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <cstring>
#include <limits>

namespace pixmora::platform {

namespace {

// Fields of a line split at blanks and tabs, empty fields dropped.
QByteArrayList Fields(const QByteArray& ALine) {
  QByteArrayList fields;
  qsizetype start = -1;
  // Running up to i == size flushes the last field: "a  b\t" gives "a" and "b".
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

QList<QByteArray> Lines(const QByteArray& AText) {
  // A trailing new line yields a final empty piece, which the parsers skip because it has no
  // fields.
  return AText.split('\n');
}

// The lines of a text as views into it, handed to AVisit one after the other
// (the piece after the last new line too), without copying them.
template <typename F>
void ForEachLine(const QByteArray& AText, F&& AVisit) {
  const char* p = AText.constData();
  const char* const end = p + AText.size();
  for (;;) {
    // Empty text, or text ending in a new line, hands one empty view to AVisit last.
    const auto* newLine = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* lineEnd = newLine ? newLine : end;
    AVisit(QByteArrayView(p, lineEnd - p));
    if (!newLine) return;
    p = newLine + 1;
  }
}

// The fields of a line split at blanks and tabs, as Fields gives them, one
// after the other as views into the line.
class TFieldReader {
 public:
  explicit TFieldReader(QByteArrayView ALine)
      : fPosition(ALine.data()), fEnd(fPosition + ALine.size()) {}
  // Skips blanks and tabs, then takes the run up to the next one; false once only blanks remain.
  bool Next(QByteArrayView& AField) {
    while (fPosition < fEnd && (*fPosition == ' ' || *fPosition == '\t')) ++fPosition;
    if (fPosition == fEnd) return false;
    const char* start = fPosition;
    while (fPosition < fEnd && *fPosition != ' ' && *fPosition != '\t') ++fPosition;
    AField = QByteArrayView(start, fPosition - start);
    return true;
  }

 private:
  const char* fPosition;
  const char* fEnd;
};

uint64_t Unsigned(QByteArrayView AField) {
  bool ok = false;
  const qulonglong value = AField.toULongLong(&ok);
  // A field that is no unsigned decimal number reads as 0.
  return ok ? value : 0;
}

// The times of a "cpu" line whose name was read: up to eight numbers, the
// ones missing 0. AFirst is the first field after the name.
TProcessorTimes ProcessorTimes(TFieldReader& AReader, QByteArrayView AFirst) {
  TProcessorTimes t;
  uint64_t* fields[] = {&t.User,   &t.Nice, &t.System,  &t.Idle,
                        &t.IOWait, &t.Irq,  &t.SoftIrq, &t.Steal};
  QByteArrayView field = AFirst;
  // Each pass stores a field and then fetches the next; when the line runs out the rest stay 0,
  // and fields past the eighth are not read.
  for (uint64_t* target : fields) {
    *target = Unsigned(field);
    if (!AReader.Next(field)) break;
  }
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
      // Exactly three octal digits with a value below 256 are decoded, "\040" to a blank; anything
      // else is copied as it stands.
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
    // Lines without a name before a colon are skipped.
    if (colon <= 0) continue;
    const QByteArrayList fields = Fields(line.mid(colon + 1));
    if (fields.isEmpty()) continue;
    bool ok = false;
    const qulonglong value = fields[0].toULongLong(&ok);
    // Only the first number after the colon is kept and the kB unit is dropped; a repeated name
    // keeps its last value.
    if (ok) values.insert(line.left(colon).trimmed(), value);
  }
  return values;
}

TMemInfoFigures ParseMemInfoFigures(const QByteArray& AText) {
  static constexpr QByteArrayView Names[TMemInfoFigures::NameCount] = {
      "MemTotal", "MemFree", "MemAvailable", "Buffers", "Cached", "SwapTotal", "SwapFree"};
  TMemInfoFigures figures;
  ForEachLine(AText, [&figures](QByteArrayView ALine) {
    const qsizetype colon = ALine.indexOf(':');
    if (colon <= 0) return;
    const QByteArrayView key = ALine.first(colon).trimmed();
    for (int i = 0; i < TMemInfoFigures::NameCount; ++i) {
      // A known name whose value does not parse leaves that figure absent, or as an earlier line
      // set it.
      if (key != Names[i]) continue;
      QByteArrayView field;
      if (!TFieldReader(ALine.sliced(colon + 1)).Next(field)) return;
      bool ok = false;
      const qulonglong value = field.toULongLong(&ok);
      if (!ok) return;
      figures.Value[i] = value;
      figures.Present[i] = true;
      return;
    }
  });
  return figures;
}

bool ParseProcStatTotal(const QByteArray& AText, TProcessorTimes& ATimes) {
  bool found = false;
  ForEachLine(AText, [&](QByteArrayView ALine) {
    TFieldReader reader(ALine);
    QByteArrayView name, first;
    // Only a line named exactly cpu counts, not cpu0 and up; when several match, the last one
    // wins.
    if (!reader.Next(name) || name != "cpu" || !reader.Next(first)) return;
    ATimes = ProcessorTimes(reader, first);
    found = true;
  });
  return found;
}

TProcStat ParseProcStat(const QByteArray& AText) {
  TProcStat stat;
  // Only the first fields of a line are read: the long "intr" and "softirq"
  // lines are passed over.
  ForEachLine(AText, [&stat](QByteArrayView ALine) {
    TFieldReader reader(ALine);
    QByteArrayView key, first;
    if (!reader.Next(key) || !reader.Next(first)) return;
    if (key == "cpu") {
      stat.Total = ProcessorTimes(reader, first);
      stat.Valid = true;
    } else if (key.startsWith("cpu")) {
      if (stat.Processors.size() < MaxProcessorCount)
        stat.Processors.append(ProcessorTimes(reader, first));
    } else if (key == "ctxt") {
      stat.ContextSwitches = Unsigned(first);
    }
  });
  return stat;
}

QList<TInterfaceCounters> ParseNetDev(const QByteArray& AText) {
  QList<TInterfaceCounters> list;
  ForEachLine(AText, [&list](QByteArrayView ALine) {
    if (list.size() >= MaxInterfaceCount) return;
    const qsizetype colon = ALine.indexOf(':');
    // Header lines of /proc/net/dev hold '|' and are skipped.
    if (colon <= 0 || ALine.contains('|')) return;
    // Received bytes and packets are fields 0 and 1, sent ones 8 and 9.
    uint64_t values[10] = {};
    TFieldReader reader(ALine.sliced(colon + 1));
    QByteArrayView field;
    for (uint64_t& value : values) {
      // A line with fewer than ten numbers after the colon is left out entirely.
      if (!reader.Next(field)) return;
      value = Unsigned(field);
    }
    TInterfaceCounters c;
    c.Name = QString::fromUtf8(ALine.first(colon).trimmed());
    if (c.Name.isEmpty()) return;
    c.ReceivedBytes = values[0];
    c.ReceivedPackets = values[1];
    c.SentBytes = values[8];
    c.SentPackets = values[9];
    list.append(c);
  });
  return list;
}

QList<TDiskCounters> ParseDiskStats(const QByteArray& AText) {
  QList<TDiskCounters> list;
  ForEachLine(AText, [&list](QByteArrayView ALine) {
    if (list.size() >= MaxDiskCount) return;
    // The name is field 2, sectors read 5, sectors written 9, milliseconds of I/O 12.
    QByteArrayView fields[13];
    TFieldReader reader(ALine);
    // Lines with fewer than 13 fields are skipped.
    for (QByteArrayView& field : fields)
      if (!reader.Next(field)) return;
    TDiskCounters d;
    d.Name = QString::fromUtf8(fields[2]);
    d.SectorsRead = Unsigned(fields[5]);
    d.SectorsWritten = Unsigned(fields[9]);
    d.IOMilliseconds = Unsigned(fields[12]);
    list.append(d);
  });
  return list;
}

QMap<QString, QString> ParseDefaultGateways(const QByteArray& AText) {
  // Flags: RTF_UP 1, RTF_GATEWAY 2.
  constexpr uint32_t RouteUpAndGateway = 3;
  QMap<QString, QString> gateways;
  int count = 0;
  for (const QByteArray& line : Lines(AText)) {
    // The header line counts toward MaxRouteCount as well; it fails the destination test below.
    if (++count > MaxRouteCount) break;
    const QByteArrayList fields = Fields(line);
    // Fields are interface, destination, gateway and flags, all but the name in hex.
    if (fields.size() < 4 || fields[1] != "00000000") continue;
    bool okGateway = false, okFlags = false;
    const uint32_t gateway = fields[2].toUInt(&okGateway, 16);
    const uint32_t flags = fields[3].toUInt(&okFlags, 16);
    if (!okGateway || !okFlags || (flags & RouteUpAndGateway) != RouteUpAndGateway) continue;
    const QString name = QString::fromUtf8(fields[0]);
    // The first default route of an interface wins.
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
  // Without a new line indexOf gives -1, and left then keeps the whole text.
  const QByteArrayList fields = Fields(AText.left(AText.indexOf('\n')));
  if (fields.isEmpty()) return false;
  bool ok = false;
  const double seconds = fields[0].toDouble(&ok);
  // Beyond this the milliseconds no longer fit in 64 bits.
  constexpr double MaxSeconds = 1e15;
  // The negated test rejects NaN as well as negatives.
  if (!ok || !(seconds >= 0) || seconds > MaxSeconds) return false;
  // Rounds to the nearest millisecond: "12345.67" gives 12345670.
  AMilliseconds = uint64_t(seconds * 1000.0 + 0.5);
  return true;
}

bool ParseLoadAvgThreads(const QByteArray& AText, uint64_t& AThreads) {
  const QByteArrayList fields = Fields(AText.left(AText.indexOf('\n')));
  if (fields.size() < 4) return false;
  // The fourth field reads running/total, so "1/234" gives 234.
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
    // A line holds ID, parent ID, major:minor, root, mount point, options, optional tags, a lone
    // "-", then type and source; dash >= 6 and dash + 2 < size make sure all of these are there.
    if (fields.size() < 5 || dash < 6 || dash + 2 >= fields.size()) continue;
    TMountEntry entry;
    entry.Device = QString::fromUtf8(fields[2]);
    entry.MountPoint = UnescapeMountField(fields[4]);
    entry.Source = UnescapeMountField(fields[dash + 2]);
    list.append(entry);
    // The cap is checked after appending, so at most MaxMountCount entries come back.
    if (list.size() >= MaxMountCount) break;
  }
  return list;
}

bool ParseAttributeNumber(const QByteArray& AText, int64_t& AValue) {
  const QByteArray text = AText.trimmed();
  bool ok = false;
  // Decimal only, after trimming: "1\n" gives 1 and "-1\n" gives -1; on failure AValue keeps its
  // old value.
  const qlonglong value = text.toLongLong(&ok);
  if (!ok) return false;
  AValue = value;
  return true;
}

}  // namespace pixmora::platform
