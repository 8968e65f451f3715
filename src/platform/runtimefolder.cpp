/*
 * Picks the runtime folder: a given XDG_RUNTIME_DIR that is a folder, or else a per-user folder in
 * the temporary folder that MakePrivateFolder creates and checks. EnsureRuntimeFolder writes that
 * choice back into the environment.
 */
#include "platform/runtimefolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace pixmora::platform {

namespace {

void SetError(QString* AErrorMessage, const QString& AText) {
  if (AErrorMessage) *AErrorMessage = AText;
}

}  // namespace

bool MakePrivateFolder(const QString& APath, QString* AErrorMessage) {
  const QByteArray path = QFile::encodeName(APath);
  // An existing folder is not an error here; the checks below decide whether it may be used.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    SetError(AErrorMessage,
             APath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat info {};
  // lstat, not stat, so a link at the path is seen as a link rather than followed.
  if (::lstat(path.constData(), &info) != 0) {
    SetError(AErrorMessage,
             APath + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  QString fault;
  if (S_ISLNK(info.st_mode))
    fault = QStringLiteral("is a link");
  else if (!S_ISDIR(info.st_mode))
    fault = QStringLiteral("is not a folder");
  else if (info.st_uid != ::geteuid())
    fault = QStringLiteral("belongs to another user (%1)").arg(info.st_uid);
  else if ((info.st_mode & 0077) != 0)
    fault = QStringLiteral("is open to other users (mode %1)").arg(info.st_mode & 0777, 3, 8);
  if (fault.isEmpty()) return true;
  SetError(AErrorMessage, APath + u' ' + fault +
                              QStringLiteral(", so it is not used for Pixmora's lock and message "
                                             "windows. Remove it, or set XDG_RUNTIME_DIR to a "
                                             "folder of your own."));
  return false;
}

QString RuntimeFolder(QString* AErrorMessage) {
  const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
  if (!given.isEmpty() && QFileInfo(QString::fromLocal8Bit(given)).isDir())
    return QString::fromLocal8Bit(given);
  const QString folder =
      QDir(QDir::tempPath()).filePath(QStringLiteral("pixmora-runtime-%1").arg(::geteuid()));
  return MakePrivateFolder(folder, AErrorMessage) ? folder : QString();
}

QString EnsureRuntimeFolder() {
  const QString folder = RuntimeFolder();
  // The variable is set only when it differs, so one that already fits is left untouched.
  if (!folder.isEmpty() && QFile::encodeName(folder) != qgetenv("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
  return folder;
}

}  // namespace pixmora::platform
