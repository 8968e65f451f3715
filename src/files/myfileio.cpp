/*
 * Gives text files on disk and in memory one reading interface. TMyBaseFileIO detects the encoding
 * from a byte-order mark, or writes a mark into an empty writable file. ReadAll then skips the
 * mark, decodes the bytes and splits them into lines. It relies only on the virtual Size, Seek,
 * Read and Write, which TMyLocalFileIO implements over a QFile and TMyMemoryFileIO over a byte
 * array. OpenFile must run first, because it sets the encoding and mark state that ReadAll uses.
 */
#include "files/myfileio.h"

#include <QStringDecoder>
#include <algorithm>

#include "files/textfile.h"

const QString TMyBaseFileIO::DefaultLineBreak = QStringLiteral("\r\n");

// Names are matched case-insensitively after trimming; any name not listed means feANSI.
TMyFileEncoding EncodingFromName(QStringView AName) {
  const QString name = AName.trimmed().toString();
  if (name.compare(QLatin1String("Unicode"), Qt::CaseInsensitive) == 0) return feUnicode;
  if (name.compare(QLatin1String("UnicodeBigEndian"), Qt::CaseInsensitive) == 0)
    return feUnicodeBigEndian;
  if (name.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0) return feUTF8;
  return feANSI;
}

// ANSI has no mark, so its result is empty and DetectEncoding writes nothing for it.
QByteArray TMyBaseFileIO::ByteOrderMark(TMyFileEncoding AEncoding) {
  switch (AEncoding) {
    case feUnicode:
      return QByteArray("\xFF\xFE", 2);
    case feUnicodeBigEndian:
      return QByteArray("\xFE\xFF", 2);
    case feUTF8:
      return QByteArray("\xEF\xBB\xBF", 3);
    case feANSI:
      break;
  }
  return {};
}

TMyFileInformation TMyBaseFileIO::Information() {
  TMyFileInformation info;
  info.Eof = pEOF;
  info.Encoding = pEncoding;
  info.Size = Size();
  return info;
}

bool TMyBaseFileIO::DetectEncoding(TMyFileEncoding ADefault, bool AWritable) {
  pEncoding = ADefault;
  pBOMFound = false;
  pEOF = false;
  // Size is negative when no file is open, which fails detection.
  const int64_t size = Size();
  if (size < 0) return false;
  if (size > 0) {
    char head[3] = {0, 0, 0};
    int64_t read = 0;
    // At most three bytes are read, because the longest mark has three bytes.
    if (!Seek(soBeginning, 0) || !Read(head, std::min<int64_t>(3, size), read)) return false;
    const auto b = [&](int i) { return static_cast<unsigned char>(head[i]); };
    if (read >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
      pEncoding = feUnicode;
      pBOMFound = true;
    } else if (read >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
      pEncoding = feUnicodeBigEndian;
      pBOMFound = true;
    } else if (read >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
      pEncoding = feUTF8;
      pBOMFound = true;
    }
  } else if (AWritable) {
    const QByteArray mark = ByteOrderMark(ADefault);
    if (!mark.isEmpty()) {
      int64_t written = 0;
      if (!Write(mark.constData(), mark.size(), written) || written != mark.size()) return false;
      pBOMFound = true;
    }
  }
  // Detection always ends at the start of the file, also right after a mark was written.
  return Seek(soBeginning, 0);
}

QString TMyBaseFileIO::DecodeText(const QByteArray& ABytes, TMyFileEncoding AEncoding) {
  QString text;
  switch (AEncoding) {
    case feUnicode:
    case feUnicodeBigEndian: {
      QStringDecoder decoder(
          AEncoding == feUnicode ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
          QStringDecoder::Flag::Stateless);
      // A last odd byte is half a character and is dropped.
      text = decoder.decode(QByteArrayView(ABytes).first(ABytes.size() & ~qsizetype(1)));
      break;
    }
    case feUTF8:
      text = QString::fromUtf8(ABytes);
      break;
    case feANSI: {
      // For ANSI, the bytes are cut at the first zero byte before decoding.
      const qsizetype zero = ABytes.indexOf('\0');
      text = TTextFile::Decode(zero >= 0 ? ABytes.left(zero) : ABytes);
      break;
    }
  }
  // A zero character ends the text.
  const qsizetype zero = text.indexOf(QChar(0));
  if (zero >= 0) text.truncate(zero);
  return text;
}

QStringList TMyBaseFileIO::SplitText(const QString& AText, const QString& ALineBreak) {
  QStringList lines;
  if (AText.isEmpty()) return lines;
  if (ALineBreak == DefaultLineBreak) {
    // CR LF, a lone CR and a lone LF all end a line.
    qsizetype start = 0;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QChar c = AText.at(i);
      if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
      lines.append(AText.mid(start, i - start));
      // Example: "a\r\nb\rc\n" gives a, b and c. CR LF counts as one break, and the final break
      // opens no empty line.
      if (c == QLatin1Char('\r') && i + 1 < n && AText.at(i + 1) == QLatin1Char('\n')) ++i;
      start = i + 1;
    }
    if (start < n) lines.append(AText.mid(start));
    return lines;
  }
  // With an empty line break the whole text is one line.
  if (ALineBreak.isEmpty()) return {AText};
  // Any other break splits exactly; for example "x;y;" with ";" gives x and y.
  lines = AText.split(ALineBreak);
  // A line break at the very end opens no further line.
  if (AText.endsWith(ALineBreak)) lines.removeLast();
  return lines;
}

