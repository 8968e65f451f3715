/*
 * Reads property values from XML elements, preferring an attribute over a child element of the
 * same name, and turns "True" or "False" text of any case into a Boolean.
 */
#include "script/xmlreading.h"

std::optional<QString> XmlPropertyText(const QDomElement& AElement, const QString& AName) {
  if (AElement.hasAttribute(AName)) return AElement.attribute(AName);
  const QDomElement child = AElement.firstChildElement(AName);
  if (!child.isNull()) return child.text();
  return std::nullopt;
}

std::optional<bool> XmlBoolean(const QString& AText) {
  if (AText.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (AText.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}
