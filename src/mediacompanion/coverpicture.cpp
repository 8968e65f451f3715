/*
 * Loads the picture a local file URL names, within ACapacity bytes: a PNG, JPEG or BMP file that
 * fits is passed on unchanged, and any other readable picture is decoded, shrunk to ShrunkSize and
 * encoded as JPEG. Every failure returns an empty cover.
 */
#include "mediacompanion/coverpicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QUrl>

TCoverPicture TCoverPicture::Load(const QString& AArtUrl, size_t ACapacity) {
  TCoverPicture cover;
  const QUrl url(AArtUrl);
  // Remote URLs give an empty cover.
  if (!url.isLocalFile()) return cover;
  QFile file(url.toLocalFile());
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize) return cover;
  QByteArray bytes = file.readAll();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  // The size comes from the header alone, so MaxPixels is checked before anything is decoded.
  const QSize size = reader.size();
  if (format.isEmpty() || !size.isValid() || qint64(size.width()) * size.height() > MaxPixels)
    return cover;
  const bool passedOn = format == "png" || format == "jpeg" || format == "jpg" || format == "bmp";
  if (passedOn && size_t(bytes.size()) <= ACapacity) {
    // "jpg" and "jpeg" both map to image/jpeg.
    cover.MimeType = format == "png"   ? QStringLiteral("image/png")
                     : format == "bmp" ? QStringLiteral("image/bmp")
                                       : QStringLiteral("image/jpeg");
    cover.Bytes = bytes;
    return cover;
  }
  QImage picture = reader.read();
  if (picture.isNull()) return cover;
  if (picture.width() > ShrunkSize || picture.height() > ShrunkSize)
    picture = picture.scaled(ShrunkSize, ShrunkSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  // Converting to RGB32 drops any alpha before JPEG encoding; a result still past ACapacity gives
  // an empty cover.
  if (!picture.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG", 85) ||
      size_t(jpeg.size()) > ACapacity)
    return cover;
  cover.Bytes = jpeg;
  cover.MimeType = QStringLiteral("image/jpeg");
  return cover;
}
