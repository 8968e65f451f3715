/*
 * Reads and writes the line-based text files. Reading caps the bytes held in memory, cuts the
 * content at Ctrl-Z, decodes it as UTF-8 or else as Windows-1252, and splits it into lines.
 * ReadLines chains ReadAtMost, SplitLines and Decode in that order. Writing joins the lines as
 * UTF-8, each ending in CR LF, which SplitLines removes again, and hands the bytes to the
 * platform's whole-file writer.
 */
#include "files/textfile.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>

#include "platform/filewriting.h"

namespace {

// Ctrl-Z ends a text file, as it did for files written by old editors.
constexpr char EndOfFileCharacter = 26;

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; unused codes map to themselves.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QString TTextFile::DecodeWindows1252(const QByteArray& ABytes) {
  QString result;
  result.reserve(ABytes.size());
  for (char c : ABytes) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes outside 0x80-0x9F keep their value as the code point; bytes inside that range are
    // looked up by their offset from 0x80.
    result += (b >= 0x80 && b <= 0x9F) ? QChar(Windows1252High[b - 0x80]) : QChar(b);
  }
  return result;
}

QString TTextFile::Decode(const QByteArray& ABytes) {
  // Stateless decoding sees the whole buffer at once. One invalid sequence anywhere sends all of
  // it to Windows-1252, so a text is never a mix of both.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(ABytes);
  if (!decoder.hasError()) {
    // A leading byte order mark is dropped only on the UTF-8 path.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  return DecodeWindows1252(ABytes);
}

QStringList TTextFile::SplitLines(const QByteArray& AContent) {
  QByteArray content = AContent;
  const qsizetype end = content.indexOf(EndOfFileCharacter);
  // The bytes are cut before decoding, so anything after Ctrl-Z cannot make the UTF-8 check fail.
  if (end >= 0) content.truncate(end);
  QStringList lines = Decode(content).split(QLatin1Char('\n'));
  // A final line end does not open another line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // "a\r\nb\r\n" splits into "a\r", "b\r" and ""; the empty last piece is dropped and the CRs are
  // chopped, giving "a" and "b". Empty content gives no lines.
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

QByteArray TTextFile::ReadAtMost(QIODevice& ADevice, qint64 AMaxBytes) {
  constexpr qint64 Chunk = 64 * 1024;
  // Files under /proc and the like report no size: they are read until they end.
  const bool sized = !ADevice.isSequential() && ADevice.size() > 0;
  QByteArray content;
  if (sized)
    content.reserve(qsizetype(std::clamp<qint64>(ADevice.size() - ADevice.pos(), 0, AMaxBytes)));
  while (content.size() < AMaxBytes && !(sized && ADevice.atEnd())) {
    const qsizetype old = content.size();
    // Free capacity is filled first. Once it is used up, or for an unsized device, the buffer
    // grows 64 KiB at a time, never past AMaxBytes.
    const qint64 room = content.capacity() > old ? content.capacity() - old : Chunk;
    content.resize(old + qsizetype(std::min(room, AMaxBytes - old)));
    const qint64 got = ADevice.read(content.data() + old, content.size() - old);
    // The buffer shrinks back to what was read. A result of -1 or 0 ends the loop and keeps the
    // bytes read so far.
    content.resize(old + qsizetype(std::max<qint64>(got, 0)));
    if (got <= 0) break;
  }
  return content;
}

bool TTextFile::ReadLines(const QString& AFilename, QStringList& ALines, QString& AErrorMessage) {
  ALines.clear();
  QFile file(AFilename);
  if (!file.open(QIODevice::ReadOnly)) {
    AErrorMessage = AFilename + QStringLiteral(": ") + file.errorString();
    return false;
  }
  // A file that reports its size is refused when it is over the limit; for a file that reports no
  // size, ReadAtMost still caps the bytes.
  if (file.size() > MaxFileSize) {
    AErrorMessage = AFilename + QStringLiteral(": larger than %1 bytes").arg(MaxFileSize);
    return false;
  }
  ALines = SplitLines(ReadAtMost(file, MaxFileSize));
  // The message is cleared on success so that text from an earlier call does not stay.
  AErrorMessage.clear();
  return true;
}

bool TTextFile::WriteLines(const QString& AFilename, const QStringList& ALines,
                           QString& AErrorMessage) {
  return pixmora::platform::WriteWholeFile(AFilename, JoinLines(ALines), AErrorMessage);
}

QByteArray TTextFile::JoinLines(const QStringList& ALines) {
  QByteArray content;
  for (const QString& line : ALines) {
    content += line.toUtf8();
    // The last line gets CR LF too, and SplitLines drops the empty piece after it when reading.
    content += "\r\n";
  }
  return content;
}

QString TTextFile::WithExtension(const QString& AFilename, const QString& AExtension) {
  // This is a substring test without regard to case: "Clock.SD" and "a.sdx" both come back
  // unchanged.
  if (AFilename.toLower().contains(AExtension.toLower())) return AFilename;
  return AFilename + AExtension;
}
