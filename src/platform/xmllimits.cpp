/*
 * Counts element nesting in one flat QXmlStreamReader pass and stops as soon as the depth passes
 * MaxXmlDepth, reporting the line and column where that happened.
 */
#include "platform/xmllimits.h"

#include <QXmlStreamReader>

namespace pixmora::platform {

bool XmlDepthWithinLimit(const QByteArray& AContent, QString& AError) {
  QXmlStreamReader reader(AContent);
  int depth = 0;
  // A parse error makes atEnd() true, so malformed XML ends the loop and yields true. The tree
  // parser reports the fault later.
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        if (++depth > MaxXmlDepth) {
          AError = QStringLiteral("line %1, column %2: elements nested deeper than %3")
                       .arg(reader.lineNumber())
                       .arg(reader.columnNumber())
                       .arg(MaxXmlDepth);
          return false;
        }
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace pixmora::platform
