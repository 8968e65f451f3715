#pragma once

// A real, small file system for the tests of what happens when the disk is
// full or read-only: a tmpfs mounted on a fresh folder. Mounting needs the
// superuser (CI runs as root); elsewhere Reason() says why there is none and
// the test skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

class TSmallFileSystem {
 public:
  explicit TSmallFileSystem(qint64 ASize = 256 * 1024) : fSize(ASize) {
    if (!fMountPoint.isValid()) {
      fReason = QStringLiteral("no temporary folder");
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(ASize) + ",mode=0700";
    if (::mount("pixmora-test", Local(), "tmpfs", 0, options.constData()) != 0) {
      fReason = QStringLiteral("cannot mount a small tmpfs (") +
                QString::fromLocal8Bit(std::strerror(errno)) +
                QStringLiteral("); the full-disk tests need the superuser");
      return;
    }
    fMounted = true;
  }
  ~TSmallFileSystem() {
    if (fMounted) ::umount2(Local(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return fMounted; }
  QString Reason() const { return fReason; }
  QString Path() const { return fMountPoint.path(); }
  QString FilePath(const QString& AName) const { return Path() + u'/' + AName; }

  // Writes a filler file until the file system takes no single byte more.
  // True when it is full to its last byte.
  bool Fill() {
    const QByteArray name = QFile::encodeName(FilePath(QStringLiteral(".filler")));
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (descriptor < 0) return false;
    const QByteArray block(4096, 'f');
    while (::write(descriptor, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(descriptor, "f", 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(descriptor);
    return full;
  }
  void Free() { QFile::remove(FilePath(QStringLiteral(".filler"))); }

  // Remounts read-only (even the superuser cannot write then), and back.
  bool SetReadOnly(bool AReadOnly) {
    const unsigned long flags = MS_REMOUNT | (AReadOnly ? MS_RDONLY : 0);
    const QByteArray options = "size=" + QByteArray::number(fSize) + ",mode=0700";
    return ::mount("pixmora-test", Local(), "tmpfs", flags, options.constData()) == 0;
  }

  // The names in the file system but the filler: what a failed write left.
  QStringList Entries() const {
    QStringList names = QDir(Path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral(".filler"));
    return names;
  }

 private:
  const char* Local() {
    fLocal = QFile::encodeName(fMountPoint.path());
    return fLocal.constData();
  }

  QTemporaryDir fMountPoint;
  QByteArray fLocal;
  qint64 fSize;
  bool fMounted = false;
  QString fReason;
};

#define SKIP_WITHOUT_SMALL_FILE_SYSTEM(AFileSystem) \
  if (!(AFileSystem).Mounted()) GTEST_SKIP() << (AFileSystem).Reason().toStdString()
