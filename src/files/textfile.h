#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The application's own text files (collections, character files, code definitions,
// the package file) are line based. They are written as UTF-8 with CR LF line ends.
// When read, bytes that are not valid UTF-8 are taken as Windows-1252, so files from
// the Windows program keep working; a line ends at LF, CR LF or the end of the file,
// and a Ctrl-Z character ends the file.
class TTextFile {
 public:
  // The largest file read; a larger one is refused as unreadable.
  static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

  // False (ALines empty, AErrorMessage set) when the file cannot be opened or
  // is larger than MaxFileSize.
  static bool ReadLines(const QString& AFilename, QStringList& ALines, QString& AErrorMessage);
  static QStringList SplitLines(const QByteArray& AContent);
  // At most AMaxBytes of what is left in ADevice. Only what is there is held in
  // memory: a small file does not cost a buffer of AMaxBytes.
  static QByteArray ReadAtMost(QIODevice& ADevice, qint64 AMaxBytes);
  static QString Decode(const QByteArray& ABytes);
  static QString DecodeWindows1252(const QByteArray& ABytes);

  // Writes through a temporary file in the same folder that replaces the old file only
  // when it is complete.
  static bool WriteLines(const QString& AFilename, const QStringList& ALines,
                         QString& AErrorMessage);
  // The lines as written: UTF-8, each ended by CR LF.
  static QByteArray JoinLines(const QStringList& ALines);

  // Appends AExtension (".sd") unless the lower-cased name contains it anywhere.
  static QString WithExtension(const QString& AFilename, const QString& AExtension);
};

// A line reader with the end-of-file rule of the old line-by-line reading: reading
// at the end gives an empty line, and Eof turns true as soon as the last line is read.
class TTextLineReader {
 public:
  explicit TTextLineReader(QStringList ALines) : fLines(std::move(ALines)) {}

  bool Eof() const { return fIndex >= fLines.size(); }
  QString ReadLn() { return Eof() ? QString() : fLines.at(fIndex++); }
  // 1-based number of the line read last.
  int LineNumber() const { return static_cast<int>(fIndex); }

 private:
  QStringList fLines;
  qsizetype fIndex = 0;
};
