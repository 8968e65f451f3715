/*
 * Loads a cached bitmap file into a picture, and reads the file again whenever the colour choice
 * changes.
 */
#include "files/filecachebitmap.h"

#include <QFile>

void TFileCacheBitmap::Read() {
  fFileFound = false;
  fPicture = TBitmapFileData();
  QFile file(Filename());
  // A missing, unreadable or oversize file leaves an empty picture with FileFound false.
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) return;
  const QByteArray data = file.readAll();
  fFileFound = ReadBitmapFile(data, fEnableColors, fPicture);
}

void TFileCacheBitmap::SetEnableColors(bool AValue) {
  if (AValue == fEnableColors) return;
  fEnableColors = AValue;
  Read();
}
