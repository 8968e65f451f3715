/*
 * Wraps shm_open and mmap around one named block, which is either created writable and owned or
 * opened read-only. Each open path calls Close first. Map stores the descriptor before mapping, so
 * a later Close also closes the descriptor of a failed mapping.
 */
#include "platform/sharedmemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pixmora::platform {

namespace {

// Readable by every local program, writable by the owner only.
constexpr mode_t SharedMemoryMode = 0644;

QString SystemError(const char* AWhat) {
  return QString::fromLatin1(AWhat) + QStringLiteral(": ") +
         QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

TSharedMemory::~TSharedMemory() {
  Close();
}

bool TSharedMemory::Create(const QString& AName, size_t ASize) {
  Close();
  const QByteArray name = AName.toLocal8Bit();
  // No O_EXCL: an existing block of the same name is opened and reused.
  const int fd = shm_open(name.constData(), O_RDWR | O_CREAT, SharedMemoryMode);
  if (fd < 0) {
    fError = SystemError("shm_open");
    return false;
  }
  // A block left behind by a crashed run is taken over; its size and mode are set anew.
  fchmod(fd, SharedMemoryMode);
  // Cutting to 0 first drops the old contents, so growing to ASize gives zero bytes.
  if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(ASize)) != 0) {
    fError = SystemError("ftruncate");
    ::close(fd);
    shm_unlink(name.constData());
    return false;
  }
  fName = AName;
  // The owner flag is set before mapping, so the Close after a failed mmap also unlinks the name.
  fOwner = true;
  if (!Map(fd, ASize, true)) {
    Close();
    return false;
  }
  return true;
}

bool TSharedMemory::OpenReadOnly(const QString& AName, size_t ASize) {
  Close();
  const int fd = shm_open(AName.toLocal8Bit().constData(), O_RDONLY, 0);
  if (fd < 0) {
    fError = SystemError("shm_open");
    return false;
  }
  struct stat status {};
  // A block smaller than the mapping would fault when read past its end.
  if (fstat(fd, &status) != 0 || static_cast<size_t>(status.st_size) < ASize) {
    fError = QStringLiteral("the shared memory block is smaller than expected");
    ::close(fd);
    return false;
  }
  fName = AName;
  return Map(fd, ASize, false);
}

bool TSharedMemory::Map(int AFileDescriptor, size_t ASize, bool AWritable) {
  fFileDescriptor = AFileDescriptor;
  void* data = mmap(nullptr, ASize, AWritable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                    AFileDescriptor, 0);
  if (data == MAP_FAILED) {
    fError = SystemError("mmap");
    return false;
  }
  fData = data;
  fSize = ASize;
  return true;
}

bool TSharedMemory::Intact() const {
  if (fFileDescriptor < 0 || !fData) return false;
  struct stat status {};
  if (fstat(fFileDescriptor, &status) != 0) return false;
  // A link count of 0 means the creator unlinked the name; a smaller size means the block was cut
  // shorter.
  return status.st_nlink > 0 && static_cast<size_t>(status.st_size) >= fSize;
}

void TSharedMemory::Close() {
  if (fData) munmap(fData, fSize);
  fData = nullptr;
  fSize = 0;
  if (fFileDescriptor >= 0) ::close(fFileDescriptor);
  fFileDescriptor = -1;
  // Unlinking comes after unmapping and closing; readers keep their own mappings until they close
  // too.
  if (fOwner) shm_unlink(fName.toLocal8Bit().constData());
  fOwner = false;
  fName.clear();
}

}  // namespace pixmora::platform
