/*
 * Maps the media player's shared data block and playlist block read-only and gives readers
 * consistent views of them. Map sizes the playlist mapping from the data block's plSize, and it
 * uses the writer's update counter only when the magic after the block matches. Available remaps
 * whenever Intact finds the mapping stale. Read pairs each reader call with a ReadGuard: the guard
 * waits for an even counter, checks the counter again after the call and repeats the call when it
 * changed. A writer stuck on one odd value is given up on once per value through fAbandonedUpdate.
 * Shuffle and repeat travel to the player window as WM_USER messages.
 */
#include "platform/winampdatastorage.h"

#include <QThread>
#include <chrono>
#include <cstring>

#include "platform/localwindows.h"

namespace pixmora::platform {

namespace {

// Uses steady_clock directly rather than GetTickCount, so the update wait is measured in real time
// even when a tick source has been installed.
int64_t MonotonicMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// PlSize as the block says it, or -1 when it is out of range.
int32_t PlayListSize(const TWinAmpData& AData) {
  const int32_t size = AData.plSize;
  // A plSize of 5000 gives -1, so Map fails instead of mapping 5000 records.
  if (size < 0 || size > TWinAmpDataStorage::MaxPlayListEntries) return -1;
  return size;
}

}  // namespace

QString WinAmpBlockName(const char* ABase) {
  QString suffix;
  // Only ASCII letters, digits, "-" and "_" are kept, for example "a/b-2" becomes "ab-2". The loop
  // stops once 32 characters have been kept.
  for (const QChar c : qEnvironmentVariable("PIXMORA_MEDIA_BLOCK_SUFFIX")) {
    if (suffix.size() >= MaxBlockSuffixLength) break;
    if (c.isLetterOrNumber() && c.unicode() < 128)
      suffix += c;
    else if (c == u'-' || c == u'_')
      suffix += c;
  }
  return QString::fromLatin1(ABase) + suffix;
}

bool TWinAmpDataStorage::Map() {
  Close();
  // Our writer's block carries the update counter after the documented layout;
  // another writer's block is just the documented size.
  const QString name = WinAmpBlockName(WinAmpDataBlockName);
  // The size that carries the counter is tried first. If the documented size were opened first,
  // the Size check further down could never see the counter.
  if (!hData.OpenReadOnly(name, sizeof(TWinAmpData) + sizeof(TWinAmpDataSequence)) &&
      !hData.OpenReadOnly(name, sizeof(TWinAmpData)))
    return false;
  const auto* data = static_cast<const TWinAmpData*>(hData.Data());
  const int32_t entries = PlayListSize(*data);
  if (entries < 0) {
    Close();
    return false;
  }
  // An empty playlist needs no mapping (a mapping of no bytes does not exist).
  if (entries > 0 && !hPlayList.OpenReadOnly(WinAmpBlockName(WinAmpPlayListBlockName),
                                             size_t(entries) * sizeof(TEntryData))) {
    Close();
    return false;
  }
  // fData is set only after both mappings succeed. Every failure path goes through Close, which
  // leaves all pointers null.
  fData = data;
  if (hData.Size() >= sizeof(TWinAmpData) + sizeof(TWinAmpDataSequence)) {
    const auto* sequence = reinterpret_cast<const TWinAmpDataSequence*>(
        static_cast<const char*>(hData.Data()) + sizeof(TWinAmpData));
    // Without the matching magic, fSequence stays null and reads run once, without a guard.
    if (__atomic_load_n(&sequence->Magic, __ATOMIC_ACQUIRE) == WinAmpDataSequenceMagic)
      fSequence = &sequence->Counter;
  }
  fPlayList = static_cast<const TEntryData*>(hPlayList.Data());
  // With an empty playlist no mapping exists and fPlayList is null, so 0 records count as mapped.
  fMappedEntries = fPlayList ? entries : 0;
  FSuccessfullyMapped = true;
  return true;
}

void TWinAmpDataStorage::Close() {
  hPlayList.Close();
  hData.Close();
  fData = nullptr;
  fPlayList = nullptr;
  fSequence = nullptr;
  // A new mapping may belong to a new writer, so an update given up on before no longer applies.
  fAbandonedUpdate = 0;
  fMappedEntries = 0;
  FSuccessfullyMapped = false;
}

TWinAmpDataStorage::ReadGuard::ReadGuard(const TWinAmpDataStorage& AStorage)
    : fStorage(AStorage), fCounter(AStorage.fSequence) {
  // Without a counter there is nothing to wait for, and fBefore stays 0.
  if (fCounter) fBefore = WaitForEven();
}

// Returns the first even value it sees. A value that keeps changing restarts the timer. A value
// unchanged for UpdateWaitMs, for example 7, is recorded as abandoned, and later reads that meet 7
// return at once. After 100 spins the thread yields between polls.
uint32_t TWinAmpDataStorage::ReadGuard::WaitForEven() {
  uint32_t seen = __atomic_load_n(fCounter, __ATOMIC_ACQUIRE);
  int64_t since = MonotonicMs();
  for (int spin = 0;; ++spin) {
    const uint32_t value = __atomic_load_n(fCounter, __ATOMIC_ACQUIRE);
    if ((value & 1) == 0) return value;
    if (value == fStorage.fAbandonedUpdate) {  // given up on before: not waited for again
      fGaveUp = true;
      return value;
    }
    // A writer that moves on is waited for; one that stays in the same update
    // past the limit has died in it, and what is there is taken.
    const int64_t now = MonotonicMs();
    if (value != seen) {
      seen = value;
      since = now;
    } else if (now - since >= UpdateWaitMs) {
      fGaveUp = true;
      fStorage.fAbandonedUpdate = value;
      return value;
    }
    if (spin > 100) QThread::yieldCurrentThread();
  }
}

// Example: fBefore 4, after 6, so it waits for the next even value, stores it as the new fBefore
// and returns false, and Read calls the reader again.
bool TWinAmpDataStorage::ReadGuard::Consistent() {
  // Once the guard has given up, the first result is accepted, since the counter cannot settle.
  if (!fCounter || fGaveUp) return true;
  // The block's bytes were read before the counter is read again.
  __atomic_thread_fence(__ATOMIC_ACQUIRE);
  const uint32_t after = __atomic_load_n(fCounter, __ATOMIC_RELAXED);
  if (after == fBefore) return true;
  fBefore = WaitForEven();
  return false;
}

// If plSize has grown beyond the records mapped, for example 12 against 10 mapped, the result is
// false and Available remaps.
bool TWinAmpDataStorage::Intact() const {
  if (!hData.Intact()) return false;
  if (fPlayList && !hPlayList.Intact()) return false;
  const int32_t entries = PlayListSize(*fData);
  return entries >= 0 && entries <= fMappedEntries;
}

bool TWinAmpDataStorage::Available() {
  // A stale mapping is dropped and remapped before the window test, so a removed or grown block is
  // picked up again.
  if (FSuccessfullyMapped && !Intact()) Close();
  if (!FSuccessfullyMapped && !Map()) return false;
  return GetWinAmpHandle();
}

const TEntryData* TWinAmpDataStorage::PlayListEntry(int32_t AIndex) const {
  if (!FSuccessfullyMapped) return nullptr;
  const int32_t entries = PlayListSize(*fData);
  // The index must fit both the current plSize and the records actually mapped. Otherwise the
  // current track is returned.
  if (AIndex >= 0 && AIndex < entries && AIndex < fMappedEntries) return fPlayList + AIndex;
  return &fData->tData;
}

bool TWinAmpDataStorage::GetData(TWinAmpData& AData) const {
  if (!FSuccessfullyMapped) return false;
  // The reader always succeeds. Read repeats the copy until it is consistent, so the result is
  // ignored.
  Read([&AData](const TWinAmpData& AIn) {
    std::memcpy(&AData, &AIn, sizeof(TWinAmpData));
    return true;
  });
  return true;
}

bool TWinAmpDataStorage::GetPlayListEntry(int32_t AIndex, TEntryData& AEntry) const {
  if (!FSuccessfullyMapped) return false;
  ReadEntry(AIndex, [&AEntry](const TEntryData& AIn) {
    std::memcpy(&AEntry, &AIn, sizeof(TEntryData));
    return true;
  });
  return true;
}

bool TWinAmpDataStorage::GetWinAmpHandle() {
  return !FindLocalWindows(QString::fromLatin1(WinAmpWindowClass), QString()).empty();
}

bool TWinAmpDataStorage::Query(int64_t ALParam) {
  TWindowMessage message;
  message.Message = WM_USER;
  message.WParam = 0;
  message.LParam = ALParam;
  int64_t answer = 0;
  // True only when the window answered within QueryTimeout and the answer was 1. A timeout or any
  // other answer gives false.
  return SendLocalWindowMessage(QString::fromLatin1(WinAmpWindowClass), QString(), message, answer,
                                QueryTimeout) == smrAnswered &&
         answer == 1;
}

void TWinAmpDataStorage::Command(int64_t ALParam, bool AValue) {
  TWindowMessage message;
  message.Message = WM_USER;
  message.WParam = AValue ? 1 : 0;
  message.LParam = ALParam;
  int64_t answer = 0;
  // The answer and the send result are not used.
  SendLocalWindowMessage(QString::fromLatin1(WinAmpWindowClass), QString(), message, answer,
                         QueryTimeout);
}

}  // namespace pixmora::platform
