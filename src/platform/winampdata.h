#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The two shared blocks a media-player companion fills and scripts read: the
// player's state with the current track ("/WINAMPSHAREDDATA") and the playlist
// ("/WINAMPSHAREDPLAYLIST", PlSize records one after another). The layout is
// shared with programs outside this one (pixmora-media and any other writer),
// so every field keeps its byte offset: integers are 32-bit little-endian,
// texts fixed arrays ending at their first zero character when shorter.

namespace pixmora::platform {

inline constexpr char WinAmpDataBlockName[] = "/WINAMPSHAREDDATA";
inline constexpr char WinAmpPlayListBlockName[] = "/WINAMPSHAREDPLAYLIST";
// The name of a block as this session uses it: ABase followed by the value of
// PIXMORA_MEDIA_BLOCK_SUFFIX (letters, digits, "-" and "_" only, at most
// MaxBlockSuffixLength of them), so tests and a second desktop session can
// keep blocks of their own. Without the variable the names are as above.
inline constexpr int MaxBlockSuffixLength = 32;
QString WinAmpBlockName(const char* ABase);

// The class of the player window that tells the blocks are live and answers
// the shuffle and repeat queries.
inline constexpr char WinAmpWindowClass[] = "Winamp v1.x";

// WM_USER lParam values the player window answers.
enum TWinAmpQuery : int64_t {
  wqGetShuffle = 250,
  wqGetRepeat = 251,
  wqSetShuffle = 252,
  wqSetRepeat = 253
};

// Bins per channel of the spectrum.
inline constexpr int WinAmpSpectrumBins = 576;
// Bytes of the cover picture a record can hold (256 KiB + 2).
inline constexpr size_t WinAmpPictureCapacity = 262146;

enum TEntryType : int32_t { pletDefault = 0, pletStream = 1 };

struct TEntryData {
  uint32_t LastModified[2];  // file time, low and high half
  char Filename[256];        // 8-bit text
  int32_t Bitrate;
  int32_t Channels;
  int32_t SampleFreq;
  int32_t Length;
  int32_t tType;  // TEntryType
  char16_t Year[256];
  char16_t Genre[256];
  char16_t Comment[256];
  char16_t Artist[256];
  char16_t Title[256];
  char16_t Album[256];
  char RawTitle[256];  // 8-bit text
  char16_t No[256];    // number within the album
  char16_t AttachedPictureMimeType[25];
  uint8_t AttachedPictureBinaryData[WinAmpPictureCapacity];
  uint32_t AttachedPictureBinaryDataLength;
  uint8_t VBR;
  uint8_t Reserved[3];
  uint32_t LastStreamReadOut;
};

struct TSpectrumData {
  uint8_t Left[WinAmpSpectrumBins];
  uint8_t Right[WinAmpSpectrumBins];
};

struct TWinAmpData {
  int32_t Version;
  int32_t Status;
  int32_t tPosition;
  int32_t tCount;
  int32_t tNumber;
  TEntryData tData;
  TSpectrumData Spectrum;
  int32_t plSize;
};

// The update counter our writer (pixmora-media) keeps right after the
// documented layout, in a data block made that much larger; a block of the
// documented size (another writer) has none. The counter is odd while an
// update is under way and one more, even, when it ends: a reader copies what
// it needs between two readings of the same even value, so it never sees a
// new title with the old artist or a cover of the wrong length.
struct TWinAmpDataSequence {
  uint32_t Magic;    // WinAmpDataSequenceMagic when the counter is kept
  uint32_t Counter;  // read and written atomically
};
inline constexpr uint32_t WinAmpDataSequenceMagic = 0x51534D50;  // "PMSQ"

static_assert(offsetof(TEntryData, LastModified) == 0);
static_assert(offsetof(TEntryData, Filename) == 8);
static_assert(offsetof(TEntryData, Bitrate) == 264);
static_assert(offsetof(TEntryData, Channels) == 268);
static_assert(offsetof(TEntryData, SampleFreq) == 272);
static_assert(offsetof(TEntryData, Length) == 276);
static_assert(offsetof(TEntryData, tType) == 280);
static_assert(offsetof(TEntryData, Year) == 284);
static_assert(offsetof(TEntryData, Genre) == 796);
static_assert(offsetof(TEntryData, Comment) == 1308);
static_assert(offsetof(TEntryData, Artist) == 1820);
static_assert(offsetof(TEntryData, Title) == 2332);
static_assert(offsetof(TEntryData, Album) == 2844);
static_assert(offsetof(TEntryData, RawTitle) == 3356);
static_assert(offsetof(TEntryData, No) == 3612);
static_assert(offsetof(TEntryData, AttachedPictureMimeType) == 4124);
static_assert(offsetof(TEntryData, AttachedPictureBinaryData) == 4174);
static_assert(offsetof(TEntryData, AttachedPictureBinaryDataLength) == 266320);
static_assert(offsetof(TEntryData, VBR) == 266324);
static_assert(offsetof(TEntryData, LastStreamReadOut) == 266328);
static_assert(sizeof(TEntryData) == 266332);
static_assert(sizeof(TSpectrumData) == 1152);
static_assert(offsetof(TWinAmpData, Version) == 0);
static_assert(offsetof(TWinAmpData, Status) == 4);
static_assert(offsetof(TWinAmpData, tPosition) == 8);
static_assert(offsetof(TWinAmpData, tCount) == 12);
static_assert(offsetof(TWinAmpData, tNumber) == 16);
static_assert(offsetof(TWinAmpData, tData) == 20);
static_assert(offsetof(TWinAmpData, Spectrum) == 266352);
static_assert(offsetof(TWinAmpData, plSize) == 267504);
static_assert(sizeof(TWinAmpData) == 267508);
// The counter follows the block, 4-byte aligned.
static_assert(sizeof(TWinAmpData) % alignof(uint32_t) == 0);
static_assert(sizeof(TWinAmpDataSequence) == 8);

}  // namespace pixmora::platform
