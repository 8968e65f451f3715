// The media player built-ins: the tags of the current track and of playlist
// entries, the player's position, count, status, shuffle and repeat, the
// level meter and the cover picture, read from the shared blocks the player's
// companion program fills (pixmora-media).

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "builtins/builtinreading.h"
#include "engine/framecycle.h"
#include "engine/mediastate.h"
#include "files/textfile.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"

namespace {

using pixmora::platform::TEntryData;
using pixmora::platform::TWinAmpData;
using pixmora::platform::TWinAmpDataStorage;

// A cover larger than this many pixels is not decoded: a small file can
// announce a picture of gigabytes.
constexpr int64_t MaxCoverPixels = 16 * 1024 * 1024;

TWinAmpDataStorage& Storage(TPixmoraClass& /*AEngine*/) {
  return MediaState().WAClient;
}

// A fixed text field up to its first zero character, never past its end.
template <size_t N>
QString TextField(const char16_t (&AField)[N]) {
  const char16_t* end = std::find(AField, AField + N, u'\0');
  return QString::fromUtf16(AField, end - AField);
}
template <size_t N>
QString TextField(const char (&AField)[N]) {
  const char* end = std::find(AField, AField + N, '\0');
  return TTextFile::Decode(QByteArray(AField, end - AField));
}

// The playlist index of a track built-in: empty means the current track.
int32_t ReadTrackIndex(TPixmoraClass& AEngine, const QString& AText) {
  if (AText.isEmpty()) return -1;
  return ReadIntegerSoFar(AEngine, AText);
}

using TEntryField = QString (*)(const TEntryData& AEntry);

// Shape of every track built-in: nothing is evaluated while the player is
// away; otherwise the field of the entry the index names.
template <TEntryField Field>
QString EvaluateTrackField(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available()) return call.Finish();
  const int32_t index = ReadTrackIndex(AEngine, call.TakeRest());
  return call.Finish(Storage(AEngine).ReadEntry(index, Field));
}

QString Title(const TEntryData& e) {
  return TextField(e.Title);
}
QString Artist(const TEntryData& e) {
  return TextField(e.Artist);
}
QString Album(const TEntryData& e) {
  return TextField(e.Album);
}
QString Comment(const TEntryData& e) {
  return TextField(e.Comment);
}
QString RawTitle(const TEntryData& e) {
  return TextField(e.RawTitle);
}
QString Year(const TEntryData& e) {
  return TextField(e.Year);
}
QString Filename(const TEntryData& e) {
  return TextField(e.Filename);
}
QString Genre(const TEntryData& e) {
  return TextField(e.Genre);
}
QString AlbumTrackNumber(const TEntryData& e) {
  return TextField(e.No);
}
QString BitRate(const TEntryData& e) {
  return QString::number(e.Bitrate);
}
QString ChannelCount(const TEntryData& e) {
  return QString::number(e.Channels);
}
QString SampleFrequency(const TEntryData& e) {
  return QString::number(e.SampleFreq);
}
QString TrackLength(const TEntryData& e) {
  return QString::number(e.Length);
}
QString TrackType(const TEntryData& e) {
  return QString::number(e.tType);
}
QString Vbr(const TEntryData& e) {
  return e.VBR ? QStringLiteral("1") : QStringLiteral("0");
}

using TPlayerField = int32_t (*)(const TWinAmpData& AData);

// The player built-ins: the argument is evaluated and not used.
template <TPlayerField Field>
QString EvaluatePlayerField(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available()) return call.Finish();
  call.TakeRest();
  return call.Finish(QString::number(Storage(AEngine).Read(Field)));
}

int32_t TrackPos(const TWinAmpData& d) {
  return d.tPosition;
}
int32_t CountTracks(const TWinAmpData& d) {
  return d.tCount;
}
int32_t TrackNumber(const TWinAmpData& d) {
  return d.tNumber;
}

// %Player.Status(): the status the companion reports; "-1" without a player.
QString EvaluateWinAmpStatus(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available()) return call.Finish(QStringLiteral("-1"));
  call.TakeRest();
  return call.Finish(
      QString::number(Storage(AEngine).Read([](const TWinAmpData& d) { return d.Status; })));
}

// Shuffle and repeat: without an argument the player's state, with one a switch.
QString PlayerSwitch(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse,
                     bool (*AGet)(), void (*ASet)(bool)) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available()) return call.Finish();
  const QString argument = call.TakeRest();
  if (argument.isEmpty()) return call.Finish(AGet() ? QStringLiteral("1") : QStringLiteral("0"));
  ASet(ReadIntegerSoFar(AEngine, argument) == 1);
  return call.Finish();
}

