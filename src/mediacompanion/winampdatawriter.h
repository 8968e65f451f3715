#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>

#include "platform/sharedmemory.h"
#include "platform/winampdata.h"

// What the companion knows about the player it follows.
struct TPlayerTrack {
  int32_t Status = 0;  // 1 playing, 3 paused, 0 stopped
  int32_t PositionMs = 0;
  int32_t LengthMs = 0;
  int32_t TrackCount = 0;
  int32_t TrackNumber = 0;
  QString Title, Artist, Album, Genre, Comment, Year, AlbumTrackNumber;
  QString Url;  // where the track is played from (a file path or an address)
  bool Stream = false;
  QByteArray Picture;  // the cover file's bytes, at most WinAmpPictureCapacity
  QString PictureMimeType;
};

// The writer side of the media blocks: creates both under their names, fills
// them in place, and removes the names again when closed. Readers map the
// blocks read-only at any time, so a block is never made shorter while it
// has its name: a new one is made instead. Every change is one update of the
// block's update counter (TWinAmpDataSequence), so a reader sees all of it or
// none of it; the setters may be called from different threads (the sound
// monitor writes the spectrum), one update at a time.
class TWinAmpDataWriter {
 public:
  TWinAmpDataWriter() = default;
  ~TWinAmpDataWriter() { Close(); }
  TWinAmpDataWriter(const TWinAmpDataWriter&) = delete;
  TWinAmpDataWriter& operator=(const TWinAmpDataWriter&) = delete;

  // Creates both blocks, zero-filled (nothing playing); false with
  // AErrorMessage when shared memory cannot be made.
  bool Build(QString& AErrorMessage);
  void Close();
  bool IsOpen() const { return fData.IsOpen(); }

  // Writes the player's state and the current track.
  void SetTrack(const TPlayerTrack& ATrack);
  void SetPosition(int32_t APositionMs);
  void SetStatus(int32_t AStatus);
  void SetSpectrum(const uint8_t* ALeft, const uint8_t* ARight);
  void ClearSpectrum();

  // The block in place, for tests; writes through it bypass the update counter.
  pixmora::platform::TWinAmpData& Data() {
    return *static_cast<pixmora::platform::TWinAmpData*>(fData.Data());
  }

 private:
  // Holds the lock and keeps the counter odd while it lives.
  class Update {
   public:
    explicit Update(TWinAmpDataWriter& AWriter);
    ~Update();

   private:
    std::lock_guard<std::mutex> fLock;
    uint32_t* fCounter;
  };
  uint32_t* Counter();

  std::mutex fUpdating;
  pixmora::platform::TSharedMemory fData;
  pixmora::platform::TSharedMemory fPlayList;
};
