/*
 * Finds the ppdev device of a parallel port by its base address and reads or writes its registers
 * through ioctl calls. Open claims the port and holds the descriptor until Close or the destructor
 * releases it. Read and Write map an absolute port address to one register by its offset from the
 * base.
 */
#include "platform/portio.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace pixmora::platform {

namespace {

// Offsets of the three registers of a parallel port from its base address.
constexpr uint32_t DataRegister = 0;
constexpr uint32_t StatusRegister = 1;
constexpr uint32_t ControlRegister = 2;

}  // namespace

TPortIO::~TPortIO() {
  Close();
}

QString TPortIO::FindPortDevice(uint32_t ABase, const QString& AProcRoot,
                                const QString& ADeviceRoot) {
  const QDir root(AProcRoot);
  // Ports are tried in name order, and the first whose base address matches wins.
  const QStringList ports = root.entryList({QStringLiteral("parport*")}, QDir::Dirs, QDir::Name);
  for (const QString& port : ports) {
    QFile file(root.filePath(port + QStringLiteral("/base-addr")));
    if (!file.open(QIODevice::ReadOnly)) continue;
    // "888\t1912\n": the base address first, in decimal, then the extended one.
    const QList<QByteArray> words = file.readAll().simplified().split(' ');
    bool ok = false;
    const uint32_t base = words.value(0).toUInt(&ok);
    if (ok && base == ABase) return QDir(ADeviceRoot).filePath(port);
  }
  return {};
}

bool TPortIO::Open(uint32_t ABase, const QString& AProcRoot, const QString& ADeviceRoot) {
  Close();
  // The base is kept even when opening fails, so Base reports the configured address.
  fBase = ABase;
  const QString device = FindPortDevice(ABase, AProcRoot, ADeviceRoot);
  if (device.isEmpty()) {
    fError = QStringLiteral("no parallel port at address %1").arg(ABase, 0, 16);
    return false;
  }
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR);
  if (fd < 0) {
    fError = device + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Claiming gives this process the port; the data and control ioctls need the claim.
  if (ioctl(fd, PPCLAIM) != 0) {
    fError = device + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return false;
  }
  fFileDescriptor = fd;
  fError.clear();
  return true;
}

void TPortIO::Close() {
  if (fFileDescriptor >= 0) {
    ioctl(fFileDescriptor, PPRELEASE);
    ::close(fFileDescriptor);
  }
  fFileDescriptor = -1;
}

uint8_t TPortIO::Read(uint32_t APort) const {
  if (!HasAccess()) return 0;
  unsigned char value = 0;
  int request = 0;
  // The subtraction is unsigned: with base 0x378, port 0x37A gives 2, the control register. A port
  // below the base wraps to a huge value, lands on default and reads 0.
  switch (APort - fBase) {
    case DataRegister:
      request = PPRDATA;
      break;
    case StatusRegister:
      request = PPRSTATUS;
      break;
    case ControlRegister:
      request = PPRCONTROL;
      break;
    default:
      return 0;
  }
  if (ioctl(fFileDescriptor, request, &value) != 0) return 0;
  return value;
}

void TPortIO::Write(uint32_t APort, uint8_t AValue) const {
  if (!HasAccess()) return;
  unsigned char value = AValue;
  // Only data and control are written; the status register and any other address are left alone.
  if (APort - fBase == DataRegister)
    ioctl(fFileDescriptor, PPWDATA, &value);
  else if (APort - fBase == ControlRegister)
    ioctl(fFileDescriptor, PPWCONTROL, &value);
}

}  // namespace pixmora::platform