QString EvaluateWinAmpShuffle(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return PlayerSwitch(AEngine, tmp, spaces, cse, &TWinAmpDataStorage::GetShuffleActive,
                      &TWinAmpDataStorage::SetShuffleActive);
}

QString EvaluateWinAmpRepeat(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return PlayerSwitch(AEngine, tmp, spaces, cse, &TWinAmpDataStorage::GetRepeatActive,
                      &TWinAmpDataStorage::SetRepeatActive);
}

// The level 0 to 255 of sixteen bands of the spectrum, each weighted by its
// number times the gain; the mean of the bands that are above zero.
uint32_t SoundLevel(const uint8_t* ALeft, const uint8_t* ARight, int64_t AGain, int ALeftWeight,
                    int ARightWeight) {
  const double d = 2.0 / 3.0;
  const int64_t last = int64_t(std::nearbyint(288 * d));
  const int64_t per = int64_t(std::nearbyint(288 * d / 16));
  const int64_t div = int64_t(std::nearbyint(288 * d / 16 * 2));
  int64_t bands[16] = {};
  int64_t j = 0;
  int b = 0;
  for (int64_t k = 0; k <= last; ++k) {
    ++j;
    if (j == per) {
      j = 0;
      bands[b] /= div;
      if (++b > 15) break;
    }
    bands[b] += int64_t(ALeft[k]) * ALeftWeight + int64_t(ARight[k]) * ARightWeight;
  }
  double sum = 0;
  int count = 0;
  for (int i = 0; i < 16; ++i) {
    const double v =
        std::nearbyint(std::exp((16 - i) * 0.0000001) * double((i + 1) * AGain) * double(bands[i]));
    if (v > 0) {
      sum += v;
      ++count;
    }
  }
  const double level = count > 0 ? std::nearbyint(sum / count) : 0.0;
  return uint32_t(std::min(level, 255.0));
}

// %Player.VU(gain, channel): the sound level; with one argument both channels
// and the gain as written, with two the channel "Right" or else the left one.
QString EvaluateWinAmpVU(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available() || AEngine.FrameCycle().ChangeInProgress())
    return call.Finish(QStringLiteral("0"));
  bool twoArguments = false;
  const QStringView first = call.NextRaw(&twoArguments);
  QString gainText = first.toString();
  int leftWeight = 1;
  int rightWeight = 1;
  if (twoArguments) {
    gainText = call.Evaluate(first, true);
    const bool right = call.TakeRest() == u"Right";
    leftWeight = right ? 0 : 1;
    rightWeight = right ? 1 : 0;
  }
  int32_t gain = 1;
  if (!NumberFormat(AEngine).TryTextToInt(gainText, gain)) gain = 1;
  const pixmora::platform::TSpectrumData spectrum =
      Storage(AEngine).Read([](const TWinAmpData& d) { return d.Spectrum; });
  const uint8_t* left = spectrum.Left;
  const uint8_t* rightBins = spectrum.Right;
  return call.Finish(QString::number(SoundLevel(left, rightBins, gain, leftWeight, rightWeight)));
}

// A track's cover as the block holds it: its MIME type and bytes.
struct TCoverBytes {
  QString MimeType;
  QByteArray Bytes;
};

TCoverBytes CoverBytes(const TEntryData& AEntry) {
  TCoverBytes cover;
  cover.MimeType = TextField(AEntry.AttachedPictureMimeType);
  if (cover.MimeType.isEmpty()) return cover;
  const size_t length = std::min<size_t>(AEntry.AttachedPictureBinaryDataLength,
                                         pixmora::platform::WinAmpPictureCapacity);
  cover.Bytes = QByteArray(reinterpret_cast<const char*>(AEntry.AttachedPictureBinaryData),
                           qsizetype(length));
  return cover;
}

// The cover's bytes decoded by its MIME type; a null picture for other types,
// undecodable data and pictures past MaxCoverPixels.
QImage DecodeCover(const TCoverBytes& ACover) {
  const QString& mime = ACover.MimeType;
  if (mime.isEmpty()) return QImage();
  const char* format = nullptr;
  if (mime == u"image/jpg" || mime == u"image/jpeg" || mime == u"image/pjpeg")
    format = "JPEG";
  else if (mime == u"image/png")
    format = "PNG";
  else if (mime == u"image/bmp")
    format = "BMP";
  else
    return QImage();
  QByteArray bytes = ACover.Bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (!size.isValid() || int64_t(size.width()) * size.height() > MaxCoverPixels) return QImage();
  return reader.read();
}

