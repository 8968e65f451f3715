#include "platform/displayserver.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <cstddef>
#include <cstring>

namespace pixmora::platform {

namespace {

// Time a remote X server gets to answer.
constexpr int RemoteConnectTimeout = 500;
// X servers listen on 6000 + display number.
constexpr int XTcpPortBase = 6000;

bool LocalSocketAnswers(const QByteArray& APath, bool AAbstract) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = AAbstract ? 1 : 0;
  if (APath.size() + offset >= sizeof(address.sun_path)) {
    ::close(fd);
    return false;
  }
  std::memcpy(address.sun_path + offset, APath.constData(), size_t(APath.size()));
  const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(APath.size()));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  ::close(fd);
  return connected;
}

bool WaylandReachable() {
  const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (name.isEmpty()) return false;
  const QString path =
      name.startsWith(u'/') ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
  return LocalSocketAnswers(QFile::encodeName(path), false);
}

bool XReachable() {
  const QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) return false;
  // [host]:number[.screen]
  const qsizetype colon = display.lastIndexOf(u':');
  if (colon < 0) return false;
  const QString host = display.left(colon);
  bool ok = false;
  const int number = display.mid(colon + 1).section(u'.', 0, 0).toInt(&ok);
  if (!ok || number < 0) return false;
  if (host.isEmpty() || host == QStringLiteral("unix")) {
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    return LocalSocketAnswers(path, false) || LocalSocketAnswers(path, true);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const QByteArray port = QByteArray::number(XTcpPortBase + number);
  if (::getaddrinfo(host.toUtf8().constData(), port.constData(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* entry = found; entry && !connected; entry = entry->ai_next) {
    const int fd =
        ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
    if (fd < 0) continue;
    timeval timeout{0, RemoteConnectTimeout * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    connected = ::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return connected;
}

}  // namespace

bool DisplayServerReachable() {
  return WaylandReachable() || XReachable();
}

}  // namespace pixmora::platform
