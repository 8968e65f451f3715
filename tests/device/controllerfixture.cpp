/*
 * Provides the controller test fixture. SetUp creates app/controller inside a temporary folder,
 * points the session at the app and user folders and sets version 2.5.1.7. Install and
 * InstallRecorder copy libraries into the app tree, and the recorder writes one JSON object per
 * line to a log outside that tree, which Calls parses back. LogLines is one static list shared by
 * every test: it is cleared in both SetUp and TearDown, and the C-callable LogCallback fills it.
 */
#include "controllerfixture.h"

void TControllerFixture::SetUp() {
  ASSERT_TRUE(fTemp.isValid());
  QDir().mkpath(AppFolder() + "/controller");
  fSession.SetPaths(AppFolder(), fTemp.path() + "/user");
  ASSERT_TRUE(fVersion.RetrieveFromText("2.5.1.7"));
  LogLines().clear();
}

void TControllerFixture::TearDown() {
  LogLines().clear();
}

void TControllerFixture::Install(const QString& AFile, const QString& ATarget) {
  const QString target = AppFolder() + "/" + ATarget;
  QDir().mkpath(QFileInfo(target).absolutePath());
  // QFile::copy refuses to overwrite an existing file, so a repeated Install removes the old copy
  // first.
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(AFile, target)) << AFile.toStdString();
}

void TControllerFixture::InstallRecorder(const QString& AFolder, const QString& ASettings) {
  Install(RecorderLibrary(), "controller/" + AFolder + "/librecorder.so");
  QFile settings(AppFolder() + "/controller/" + AFolder + "/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // The output line always comes after the given lines, so the recorder's log lands outside the
  // app folder; with no settings the file starts with an empty line.
  settings.write((ASettings + "\noutput = " + RecorderLog(AFolder) + "\n").toUtf8());
}

QList<QJsonObject> TControllerFixture::Calls(const QString& AFolder) const {
  QList<QJsonObject> calls;
  QFile file(RecorderLog(AFolder));
  if (!file.open(QIODevice::ReadOnly)) return calls;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // EXPECT is used rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; a line that fails to parse still adds an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    calls.append(document.object());
  }
  return calls;
}

bool TControllerFixture::LoadForUse(TOutputDevice& ADevice, const QString& AFolder,
                                    TConfigDevice* AConfig, const QString& ALibrary,
                                    bool ASetDefaults) {
  const QString folder = "controller/" + AFolder + "/";
  return ADevice.Load(fSession, AConfig, fVersion, &LogCallback, 4711, folder + ALibrary, folder,
                      true, false, ASetDefaults);
}

QString TControllerFixture::RecorderLibrary() {
  return QStringLiteral(PIXMORA_APP_DIR "/controller/recorder/librecorder.so");
}

QString TControllerFixture::TestLibrary(const QString& AName) {
  return QStringLiteral(PIXMORA_DEVICE_TEST_LIBRARIES "/") + AName;
}

QStringList& TControllerFixture::LogLines() {
  static QStringList lines;
  return lines;
}

TPixmoraBoolean PIXMORA_CALL TControllerFixture::LogCallback(const TLogInterfaceEntry* AEntry) {
  // Entries smaller than this build's record, or with no text, are refused with 0 and not kept.
  if (!AEntry || AEntry->StructureSize < sizeof(TLogInterfaceEntry) || !AEntry->Text) return 0;
  LogLines().append(QString::fromUtf16(AEntry->Source) + ": " + QString::fromUtf16(AEntry->Text));
  return 1;
}

QStringList Kinds(const QJsonObject& ASetPropertyCall) {
  QStringList kinds;
  for (const QJsonValue& element : ASetPropertyCall["elements"].toArray())
    kinds.append(element.toObject()["kind"].toString());
  return kinds;
}

QStringList CallNames(const QList<QJsonObject>& ACalls) {
  QStringList names;
  for (const QJsonObject& call : ACalls) {
    QString name = call["call"].toString();
    if (call.contains("kind")) name += " " + call["kind"].toString();
    names.append(name);
  }
  return names;
}
