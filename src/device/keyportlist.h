#pragma once

#include <QString>
#include <QStringList>

class TConfigDevice;

// The parallel ports a key circuit may hang on: "data/keyports.dat", one base
// address per line in upper-case hexadecimal without prefix ("378").
class TKeyPortList {
 public:
  static inline const QString KeyPortsFilename = QStringLiteral("keyports.dat");
  // The only entry when the file cannot be read or holds no port.
  static inline const QString NoPort = QStringLiteral("None");

  // The lines of AFilename without blank lines; {"None"} when there are none.
  static QStringList GetPorts(const QString& AFilename);

  // Reads the list from the application's data folder; when the configured
  // LCDKeyCircuitPort is not in it, the port becomes the list's first entry
  // ("None" reads as 0).
  static QStringList GetLCDKeyPorts(const QString& AApplicationFolder, TConfigDevice& AConfig);
};
