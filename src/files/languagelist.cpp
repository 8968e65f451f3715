/*
 * Reads the language list XML into TLanguage entries. It checks size and nesting depth before
 * parsing and turns each failure into a message that starts with the file name.
 */
#include "files/languagelist.h"

#include <QDomDocument>
#include <QFile>

#include "platform/xmllimits.h"

namespace {

// An attribute takes precedence over a child element of the same name; with neither, the value is
// empty.
QString ValueOf(const QDomElement& AElement, const QString& AName) {
  if (AElement.hasAttribute(AName)) return AElement.attribute(AName);
  return AElement.firstChildElement(AName).text();
}

}  // namespace

std::vector<TLanguage> ReadLanguageList(const QString& AFilename, QString* AErrorMessage) {
  std::vector<TLanguage> result;
  QFile file(AFilename);
  QDomDocument document;
  QString message;
  int line = 0;
  // Size and nesting are checked before the tree is built, as for every XML
  // file the program reads.
  const bool opened = file.open(QIODevice::ReadOnly);
  const bool tooLarge = opened && file.size() > pixmora::platform::MaxXmlFileSize;
  // An oversize file is never read into memory.
  const QByteArray content = opened && !tooLarge ? file.readAll() : QByteArray();
  if (!opened) {
    message = AFilename + QStringLiteral(": ") + file.errorString();
  } else if (tooLarge) {
    message =
        AFilename + QStringLiteral(": larger than %1 bytes").arg(pixmora::platform::MaxXmlFileSize);
  } else if (!pixmora::platform::XmlDepthWithinLimit(content, message)) {
    message = AFilename + QStringLiteral(": ") + message;
  } else if (!document.setContent(content, &message, &line)) {
    message = QStringLiteral("%1: line %2: %3").arg(AFilename).arg(line).arg(message);
  } else {
    const QDomNodeList languages = document.elementsByTagName(QStringLiteral("Language"));
    for (int i = 0; i < languages.count(); ++i) {
      const QDomElement element = languages.at(i).toElement();
      result.push_back({ValueOf(element, QStringLiteral("Name")),
                        ValueOf(element, QStringLiteral("DocumentationFile")),
                        ValueOf(element, QStringLiteral("Author")),
                        ValueOf(element, QStringLiteral("Description")),
                        ValueOf(element, QStringLiteral("Abbreviation"))});
    }
    // On success the message is cleared, so the caller gets an empty error text; on any failure
    // the returned list is empty.
    message.clear();
  }
  if (AErrorMessage) *AErrorMessage = message;
  return result;
}
