#include "platform/filewriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace pixmora::platform {

namespace {

QString Reason(int AError) {
  return QString::fromLocal8Bit(std::strerror(AError));
}

QString Failure(const QString& AFilename, int AError) {
  return AFilename + QStringLiteral(": ") + Reason(AError);
}

// Writes all of ABytes, going on after interrupted and partial writes; the
// error number of the first failure, 0 on success.
int WriteAll(int ADescriptor, QByteArrayView ABytes) {
  const char* data = ABytes.data();
  qsizetype left = ABytes.size();
  while (left > 0) {
    const ssize_t written = ::write(ADescriptor, data, size_t(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    data += written;
    left -= written;
  }
  return 0;
}

// The file a name stands for: the target of a link (followed to its end),
// else the name itself.
QString ResolvedTarget(const QString& AFilename) {
  const QFileInfo info(AFilename);
  if (!info.isSymLink()) return AFilename;
  const QString canonical = info.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  // A link to a file not there yet: the file is made where it points.
  return info.symLinkTarget();
}

void SyncFolder(const QByteArray& AFolder) {
  const int folder = ::open(AFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

}  // namespace

bool WriteWholeFile(const QString& AFilename, QByteArrayView AContent, QString& AErrorMessage,
                    uint32_t AMode) {
  AErrorMessage.clear();
  const QString target = ResolvedTarget(AFilename);
  const QByteArray targetName = QFile::encodeName(target);
  struct stat old {};
  const bool exists = ::stat(targetName.constData(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    AErrorMessage = AFilename + QStringLiteral(": not a regular file, left as it is");
    return false;
  }
  const mode_t mode = AMode != KeepFileMode ? mode_t(AMode & 07777)
                      : exists              ? mode_t(old.st_mode & 07777)
                                            : mode_t(0666);

  // The new file lies beside the old one (a rename within one file system)
  // under a name nobody else uses.
  const QFileInfo info(target);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  QByteArray temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
    temporary = folder + "/." + QFile::encodeName(info.fileName()) + ".new-" +
                QByteArray::number(QRandomGenerator::global()->generate(), 36);
    descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0 && errno != EEXIST) break;
  }
  if (descriptor < 0) {
    AErrorMessage = Failure(AFilename, errno);
    return false;
  }
  // The umask may have taken bits the old file had; an explicit mode is exact.
  if (AMode != KeepFileMode || exists) ::fchmod(descriptor, mode);

  int error = WriteAll(descriptor, AContent);
  // Only what reached the disk counts: a file system that runs full or fails
  // says so here at the latest.
  if (error == 0 && ::fsync(descriptor) != 0 && errno != EINVAL) error = errno;
  if (::close(descriptor) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) {
    struct stat written {};
    if (::stat(temporary.constData(), &written) != 0)
      error = errno;
    else if (written.st_size != AContent.size())
      error = EIO;
  }
  if (error == 0 && ::rename(temporary.constData(), targetName.constData()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.constData());
    AErrorMessage = Failure(AFilename, error);
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool AppendToFile(const QString& AFilename, QByteArrayView ABytes, QString& AErrorMessage) {
  AErrorMessage.clear();
  const int descriptor =
      ::open(QFile::encodeName(AFilename).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (descriptor < 0) {
    AErrorMessage = Failure(AFilename, errno);
    return false;
  }
  struct stat info {};
  int error = ::fstat(descriptor, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = EINVAL;
  if (error == 0) {
    error = WriteAll(descriptor, ABytes);
    if (error == 0 && ::fsync(descriptor) != 0 && errno != EINVAL) error = errno;
    if (error != 0) (void)::ftruncate(descriptor, info.st_size);
  }
  ::close(descriptor);
  if (error != 0) {
    AErrorMessage = Failure(AFilename, error);
    return false;
  }
  return true;
}

bool ReadRegularFile(const QString& AFilename, int64_t AMaxSize, QByteArray& AContent,
                     QString& AErrorMessage) {
  AContent.clear();
  AErrorMessage.clear();
  // Non-blocking: opening a FIFO must not wait for a writer.
  const int descriptor = ::open(QFile::encodeName(AFilename).constData(),
                                O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    AErrorMessage = Failure(AFilename, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    AErrorMessage = AFilename + QStringLiteral(": not a regular file");
    return false;
  }
  if (info.st_size > AMaxSize) {
    ::close(descriptor);
    AErrorMessage = AFilename + QStringLiteral(": larger than %1 bytes").arg(AMaxSize);
    return false;
  }
  // The size may change while we read: never more than the limit is taken.
  QByteArray content(qsizetype(info.st_size), Qt::Uninitialized);
  qsizetype filled = 0;
  char probe = 0;
  for (;;) {
    char* target = filled < content.size() ? content.data() + filled : &probe;
    const size_t room = filled < content.size() ? size_t(content.size() - filled) : 1;
    const ssize_t got = ::read(descriptor, target, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(descriptor);
      AErrorMessage = Failure(AFilename, error);
      return false;
    }
    if (got == 0) break;
    if (target == &probe) {
      ::close(descriptor);
      AErrorMessage = AFilename + QStringLiteral(": grew while it was read");
      return false;
    }
    filled += got;
  }
  ::close(descriptor);
  content.truncate(filled);
  AContent = content;
  return true;
}

QString RotatedLogFilename(const QString& AFilename) {
  return AFilename + QStringLiteral(".1");
}

bool AppendToLogFile(const QString& AFilename, QByteArrayView ALine, int64_t AMaxSize,
                     QString& AErrorMessage) {
  AErrorMessage.clear();
  const QByteArray name = QFile::encodeName(AFilename);
  const auto open = [&name] {
    return ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  PrivateFileMode);
  };
  int descriptor = open();
  if (descriptor < 0) {
    AErrorMessage = Failure(AFilename, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    AErrorMessage = AFilename + QStringLiteral(": not a regular file");
    return false;
  }
  if (info.st_size > 0 && int64_t(info.st_size) + ALine.size() > AMaxSize) {
    ::close(descriptor);
    const QByteArray rotated = QFile::encodeName(RotatedLogFilename(AFilename));
    if (::rename(name.constData(), rotated.constData()) != 0) {
      AErrorMessage = Failure(RotatedLogFilename(AFilename), errno);
      return false;
    }
    descriptor = open();
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0) {
      AErrorMessage = Failure(AFilename, errno);
      if (descriptor >= 0) ::close(descriptor);
      return false;
    }
  }
  // What others sent the user is the user's alone, also in a log made before.
  if ((info.st_mode & 0077) != 0) ::fchmod(descriptor, PrivateFileMode);
  const int error = WriteAll(descriptor, ALine);
  // A line the disk took only in part is taken back.
  if (error != 0) (void)::ftruncate(descriptor, info.st_size);
  ::close(descriptor);
  if (error != 0) {
    AErrorMessage = Failure(AFilename, error);
    return false;
  }
  return true;
}

}  // namespace pixmora::platform
