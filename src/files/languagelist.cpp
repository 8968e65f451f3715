#include "files/languagelist.h"

#include <QDomDocument>
#include <QFile>

namespace {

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
  if (!file.open(QIODevice::ReadOnly)) {
    message = AFilename + QStringLiteral(": ") + file.errorString();
  } else if (!document.setContent(&file, &message, &line)) {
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
    message.clear();
  }
  if (AErrorMessage) *AErrorMessage = message;
  return result;
}
