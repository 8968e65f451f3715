#include "platform/runtimefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>

namespace pixmora::platform {

namespace {

// A folder that only this user can enter: a real folder (not a link), owned by
// the user, no access for others. Anything else in its place is not used.
bool IsPrivateFolder(const QByteArray& APath) {
  struct stat info {};
  if (::lstat(APath.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

}  // namespace

QString EnsureRuntimeFolder() {
  const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
  if (!given.isEmpty() && QDir(QString::fromLocal8Bit(given)).exists())
    return QString::fromLocal8Bit(given);
  const QByteArray folder = QDir(QDir::tempPath())
                                .filePath(QStringLiteral("pixmora-runtime-%1").arg(::getuid()))
                                .toLocal8Bit();
  if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return QString();
  if (!IsPrivateFolder(folder)) return QString();
  qputenv("XDG_RUNTIME_DIR", folder);
  return QString::fromLocal8Bit(folder);
}

}  // namespace pixmora::platform
