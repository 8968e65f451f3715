#include "platform/instancelock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace pixmora::platform {

TInstanceLock::TInstanceLock(const QString& AName) {
  QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  fFileName = QDir(folder).filePath(AName + QStringLiteral(".lock"));
  fLock = std::make_unique<QLockFile>(fFileName);
  fLock->setStaleLockTime(0);  // only a dead owner makes a lock stale
}

TInstanceLock::~TInstanceLock() {
  Unlock();
}

bool TInstanceLock::TryLock() {
  if (fLock->isLocked()) return true;
  if (fLock->tryLock(0)) return true;
  // A lock whose process is gone is removed and taken.
  if (fLock->error() == QLockFile::LockFailedError && fLock->removeStaleLockFile())
    return fLock->tryLock(0);
  return false;
}

void TInstanceLock::Unlock() {
  if (fLock && fLock->isLocked()) fLock->unlock();
}

}  // namespace pixmora::platform
