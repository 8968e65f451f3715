#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline void WriteBytes(const QString& AFilename, const QByteArray& ABytes) {
  QDir().mkpath(QFileInfo(AFilename).path());
  QFile file(AFilename);
  file.open(QIODevice::WriteOnly);
  file.write(ABytes);
}

inline QByteArray ReadBytes(const QString& AFilename) {
  QFile file(AFilename);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

inline QString Fixture(const QString& ARelative) {
  return QStringLiteral(PIXMORA_FIXTURES) + QLatin1Char('/') + ARelative;
}
