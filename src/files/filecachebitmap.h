#pragma once

#include "files/bitmapfile.h"
#include "files/filecache.h"

// A picture a script draws, read once from its bitmap file and again when the
// file changes or the colour choice does. The cache reads it when it is added.
class TFileCacheBitmap : public TFileCacheItem {
 public:
  // Bitmap files larger than this are not read: no picture within the side
  // limit needs more, and nothing is loaded into memory on a hostile size.
  static constexpr qint64 MaxFileSize =
      qint64(TBitmapFileData::MaxSide) * TBitmapFileData::MaxSide * 4 + 64 * 1024;

  TFileCacheBitmap(const QString& AFilename, bool AEnableColors)
      : TFileCacheItem(AFilename), fEnableColors(AEnableColors) {}

  void Read() override;
  // A change of the colour choice reads the file again.
  void SetEnableColors(bool AValue);
  bool EnableColors() const { return fEnableColors; }
  const TBitmapFileData& Picture() const { return fPicture; }

 private:
  bool fEnableColors;
  TBitmapFileData fPicture;
};
