/*
 * Reads the list of parallel-port base addresses a key circuit may use, and keeps the configured
 * LCD key circuit port within that list. GetPorts always returns at least one entry, so
 * GetLCDKeyPorts can take ports.first() without checking.
 */
#include "device/keyportlist.h"

#include <QDir>

#include "config/configdevice.h"
#include "files/textfile.h"

QStringList TKeyPortList::GetPorts(const QString& AFilename) {
  QStringList lines;
  QString error;
  TTextFile::ReadLines(AFilename, lines, error);
  QStringList ports;
  for (const QString& line : lines) {
    const QString port = line.trimmed();
    if (!port.isEmpty()) ports << port;
  }
  if (ports.isEmpty()) ports << NoPort;
  return ports;
}

QStringList TKeyPortList::GetLCDKeyPorts(const QString& AApplicationFolder,
                                         TConfigDevice& AConfig) {
  const QStringList ports =
      GetPorts(QDir(AApplicationFolder).filePath(QStringLiteral("data/") + KeyPortsFilename));
  // The configured port is formatted as upper-case hexadecimal without a prefix, so 0x378 becomes
  // "378", which matches the file's format; the comparison also accepts lower-case lines.
  const QString configured = QString::number(AConfig.LCDKeyCircuitPort(), 16).toUpper();
  for (const QString& port : ports)
    if (port.compare(configured, Qt::CaseInsensitive) == 0) return ports;
  // "None" does not parse as hexadecimal, so ok is false and the port becomes 0.
  bool ok = false;
  const uint first = ports.first().toUInt(&ok, 16);
  AConfig.SetLCDKeyCircuitPort(ok ? first : 0);
  return ports;
}
