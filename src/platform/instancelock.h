#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace pixmora::platform {

// The guard against a second running instance: a lock file in the user's
// private runtime folder (RuntimeFolder()). A lock left by a process that
// died does not count. Without a safe folder there is no lock: TryLock fails
// and ErrorString says why.
class TInstanceLock {
 public:
  explicit TInstanceLock(const QString& AName);
  ~TInstanceLock();
  // True when this process now holds the lock.
  bool TryLock();
  void Unlock();
  QString FileName() const { return fFileName; }
  // Why there is no lock file at all (no private folder); empty otherwise.
  QString ErrorString() const { return fErrorString; }

 private:
  QString fFileName;
  QString fErrorString;
  std::unique_ptr<QLockFile> fLock;
};

}  // namespace pixmora::platform
