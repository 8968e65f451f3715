#pragma once

#include <QStringList>

#include "files/filecache.h"
#include "files/myfileio.h"

// A text file in the file cache: its lines as the script's encoding and line
// break read them. An item keeps the encoding and line break it was made with.
class TFileCacheTextFile : public TFileCacheItem {
 public:
  TFileCacheTextFile(const QString& AFilename, TMyFileEncoding ADefaultEncoding,
                     const QString& ALineBreak)
      : TFileCacheItem(AFilename), fLineBreak(ALineBreak), fDefaultEncoding(ADefaultEncoding) {}

  virtual const QStringList& Lines() { return fLines; }
  const QString& LineBreak() const { return fLineBreak; }
  TMyFileEncoding DefaultEncoding() const { return fDefaultEncoding; }

 protected:
  QStringList fLines;
  QString fLineBreak;
  TMyFileEncoding fDefaultEncoding;
};

// A file on this machine, read again whenever it changes.
class TFileCacheLocalTextFile final : public TFileCacheTextFile {
 public:
  using TFileCacheTextFile::TFileCacheTextFile;
  void Read() override;
};
