#include "platform/instancelock.h"

#include <QDir>
#include <QLockFile>

#include "platform/runtimefolder.h"

namespace pixmora::platform {

TInstanceLock::TInstanceLock(const QString& AName) {
  // Only in a folder of the user's own: in a shared one another user could
  // make the lock file first and keep Pixmora from starting.
  const QString folder = RuntimeFolder(&fErrorString);
  if (folder.isEmpty()) return;
  fFileName = QDir(folder).filePath(AName + QStringLiteral(".lock"));
  fLock = std::make_unique<QLockFile>(fFileName);
  fLock->setStaleLockTime(0);  // only a dead owner makes a lock stale
}

TInstanceLock::~TInstanceLock() {
  Unlock();
}

bool TInstanceLock::TryLock() {
  if (!fLock) return false;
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
