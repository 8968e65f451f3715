#pragma once
// Helpers shared by the fuzz targets. They need Qt Core and Gui only, so a
// target that includes nothing else links just the layer it reads with; the
// engine of the targets that evaluate scripts is in fuzzengine.h.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

// The input as the readers get a text file: UTF-8.
inline QString FuzzText(const uint8_t* AData, size_t ASize) {
  return QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
}

inline QByteArray FuzzBytes(const uint8_t* AData, size_t ASize) {
  return QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize));
}

// A Qt application object for readers that need one (made once, kept).
inline void FuzzApplication(bool AGui = false) {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "pixmora-fuzz";
  static char* argv[] = {name, nullptr};
  if (AGui) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QGuiApplication(argc, argv);
  } else {
    new QCoreApplication(argc, argv);
  }
}

// A scratch folder that lives as long as the process.
inline const QString& FuzzFolder() {
  static QTemporaryDir* folder = new QTemporaryDir;
  static const QString path = folder->path();
  return path;
}

// Writes the input to a file of the scratch folder and returns its path, for
// readers that take a file name.
inline QString FuzzFile(const uint8_t* AData, size_t ASize, const QString& AName) {
  const QString path = FuzzFolder() + QLatin1Char('/') + AName;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    file.write(reinterpret_cast<const char*>(AData), qint64(ASize));
  return path;
}