// %Player.Cover(index, x, y, max width, max height): draws the cover of a
// track, shrunk to fit the box with its aspect ratio kept.
QString EvaluateWinAmpAttachedPicture(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                      bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  if (!Storage(AEngine).Available()) return call.Finish();
  const int32_t index = ReadTrackIndex(AEngine, call.Next());
  const int32_t x = ReadIntegerSoFar(AEngine, call.Next());
  const int32_t y = ReadIntegerSoFar(AEngine, call.Next());
  const int32_t maxWidth = ReadIntegerSoFar(AEngine, call.Next());
  const int32_t maxHeight = ReadIntegerSoFar(AEngine, call.TakeRest());
  if (maxWidth <= 0 || maxHeight <= 0) return call.Finish();
  const QImage picture = DecodeCover(Storage(AEngine).ReadEntry(index, &CoverBytes));
  if (picture.isNull()) return call.Finish();
  double width = picture.width();
  double height = picture.height();
  if (width > maxWidth) {
    height = std::nearbyint(height * maxWidth / width);
    width = maxWidth;
  }
  if (height > maxHeight) {
    width = std::nearbyint(width * maxHeight / height);
    height = maxHeight;
  }
  if (width < 1 || height < 1) return call.Finish();
  const QImage fitted =
      picture.convertToFormat(QImage::Format_RGB32)
          .scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  TDisplayBuffer& buffer = AEngine.DisplayBuffer();
  const bool fast = AEngine.FrameState().FastPixelAccess;
  for (int row = 0; row < fitted.height(); ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(fitted.constScanLine(row));
    for (int column = 0; column < fitted.width(); ++column)
      buffer.SetPixel(x + column, y + row, PixelFromValue(line[column] & 0x00FFFFFFu), fast);
  }
  AEngine.FrameState().GfxChanged = true;
  AEngine.Refresh().AddRefreshArea(x, y, x + fitted.width() - 1, y + fitted.height() - 1, true, 0);
  return call.Finish();
}

}  // namespace

void RegisterMediaBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({{"EvaluateWinAmpTitle", &EvaluateTrackField<&Title>},
                   {"EvaluateWinAmpArtist", &EvaluateTrackField<&Artist>},
                   {"EvaluateWinAmpAlbum", &EvaluateTrackField<&Album>},
                   {"EvaluateWinAmpComment", &EvaluateTrackField<&Comment>},
                   {"EvaluateWinAmpRawTitle", &EvaluateTrackField<&RawTitle>},
                   {"EvaluateWinAmpYear", &EvaluateTrackField<&Year>},
                   {"EvaluateWinAmpFilename", &EvaluateTrackField<&Filename>},
                   {"EvaluateWinAmpGenre", &EvaluateTrackField<&Genre>},
                   {"EvaluateWinAmpAlbumTrackNumber", &EvaluateTrackField<&AlbumTrackNumber>},
                   {"EvaluateWinAmpBitRate", &EvaluateTrackField<&BitRate>},
                   {"EvaluateWinAmpChannelCount", &EvaluateTrackField<&ChannelCount>},
                   {"EvaluateWinAmpSampleFrequency", &EvaluateTrackField<&SampleFrequency>},
                   {"EvaluateWinAmpTrackLength", &EvaluateTrackField<&TrackLength>},
                   {"EvaluateWinAmpTrackType", &EvaluateTrackField<&TrackType>},
                   {"EvaluateWinAmpVBR", &EvaluateTrackField<&Vbr>},
                   {"EvaluateWinAmpTrackPos", &EvaluatePlayerField<&TrackPos>},
                   {"EvaluateWinAmpCountTracks", &EvaluatePlayerField<&CountTracks>},
                   {"EvaluateWinAmpTrackNumber", &EvaluatePlayerField<&TrackNumber>},
                   {"EvaluateWinAmpStatus", &EvaluateWinAmpStatus},
                   {"EvaluateWinAmpShuffle", &EvaluateWinAmpShuffle},
                   {"EvaluateWinAmpRepeat", &EvaluateWinAmpRepeat},
                   {"EvaluateWinAmpVU", &EvaluateWinAmpVU},
                   {"EvaluateWinAmpAttachedPicture", &EvaluateWinAmpAttachedPicture}});
}
