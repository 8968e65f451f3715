#include "config/configmanager.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Files that hold secrets, even scrambled ones, are kept from other users.
constexpr QFileDevice::Permissions SecretFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace

QString TConfigManager::FilenameIn(const QString& ALocation) const {
  return ALocation + QStringLiteral("/config.") + GetSectionName().toLower() +
         QStringLiteral(".xml");
}

bool TConfigManager::Read(const QString& ALocation, QString& AErrorMessage) {
  AErrorMessage.clear();
  return TCustomConfigurationManager::Read(FilenameIn(ALocation), AErrorMessage);
}

bool TConfigManager::Write() {
  QString message;
  return Write(message);
}

bool TConfigManager::Write(QString& AErrorMessage) {
  AErrorMessage.clear();
  bool cancel = false;
  if (OnWrite) OnWrite(this, cancel);
  if (cancel) return false;
  if (fFilename.isEmpty()) {
    AErrorMessage = QStringLiteral("The section %1 has no file to write to").arg(GetSectionName());
    return false;
  }

  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  SerializationManager().Serialize(document, document, this, GetSectionName());
  const bool secret = SerializationManager().WroteEncoded();

  const QString folder = QDir::cleanPath(QFileInfo(fFilename).path());
  if (!QDir().mkpath(folder)) {
    AErrorMessage = QStringLiteral("Cannot create the folder ") + folder;
    return false;
  }
  const QString filename = folder + QLatin1Char('/') + QFileInfo(fFilename).fileName();
  QSaveFile file(filename);
  if (!file.open(QIODevice::WriteOnly)) {
    AErrorMessage = filename + QStringLiteral(": ") + file.errorString();
    return false;
  }
  if (secret) file.setPermissions(SecretFilePermissions);
  file.write(document.toByteArray(2));
  if (!file.commit()) {
    AErrorMessage = filename + QStringLiteral(": ") + file.errorString();
    return false;
  }
  if (secret && QFile::permissions(filename) != SecretFilePermissions)
    QFile::setPermissions(filename, SecretFilePermissions);
  ClearChanged();
  return true;
}
