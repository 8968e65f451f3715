#include "mediacompanion/winampdatawriter.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

using namespace pixmora::platform;

namespace {

// The layout version this program writes.
constexpr int32_t WriterLayoutVersion = 1;

template <size_t N>
void PutText(char16_t (&AField)[N], const QString& AText) {
  // One character less than the field: the text always ends with a zero.
  const size_t length = std::min<size_t>(size_t(AText.size()), N - 1);
  std::memcpy(AField, AText.utf16(), length * sizeof(char16_t));
  std::memset(AField + length, 0, (N - length) * sizeof(char16_t));
}

template <size_t N>
void PutBytes(char (&AField)[N], const QByteArray& bytes) {
  // Cut at a character boundary so the rest stays valid UTF-8.
  qsizetype length = std::min<qsizetype>(bytes.size(), qsizetype(N) - 1);
  while (length > 0 && length < bytes.size() && (uint8_t(bytes[length]) & 0xC0) == 0x80) --length;
  std::memcpy(AField, bytes.constData(), size_t(length));
  std::memset(AField + length, 0, N - size_t(length));
}

}  // namespace

TWinAmpDataWriter::Update::Update(TWinAmpDataWriter& AWriter)
    : fLock(AWriter.fUpdating), fCounter(AWriter.Counter()) {
  // Odd: an update is under way. Readers that see it wait; the fence keeps
  // the writes below from being seen before it.
  const uint32_t value = __atomic_load_n(fCounter, __ATOMIC_RELAXED);
  __atomic_store_n(fCounter, value + 1, __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
}

TWinAmpDataWriter::Update::~Update() {
  // Even again, after every write of the update.
  const uint32_t value = __atomic_load_n(fCounter, __ATOMIC_RELAXED);
  __atomic_store_n(fCounter, value + 1, __ATOMIC_RELEASE);
}

uint32_t* TWinAmpDataWriter::Counter() {
  return &reinterpret_cast<TWinAmpDataSequence*>(static_cast<char*>(fData.Data()) +
                                                 sizeof(TWinAmpData))
              ->Counter;
}

bool TWinAmpDataWriter::Build(QString& AErrorMessage) {
  Close();
  // A block left by an earlier run may still be mapped by a reader: its name
  // is removed rather than the block cut, and the reader maps the new one.
  shm_unlink(WinAmpBlockName(WinAmpDataBlockName).toLocal8Bit().constData());
  shm_unlink(WinAmpBlockName(WinAmpPlayListBlockName).toLocal8Bit().constData());
  // The playlist block holds one record, and PlSize says it holds none: the
  // followed players tell their current track only.
  if (!fPlayList.Create(WinAmpBlockName(WinAmpPlayListBlockName), sizeof(TEntryData)) ||
      !fData.Create(WinAmpBlockName(WinAmpDataBlockName),
                    sizeof(TWinAmpData) + sizeof(TWinAmpDataSequence))) {
    AErrorMessage = fPlayList.IsOpen() ? fData.ErrorText() : fPlayList.ErrorText();
    Close();
    return false;
  }
  Data().Version = WriterLayoutVersion;
  Data().plSize = 0;
  // Readers look for the counter once it is marked as kept.
  auto* sequence = reinterpret_cast<TWinAmpDataSequence*>(static_cast<char*>(fData.Data()) +
                                                          sizeof(TWinAmpData));
  __atomic_store_n(&sequence->Counter, 0u, __ATOMIC_RELAXED);
  __atomic_store_n(&sequence->Magic, WinAmpDataSequenceMagic, __ATOMIC_RELEASE);
  return true;
}

void TWinAmpDataWriter::Close() {
  fData.Close();
  fPlayList.Close();
}

void TWinAmpDataWriter::SetTrack(const TPlayerTrack& ATrack) {
  if (!IsOpen()) return;
  // Converted before the update, so that it stays short.
  const QByteArray url = ATrack.Url.toUtf8();
  const QByteArray title = ATrack.Artist.isEmpty()
                               ? ATrack.Title.toUtf8()
                               : (ATrack.Artist + QStringLiteral(" - ") + ATrack.Title).toUtf8();
  Update update(*this);
  TWinAmpData& d = Data();
  d.Status = ATrack.Status;
  d.tPosition = ATrack.PositionMs;
  d.tCount = ATrack.TrackCount;
  d.tNumber = ATrack.TrackNumber;
  TEntryData& e = d.tData;
  PutBytes(e.Filename, url);
  e.Bitrate = 0;
  e.Channels = 0;
  e.SampleFreq = 0;
  e.Length = ATrack.LengthMs;
  e.tType = ATrack.Stream ? pletStream : pletDefault;
  PutText(e.Year, ATrack.Year);
  PutText(e.Genre, ATrack.Genre);
  PutText(e.Comment, ATrack.Comment);
  PutText(e.Artist, ATrack.Artist);
  PutText(e.Title, ATrack.Title);
  PutText(e.Album, ATrack.Album);
  PutBytes(e.RawTitle, title);
  PutText(e.No, ATrack.AlbumTrackNumber);
  // The length goes to zero first, so that a reader of another writer's kind
  // (one that ignores the counter) never takes old bytes for new.
  e.AttachedPictureBinaryDataLength = 0;
  const size_t pictureLength =
      std::min<size_t>(size_t(ATrack.Picture.size()), WinAmpPictureCapacity);
  PutText(e.AttachedPictureMimeType, pictureLength ? ATrack.PictureMimeType : QString());
  std::memcpy(e.AttachedPictureBinaryData, ATrack.Picture.constData(), pictureLength);
  e.AttachedPictureBinaryDataLength = uint32_t(pictureLength);
  e.VBR = 0;
}

void TWinAmpDataWriter::SetPosition(int32_t APositionMs) {
  if (!IsOpen()) return;
  Update update(*this);
  Data().tPosition = APositionMs;
}

void TWinAmpDataWriter::SetStatus(int32_t AStatus) {
  if (!IsOpen()) return;
  Update update(*this);
  Data().Status = AStatus;
}

void TWinAmpDataWriter::SetSpectrum(const uint8_t* ALeft, const uint8_t* ARight) {
  if (!IsOpen()) return;
  Update update(*this);
  std::memcpy(Data().Spectrum.Left, ALeft, WinAmpSpectrumBins);
  std::memcpy(Data().Spectrum.Right, ARight, WinAmpSpectrumBins);
}

void TWinAmpDataWriter::ClearSpectrum() {
  if (!IsOpen()) return;
  Update update(*this);
  std::memset(&Data().Spectrum, 0, sizeof(TSpectrumData));
}
