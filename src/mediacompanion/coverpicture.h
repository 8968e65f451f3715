#pragma once

#include <QByteArray>
#include <QString>

// The cover of a track from the player's "mpris:artUrl": local files only (an
// address on the network is not fetched). PNG, JPEG and BMP files that fit
// the block are passed on as they are; other pictures, and pictures too large
// for the block, are shrunk and stored as JPEG.
struct TCoverPicture {
  // Files larger than this are not read.
  static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;
  // Pictures with more pixels than this are not decoded.
  static constexpr qint64 MaxPixels = 32 * 1024 * 1024;
  // The longer side of a shrunk cover.
  static constexpr int ShrunkSize = 400;

  QByteArray Bytes;
  QString MimeType;

  // Empty (no bytes, no type) when the address is not a local picture.
  static TCoverPicture Load(const QString& AArtUrl, size_t ACapacity);
};
