#pragma once

#include <QString>
#include <cstddef>

namespace pixmora::platform {

// A named block of POSIX shared memory of a fixed size, mapped into this
// process. The creating side owns the name and removes it again; readers open
// an existing block. Nothing here fails towards the caller: a block that
// cannot be created or opened leaves Data() null.
class TSharedMemory {
 public:
  TSharedMemory() = default;
  ~TSharedMemory();
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  // Creates (or takes over) the block AName ("/Name") of exactly ASize bytes
  // with mode 0644, zero-filled, and maps it writable. Close removes the name.
  bool Create(const QString& AName, size_t ASize);
  // Maps an existing block read-only; false when there is none or it is smaller
  // than ASize.
  bool OpenReadOnly(const QString& AName, size_t ASize);
  // Unmaps, closes and, for a created block, removes the name.
  void Close();

  void* Data() const { return fData; }
  size_t Size() const { return fSize; }
  bool IsOpen() const { return fData != nullptr; }
  // The block is still mapped whole and still has its name: false once the
  // other side removed it or cut it shorter than the mapping (reading past its
  // end would then fault).
  bool Intact() const;
  // The text of the last failure ("shm_open: Permission denied").
  QString ErrorText() const { return fError; }

 private:
  bool Map(int AFileDescriptor, size_t ASize, bool AWritable);

  QString fName;
  void* fData = nullptr;
  size_t fSize = 0;
  int fFileDescriptor = -1;
  bool fOwner = false;
  QString fError;
};

}  // namespace pixmora::platform
