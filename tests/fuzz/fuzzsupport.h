#pragma once
// Helpers shared by the fuzz targets.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "engine/pixmoraclass.h"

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

// An engine with the application's definition files, made once and kept. The
// hang-up guard stops a block after one second.
inline TPixmoraClass& FuzzEngine() {
  static TPixmoraClass* engine = [] {
    auto* e = new TPixmoraClass(QStringLiteral(PIXMORA_APP_DIR));
    e->ReadScriptDefinitions();
    e->Interpreter().AntiHangUpProtection = true;
    e->Interpreter().AntiHangUpProtectionDelay = 1;
    return e;
  }();
  return *engine;
}
