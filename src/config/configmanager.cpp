/*
 * Reads and writes one section file. Read builds the path from a folder and hands it to the base
 * class. Write first asks OnWrite, then serializes the section into a DOM document, creates the
 * folder, writes the bytes through the platform writer, and clears the changed flag. A
 * process-wide table maps sections to optional report callbacks, which receive every outcome from
 * the folder step on.
 */
#include "config/configmanager.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>

#include "config/configwritereport.h"
#include "platform/filewriting.h"

namespace {

// This function-local static is built on first use and shared by every section.
QHash<TConfigManager*, TConfigWriteReport>& Reports() {
  static QHash<TConfigManager*, TConfigWriteReport> reports;
  return reports;
}

void ReportWrite(TConfigManager* ASection, bool AWritten, const QString& AErrorMessage) {
  const auto found = Reports().constFind(ASection);
  // Sections with no entry, or with an empty callback, are skipped without a report.
  if (found != Reports().constEnd() && *found) (*found)(ASection, AWritten, AErrorMessage);
}

}  // namespace

void SetConfigWriteReport(TConfigManager* ASection, TConfigWriteReport AReport) {
  // An empty callback removes the entry instead of storing it, so passing {} unregisters the
  // section.
  if (AReport)
    Reports().insert(ASection, std::move(AReport));
  else
    Reports().remove(ASection);
}

QString TConfigManager::FilenameIn(const QString& ALocation) const {
  // For ALocation "/cfg" and section "Device", this gives "/cfg/config.device.xml".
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
  // A cancel returns false with an empty message and sends no report.
  if (cancel) return false;
  // Without a file name held by the base class, the call fails before anything is serialized, and
  // no report is sent.
  if (fFilename.isEmpty()) {
    AErrorMessage = QStringLiteral("The section %1 has no file to write to").arg(GetSectionName());
    return false;
  }

  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(
      QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
  SerializationManager().Serialize(document, document, this, GetSectionName());
  // This is queried right after Serialize so that it describes this document, and it selects the
  // file mode below.
  const bool secret = SerializationManager().WroteEncoded();

  // cleanPath drops duplicate and trailing separators, so the name rebuilt below has a single '/'
  // between the folder and the file.
  const QString folder = QDir::cleanPath(QFileInfo(fFilename).path());
  if (!QDir().mkpath(folder)) {
    AErrorMessage = QStringLiteral("Cannot create the folder ") + folder;
    ReportWrite(this, false, AErrorMessage);
    return false;
  }
  const QString filename = folder + QLatin1Char('/') + QFileInfo(fFilename).fileName();
  const QByteArray content = document.toByteArray(2);
  if (!pixmora::platform::WriteWholeFile(
          filename, content, AErrorMessage,
          secret ? pixmora::platform::PrivateFileMode : pixmora::platform::KeepFileMode)) {
    ReportWrite(this, false, AErrorMessage);
    return false;
  }
  ReportWrite(this, true, QString());
  // The changed flag is cleared only after a successful write, so any failure leaves the section
  // marked as changed.
  ClearChanged();
  return true;
}
