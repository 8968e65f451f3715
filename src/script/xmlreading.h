#pragma once

#include <QDomElement>
#include <QString>
#include <QStringView>
#include <optional>

// Small helpers for reading the program's XML files: element names compare
// without regard to case, attribute names exactly.

inline bool XmlNameIs(const QDomElement& AElement, QStringView AName) {
  return QStringView(AElement.tagName()).compare(AName, Qt::CaseInsensitive) == 0;
}

// A published property stored on AElement: the attribute of that name, else
// the text of the first child element of that name; nothing when neither.
std::optional<QString> XmlPropertyText(const QDomElement& AElement, const QString& AName);

// A Boolean property value ("True"/"False", any case); nothing when unknown.
std::optional<bool> XmlBoolean(const QString& AText);
