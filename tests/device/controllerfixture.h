// A temporary application folder with controllers installed from the build,
// a user data folder, and a log callback that keeps what it is given.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include "config/configsessiondata.h"
#include "config/versioninformation.h"
#include "device/outputdevice.h"

class TControllerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString AppFolder() const { return fTemp.path() + "/app"; }
  // Copies AFile to AppFolder() + "/" + ATarget, creating the folders.
  void Install(const QString& AFile, const QString& ATarget);
  // The recorder in controller/AFolder/ with a settings.ini of the given
  // lines plus the output file RecorderLog(AFolder).
  void InstallRecorder(const QString& AFolder, const QString& ASettings = QString());
  QString RecorderLog(const QString& AFolder) const {
    return fTemp.path() + "/" + AFolder + ".jsonl";
  }
  // The calls the recorder wrote, oldest first.
  QList<QJsonObject> Calls(const QString& AFolder) const;
  // Loads controller/AFolder/ALibrary for use, as the application does.
  bool LoadForUse(TOutputDevice& ADevice, const QString& AFolder, TConfigDevice* AConfig = nullptr,
                  const QString& ALibrary = QStringLiteral("librecorder.so"),
                  bool ASetDefaults = false);

  static QString RecorderLibrary();
  static QString TestLibrary(const QString& AName);
  // What the log callback was given, as "source: text".
  static QStringList& LogLines();
  static TPixmoraBoolean PIXMORA_CALL LogCallback(const TLogInterfaceEntry* AEntry);

  QTemporaryDir fTemp;
  TConfigSessionData fSession;
  TVersionInformation fVersion;
};

// The kinds of a SetProperty call, in order.
QStringList Kinds(const QJsonObject& ASetPropertyCall);
// "call" names of the calls, with the kind for GetProperty and SendCommand.
QStringList CallNames(const QList<QJsonObject>& ACalls);
