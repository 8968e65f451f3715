#pragma once

#include <cstdint>

#include "platform/sharedmemory.h"
#include "platform/winampdata.h"

namespace pixmora::platform {

// The reader side of the media player's shared blocks: maps them read-only on
// first use, keeps the mapping, and hands out the fields in place (a built-in
// reads one field instead of copying the quarter-megabyte block). The data are
// available while both blocks are mapped whole and the player window exists.
class TWinAmpDataStorage {
 public:
  // The most playlist records mapped: a larger PlSize is taken as a broken
  // block, not as a reason to map gigabytes.
  static constexpr int32_t MaxPlayListEntries = 4096;
  // How long a shuffle or repeat query waits for the player window.
  static constexpr int QueryTimeout = 1000;

  TWinAmpDataStorage() = default;
  ~TWinAmpDataStorage() { Close(); }
  TWinAmpDataStorage(const TWinAmpDataStorage&) = delete;
  TWinAmpDataStorage& operator=(const TWinAmpDataStorage&) = delete;

  // Closes any previous mapping, then maps the data block and the PlSize
  // records of the playlist block; false (nothing kept) when either fails.
  bool Map();
  void Close();
  bool SuccessfullyMapped() const { return FSuccessfullyMapped; }

  // The test every media built-in makes: maps when not mapped (or when the
  // blocks were removed, cut short, or the playlist outgrew the mapping), and
  // then asks whether the player window exists.
  bool Available();

  // The data block in place; null when not mapped. Another program writes it
  // while it is read: read each field once.
  const TWinAmpData* Data() const { return FSuccessfullyMapped ? fData : nullptr; }
  // Playlist record AIndex when 0 <= AIndex < PlSize (and mapped), else the
  // current track. Null when not mapped.
  const TEntryData* PlayListEntry(int32_t AIndex) const;
  // Copies of the block and of a record, for callers that need a stable view.
  bool GetData(TWinAmpData& AData) const;
  bool GetPlayListEntry(int32_t AIndex, TEntryData& AEntry) const;

  static bool GetWinAmpHandle();
  static bool GetShuffleActive() { return Query(wqGetShuffle); }
  static bool GetRepeatActive() { return Query(wqGetRepeat); }
  static void SetShuffleActive(bool AValue) { Command(wqSetShuffle, AValue); }
  static void SetRepeatActive(bool AValue) { Command(wqSetRepeat, AValue); }

 private:
  static bool Query(int64_t ALParam);
  static void Command(int64_t ALParam, bool AValue);
  bool Intact() const;

  TSharedMemory hData;
  TSharedMemory hPlayList;
  const TWinAmpData* fData = nullptr;
  const TEntryData* fPlayList = nullptr;
  int32_t fMappedEntries = 0;
  bool FSuccessfullyMapped = false;
};

}  // namespace pixmora::platform
