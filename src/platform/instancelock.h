#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace pixmora::platform {

// The guard against a second running instance: a lock file in the user's
// runtime folder (the temporary folder without one). A lock left by a process
// that died does not count.
class TInstanceLock {
 public:
  explicit TInstanceLock(const QString& AName);
  ~TInstanceLock();
  // True when this process now holds the lock.
  bool TryLock();
  void Unlock();
  QString FileName() const { return fFileName; }

 private:
  QString fFileName;
  std::unique_ptr<QLockFile> fLock;
};

}  // namespace pixmora::platform