bool TMyBaseFileIO::ReadAll(QStringList& AList) {
  AList.clear();
  // The data starts after the mark: three bytes for UTF-8, two for either UTF-16 encoding.
  const int64_t start = !pBOMFound ? 0 : (pEncoding == feUTF8 ? 3 : 2);
  const int64_t size = Size();
  // Text larger than MaxTextFileSize is rejected as a whole, and AList stays empty.
  if (size < 0 || size - start > MaxTextFileSize) return false;
  if (!Seek(soBeginning, start)) return false;
  QByteArray bytes;
  const int64_t count = std::max<int64_t>(0, size - start);
  bytes.resize(count);
  int64_t read = 0;
  if (count > 0 && !Read(bytes.data(), count, read)) return false;
  // After a short read, only the bytes actually read are decoded.
  bytes.truncate(read);
  pEOF = true;
  AList = SplitText(DecodeText(bytes, pEncoding), pLineBreak);
  return true;
}

// --- TMyLocalFileIO -----------------------------------------------------------

bool TMyLocalFileIO::OpenFile(const QString& AFilename, bool AReadOnly,
                              TMyFileEncoding ADefaultEncoding, bool ACreate) {
  CloseFile();
  fErrorString.clear();
  auto file = std::make_unique<QFile>(AFilename);
  QIODevice::OpenMode mode = AReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite;
  // Without ACreate, a missing file fails to open instead of being created.
  if (!ACreate) mode |= QIODevice::ExistingOnly;
  if (!file->open(mode)) {
    fErrorString = file->errorString();
    return false;
  }
  fFile = std::move(file);
  // When detection fails, the file is closed and the device's error text is kept.
  if (!DetectEncoding(ADefaultEncoding, !AReadOnly)) {
    fErrorString = fFile->errorString();
    CloseFile();
    return false;
  }
  return true;
}

int64_t TMyLocalFileIO::Size() {
  return fFile ? fFile->size() : -1;
}

bool TMyLocalFileIO::Seek(TSeekOrigin AOrigin, int64_t AOffset) {
  if (!fFile) return false;
  int64_t position = AOffset;
  if (AOrigin == soCurrent) position += fFile->pos();
  if (AOrigin == soEnd) position += fFile->size();
  // Negative positions are refused before seeking.
  return position >= 0 && fFile->seek(position);
}

bool TMyLocalFileIO::Read(char* ABuffer, int64_t ACount, int64_t& ARead) {
  ARead = 0;
  if (!fFile) return false;
  const int64_t n = fFile->read(ABuffer, ACount);
  if (n < 0) return false;
  ARead = n;
  pEOF = fFile->atEnd();
  return true;
}

bool TMyLocalFileIO::Write(const char* ABuffer, int64_t ACount, int64_t& AWritten) {
  AWritten = 0;
  if (!fFile) return false;
  const int64_t n = fFile->write(ABuffer, ACount);
  if (n < 0) return false;
  AWritten = n;
  return true;
}

void TMyLocalFileIO::CloseFile() {
  if (!fFile) return;
  fFile->flush();
  fFile->close();
  fFile.reset();
}

// --- TMyMemoryFileIO ------------------------------------------------------------

bool TMyMemoryFileIO::OpenFile(const QByteArray& AData, TMyFileEncoding ADefaultEncoding) {
  fData = AData;
  fPosition = 0;
  // Opened as writable, so empty data with a marked default encoding gets that mark written into
  // the buffer.
  return DetectEncoding(ADefaultEncoding, true);
}

bool TMyMemoryFileIO::Seek(TSeekOrigin AOrigin, int64_t AOffset) {
  int64_t position = AOffset;
  if (AOrigin == soCurrent) position += fPosition;
  if (AOrigin == soEnd) position += fData.size();
  if (position < 0 || position > fData.size()) return false;
  fPosition = position;
  return true;
}

bool TMyMemoryFileIO::Read(char* ABuffer, int64_t ACount, int64_t& ARead) {
  // The count is clamped to what remains, so a read at the end gives zero bytes and still
  // succeeds.
  ARead = std::clamp<int64_t>(fData.size() - fPosition, 0, std::max<int64_t>(ACount, 0));
  std::copy_n(fData.constData() + fPosition, ARead, ABuffer);
  fPosition += ARead;
  pEOF = fPosition >= fData.size();
  return true;
}

bool TMyMemoryFileIO::Write(const char* ABuffer, int64_t ACount, int64_t& AWritten) {
  AWritten = 0;
  // A write past the end grows the buffer, but never beyond MaxTextFileSize; a negative count is
  // refused.
  if (ACount < 0 || fPosition + ACount > TMyBaseFileIO::MaxTextFileSize) return false;
  if (fPosition + ACount > fData.size()) fData.resize(fPosition + ACount);
  std::copy_n(ABuffer, ACount, fData.data() + fPosition);
  fPosition += ACount;
  AWritten = ACount;
  return true;
}
