#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>

// The four text encodings scripts can name. "ANSI" is the 8-bit text of the
// program's own files: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
enum TMyFileEncoding { feANSI, feUnicode, feUnicodeBigEndian, feUTF8 };

// "ANSI", "Unicode", "UnicodeBigEndian", "UTF8" without regard to case; any
// other name is feANSI.
TMyFileEncoding EncodingFromName(QStringView AName);

// What an open file reports about itself.
struct TMyFileInformation {
  bool Eof = false;
  TMyFileEncoding Encoding = feANSI;
  int64_t Size = 0;
};

// The small file-access layer under the text-file built-ins: a source of
// bytes (a local file or a block of memory) that knows its encoding from a
// byte-order mark and turns its whole content into lines.
class TMyBaseFileIO {
 public:
  // The most a text file may hold to be read as lines: a script that points
  // File.Read at a disk image or an endless download must not take the
  // machine's memory. Larger data reads as no lines.
  static constexpr int64_t MaxTextFileSize = 16 * 1024 * 1024;
  static const QString DefaultLineBreak;  // CR LF

  enum TSeekOrigin { soBeginning, soCurrent, soEnd };

  virtual ~TMyBaseFileIO() = default;

  QString pLineBreak = DefaultLineBreak;
  bool pEOF = false;
  TMyFileEncoding pEncoding = feANSI;
  bool pBOMFound = false;

  virtual int64_t Size() = 0;
  virtual bool Seek(TSeekOrigin AOrigin, int64_t AOffset) = 0;
  virtual bool Read(char* ABuffer, int64_t ACount, int64_t& ARead) = 0;
  virtual bool Write(const char* ABuffer, int64_t ACount, int64_t& AWritten) = 0;
  virtual void CloseFile() = 0;

  TMyFileInformation Information();

  // All lines after the byte-order mark, decoded by pEncoding and split by
  // pLineBreak. False (AList empty) when reading fails or the data is larger
  // than MaxTextFileSize.
  bool ReadAll(QStringList& AList);

  // The decoding and line splitting of ReadAll on bytes that follow any
  // byte-order mark.
  static QString DecodeText(const QByteArray& ABytes, TMyFileEncoding AEncoding);
  static QStringList SplitText(const QString& AText, const QString& ALineBreak);
  // The byte-order mark that starts data of AEncoding (empty for feANSI).
  static QByteArray ByteOrderMark(TMyFileEncoding AEncoding);

 protected:
  // Sets pEncoding and pBOMFound from the first bytes; writes the mark of
  // ADefault into empty writable data. False when the data cannot be read.
  bool DetectEncoding(TMyFileEncoding ADefault, bool AWritable);
};

// A local file.
class TMyLocalFileIO final : public TMyBaseFileIO {
 public:
  ~TMyLocalFileIO() override { CloseFile(); }
  // Opens AFilename (an existing one, or a new empty one when ACreate) for
  // reading, and writing too unless AReadOnly, and detects its encoding.
  bool OpenFile(const QString& AFilename, bool AReadOnly, TMyFileEncoding ADefaultEncoding,
                bool ACreate = false);
  QString ErrorString() const { return fErrorString; }

  int64_t Size() override;
  bool Seek(TSeekOrigin AOrigin, int64_t AOffset) override;
  bool Read(char* ABuffer, int64_t ACount, int64_t& ARead) override;
  bool Write(const char* ABuffer, int64_t ACount, int64_t& AWritten) override;
  void CloseFile() override;

 private:
  std::unique_ptr<QFile> fFile;
  QString fErrorString;
};

// The same over bytes in memory (a download).
class TMyMemoryFileIO final : public TMyBaseFileIO {
 public:
  bool OpenFile(const QByteArray& AData, TMyFileEncoding ADefaultEncoding);
  const QByteArray& Data() const { return fData; }

  int64_t Size() override { return fData.size(); }
  bool Seek(TSeekOrigin AOrigin, int64_t AOffset) override;
  bool Read(char* ABuffer, int64_t ACount, int64_t& ARead) override;
  bool Write(const char* ABuffer, int64_t ACount, int64_t& AWritten) override;
  void CloseFile() override {}

 private:
  QByteArray fData;
  int64_t fPosition = 0;
};
