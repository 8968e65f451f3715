/*
 * Runs the shared life cycle of a settings section: building and resetting items, routing item
 * changes into DoChanged, applying defaults quietly, and loading one XML file. Read refuses a file
 * that is missing, not regular, too large or too deeply nested before parsing it. Every failure
 * becomes AErrorMessage and a false result.
 */
#include "config/customconfigurationmanager.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "config/configencodedstring.h"
#include "config/customconfigurationitem.h"
#include "platform/filewriting.h"
#include "platform/xmllimits.h"

TCustomConfigurationManager::TCustomConfigurationManager(QObject* AParent)
    : QObject(AParent), fCipher(cmRLE | cmSecure), fSerializationManager(fCipher) {
  RegisterConfigEncodedString();
}

void TCustomConfigurationManager::Initialize() {
  CreateItems();
  Reset();
}

void TCustomConfigurationManager::Adopt(TCustomConfigurationItem* AItem) {
  // This replaces any handler the item had, so the section's handler is the only one left on it.
  AItem->OnChanged = [this](TCustomConfigurationItem*) { DoChanged(); };
}

void TCustomConfigurationManager::DoChanged() {
  // Changed is set even while Notify is off; only the OnChanged call is suppressed.
  fChanged = true;
  if (fNotify && OnChanged) OnChanged(this);
}

void TCustomConfigurationManager::Reset() {
  const bool notify = fNotify;
  fNotify = false;
  SetDefaults();
  fNotify = notify;
  fChanged = false;
}

bool TCustomConfigurationManager::Read(const QString& AFilename, QString& AErrorMessage) {
  // The name is kept even when the read fails.
  fFilename = AFilename;
  const bool notify = fNotify;
  fNotify = false;
  Reset();
  bool result = false;
  QByteArray content;
  if (!QFileInfo::exists(AFilename)) {
    AErrorMessage = QStringLiteral("File ") + AFilename + QStringLiteral(" not found");
  } else if (!pixmora::platform::ReadRegularFile(AFilename, pixmora::platform::MaxXmlFileSize,
                                                 content, AErrorMessage)) {
    // A FIFO, a device or a file past the limit: refused, never read whole.
  } else {
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    if (!pixmora::platform::XmlDepthWithinLimit(content, parseError)) {
      AErrorMessage = AFilename + QStringLiteral(": ") + parseError;
    } else if (!document.setContent(content, &parseError, &line, &column)) {
      AErrorMessage = QStringLiteral("%1: line %2, column %3: %4")
                          .arg(AFilename)
                          .arg(line)
                          .arg(column)
                          .arg(parseError);
    } else {
      try {
        fSerializationManager.Deserialize(document.documentElement(), this);
        // The setters called while deserializing set Changed, so it is cleared once the whole file
        // is in.
        fChanged = false;
        if (OnRead) OnRead(this);
        result = true;
      } catch (const TSerializationError& error) {
        AErrorMessage = AFilename + QStringLiteral(": ") + QString::fromStdString(error.what());
      }
    }
  }
  fNotify = notify;
  return result;
}
