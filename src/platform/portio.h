#pragma once

#include <QString>
#include <cstdint>

namespace pixmora::platform {

// Access to the parallel port that a simple key circuit hangs on. The port is
// named by its base address (0x378 …) as the configuration stores it; the
// matching /dev/parportN is found through /proc/sys/dev/parport/*/base-addr
// and driven with ppdev. Reading base + 1 gives the status lines, writing base
// the data lines and base + 2 the control lines. Without access (no such port,
// no ppdev, no permission) the built-in pair takes over: every read gives 0 and
// writes go nowhere.
class TPortIO {
 public:
  static inline const QString DefaultProcRoot = QStringLiteral("/proc/sys/dev/parport");
  static inline const QString DefaultDeviceRoot = QStringLiteral("/dev");

  TPortIO() = default;
  ~TPortIO();
  TPortIO(const TPortIO&) = delete;
  TPortIO& operator=(const TPortIO&) = delete;

  // Opens and claims the port with base address ABase; false (built-in pair)
  // when that fails. The roots are the system's unless a test gives its own.
  bool Open(uint32_t ABase, const QString& AProcRoot = DefaultProcRoot,
            const QString& ADeviceRoot = DefaultDeviceRoot);
  void Close();

  // The device file of the port with base address ABase ("/dev/parport0"),
  // empty when no port has that address.
  static QString FindPortDevice(uint32_t ABase, const QString& AProcRoot = DefaultProcRoot,
                                const QString& ADeviceRoot = DefaultDeviceRoot);

  uint8_t Read(uint32_t APort) const;
  void Write(uint32_t APort, uint8_t AValue) const;

  // True while a real port is claimed.
  bool HasAccess() const { return fFileDescriptor >= 0; }
  uint32_t Base() const { return fBase; }
  QString ErrorText() const { return fError; }

 private:
  int fFileDescriptor = -1;
  uint32_t fBase = 0;
  QString fError;
};

}  // namespace pixmora::platform
