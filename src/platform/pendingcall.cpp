/*
 * Keeps a note file on disk while a TPendingCall lives, and reads and removes a note an earlier
 * run left behind. The file name is one process-wide string behind a mutex.
 */
#include "platform/pendingcall.h"

#include <QFile>
#include <QMutex>

#include "platform/filewriting.h"

namespace pixmora::platform {

namespace {

QMutex& FileLock() {
  static QMutex lock;
  return lock;
}

QString& FileName() {
  static QString name;
  return name;
}

}  // namespace

void TPendingCall::SetFile(const QString& AFilename) {
  const QMutexLocker locker(&FileLock());
  FileName() = AFilename;
}

QString TPendingCall::File() {
  const QMutexLocker locker(&FileLock());
  return FileName();
}

TPendingCall::TPendingCall(const QString& ADescription) {
  const QString file = File();
  if (file.isEmpty()) return;
  QString error;
  fWritten = WriteWholeFile(file, ADescription.left(MaxDescriptionLength).toUtf8(), error,
                            PrivateFileMode);
}

TPendingCall::~TPendingCall() {
  if (fWritten) QFile::remove(File());
}

QString TPendingCall::TakeLeftOver() {
  const QString file = File();
  if (file.isEmpty() || !QFile::exists(file)) return QString();
  QByteArray content;
  QString error;
  // Four bytes per character covers the UTF-8 of the longest description written.
  ReadRegularFile(file, MaxDescriptionLength * 4, content, error);
  QFile::remove(file);
  const QString description = QString::fromUtf8(content).trimmed();
  // The file's existence alone shows a call never returned, so an empty note still gets a generic
  // description.
  return description.isEmpty() ? QStringLiteral("a call into a library") : description;
}

}  // namespace pixmora::platform
