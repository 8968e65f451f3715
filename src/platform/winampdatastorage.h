#pragma once

#include <cstdint>
#include <type_traits>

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

  // How long a reader waits for an update that does not end (a writer that
  // died in the middle of it) before it takes what is there.
  static constexpr int UpdateWaitMs = 1000;

  // Calls AReader on the data block in place and returns its result, a
  // consistent view: when the writer keeps an update counter, AReader runs
  // again until no update happened while it ran. AReader copies out what it
  // needs (a text, a number, the cover's bytes) and keeps no pointer into the
  // block; it may run more than once. The block must be mapped (Available()).
  template <class TReader>
  std::invoke_result_t<TReader, const TWinAmpData&> Read(TReader&& AReader) const {
    ReadGuard guard(*this);
    for (;;) {
      auto result = AReader(*fData);
      if (guard.Consistent()) return result;
    }
  }
  // The same for playlist record AIndex when 0 <= AIndex < PlSize, else the
  // current track.
  template <class TReader>
  std::invoke_result_t<TReader, const TEntryData&> ReadEntry(int32_t AIndex,
                                                             TReader&& AReader) const {
    return Read([&](const TWinAmpData&) { return AReader(*PlayListEntry(AIndex)); });
  }
  // Whether the writer keeps the update counter (pixmora-media does).
  bool HasUpdateCounter() const { return fSequence != nullptr; }

  // The data block in place; null when not mapped. Another program writes it
  // while it is read: read through Read() for values that belong together.
  const TWinAmpData* Data() const { return FSuccessfullyMapped ? fData : nullptr; }
  // Playlist record AIndex when 0 <= AIndex < PlSize (and mapped), else the
  // current track. Null when not mapped.
  const TEntryData* PlayListEntry(int32_t AIndex) const;
  // Consistent copies of the block and of a record.
  bool GetData(TWinAmpData& AData) const;
  bool GetPlayListEntry(int32_t AIndex, TEntryData& AEntry) const;

  static bool GetWinAmpHandle();
  static bool GetShuffleActive() { return Query(wqGetShuffle); }
  static bool GetRepeatActive() { return Query(wqGetRepeat); }
  static void SetShuffleActive(bool AValue) { Command(wqSetShuffle, AValue); }
  static void SetRepeatActive(bool AValue) { Command(wqSetRepeat, AValue); }

 private:
  // Watches the update counter around one read: Consistent() is true when no
  // update began or ended since the attempt began; otherwise it waits for the
  // update under way to end and begins the next attempt.
  class ReadGuard {
   public:
    explicit ReadGuard(const TWinAmpDataStorage& AStorage);
    bool Consistent();

   private:
    const TWinAmpDataStorage& fStorage;
    const uint32_t* fCounter;
    uint32_t fBefore = 0;
    bool fGaveUp = false;
    uint32_t WaitForEven();
  };

  static bool Query(int64_t ALParam);
  static void Command(int64_t ALParam, bool AValue);
  bool Intact() const;

  TSharedMemory hData;
  TSharedMemory hPlayList;
  const TWinAmpData* fData = nullptr;
  const TEntryData* fPlayList = nullptr;
  const uint32_t* fSequence = nullptr;  // the writer's update counter, if it keeps one
  // The odd counter value of an update given up on (even: none), so that a dead
  // writer costs one wait, not one for every read.
  mutable uint32_t fAbandonedUpdate = 0;
  int32_t fMappedEntries = 0;
  bool FSuccessfullyMapped = false;
};

}  // namespace pixmora::platform
