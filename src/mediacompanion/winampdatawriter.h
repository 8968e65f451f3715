#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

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
// has its name: a new one is made instead.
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

  pixmora::platform::TWinAmpData& Data() {
    return *static_cast<pixmora::platform::TWinAmpData*>(fData.Data());
  }

 private:
  pixmora::platform::TSharedMemory fData;
  pixmora::platform::TSharedMemory fPlayList;
};
