/*
 * Maps a QObject's published Qt properties to and from XML. Serialize writes one element per
 * object with one child per property, in case-insensitive name order: scalars become text, nested
 * objects become nested elements, and collections become lists of "Item" elements. Deserialize
 * takes each property's attribute or first child element of its name and throws
 * TSerializationError, naming the value and its path, when a value cannot be converted. Missing
 * elements leave the current values untouched.
 */
#include "config/serializationmanager.h"

#include <QMetaEnum>
#include <QObject>
#include <QVariant>
#include <algorithm>

#include "config/cipher.h"
#include "config/configcollection.h"

namespace {

// The element name that holds one entry of a collection.
const QString CollectionItemName = QStringLiteral("Item");

QObject* NestedObject(const QObject* AObject, const QMetaProperty& AProperty) {
  // A pointer property that holds null also yields null, and then falls through to the scalar
  // branches of the callers.
  if (!(AProperty.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
  return AProperty.read(AObject).value<QObject*>();
}

bool IsInteger(const QMetaType& AType) {
  // LongLong and ULongLong are not listed, so they take no integer branch.
  switch (AType.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

QString SetText(const QMetaEnum& AEnum, int AValue) {
  QStringList names;
  for (int i = 0; i < AEnum.keyCount(); ++i) {
    const int bit = AEnum.value(i);
    // A member is listed when all its bits are set, and a zero-valued member never is. So fsBold |
    // fsItalic = 3 gives "fsBold,fsItalic", and 0 gives an empty text.
    if (bit != 0 && (AValue & bit) == bit) names << QString::fromLatin1(AEnum.key(i));
  }
  return names.join(QLatin1Char(','));
}

// Member names are matched without regard to case, as the files were always read.
bool EnumValue(const QMetaEnum& AEnum, const QString& AName, int& AValue) {
  for (int i = 0; i < AEnum.keyCount(); ++i) {
    if (AName.compare(QLatin1String(AEnum.key(i)), Qt::CaseInsensitive) == 0) {
      AValue = AEnum.value(i);
      return true;
    }
  }
  return false;
}

[[noreturn]] void Fail(const QString& APath, const QString& AText, const QString& AWhat) {
  // For example, the text "yes" in Preview.Enabled gives: Invalid value "yes" for the setting
  // Preview.Enabled: expected True or False.
  throw TSerializationError(QStringLiteral("Invalid value \"%1\" for the setting %2: %3")
                                .arg(AText, APath, AWhat)
                                .toStdString());
}

}  // namespace

std::vector<QMetaProperty> TSerializationManager::PublishedProperties(
    const QObject* AObject) const {
  std::vector<QMetaProperty> result;
  const QMetaObject* meta = AObject->metaObject();
  // QObject's own "objectName" is not a setting.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (!IgnoredProperty.contains(QLatin1String(property.name()))) result.push_back(property);
  }
  // The sort fixes the element order of written files. Reading finds properties by name, so it
  // does not depend on that order.
  std::sort(result.begin(), result.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
    return QLatin1String(a.name()).compare(QLatin1String(b.name()), Qt::CaseInsensitive) < 0;
  });
  return result;
}

bool TSerializationManager::IsEncoded(const QMetaProperty& AProperty) const {
  return EncodedType.contains(QLatin1String(AProperty.metaType().name()));
}

QString TSerializationManager::ValueText(const QObject* AObject, const QMetaProperty& AProperty) {
  const QVariant value = AProperty.read(AObject);
  const QMetaType type = AProperty.metaType();
  // Booleans and enums are tested before integers, characters before strings, and encoded types
  // before the plain string fallback, in the same order as ReadValue.
  if (type.id() == QMetaType::Bool) return value.toBool() ? "True" : "False";
  if (AProperty.isEnumType()) {
    const QMetaEnum metaEnum = AProperty.enumerator();
    const int number = value.toInt();
    if (metaEnum.isFlag()) return SetText(metaEnum, number);
    // A number that is no member gives a null key and so an empty text, which the reader then
    // rejects as an unknown member.
    return QString::fromLatin1(metaEnum.valueToKey(number));
  }
  if (IsInteger(type)) return value.toString();
  if (type.id() == QMetaType::QChar) return QString(value.toChar());
  if (IsEncoded(AProperty)) {
    // Records that at least one encoded value went into the document being written.
    fWroteEncoded = true;
    return fCipher.Encode(value.toString());
  }
  return value.toString();
}

void TSerializationManager::WriteProperty(QDomDocument& ADocument, QDomElement& AElement,
                                          const QObject* AObject,
                                          const QMetaProperty& AProperty) {
  const QString name = QString::fromLatin1(AProperty.name());
  if (QObject* nested = NestedObject(AObject, AProperty)) {
    // The collection becomes one element named after the property, holding each entry as an "Item"
    // element in index order.
    if (auto* collection = qobject_cast<TConfigCollection*>(nested)) {
      QDomElement list = ADocument.createElement(name);
      AElement.appendChild(list);
      for (int i = 0; i < collection->Count(); ++i)
        Serialize(ADocument, list, collection->Item(i), CollectionItemName);
    } else {
      Serialize(ADocument, AElement, nested, name);
    }
    return;
  }
  const QMetaType type = AProperty.metaType();
  const bool written = type.id() == QMetaType::Bool || AProperty.isEnumType() ||
                       IsInteger(type) || type.id() == QMetaType::QChar ||
                       type.id() == QMetaType::QString || IsEncoded(AProperty);
  // Floating-point and 64-bit values have never been part of the files.
  if (!written) return;
  QDomElement child = ADocument.createElement(name);
  child.appendChild(ADocument.createTextNode(ValueText(AObject, AProperty)));
  AElement.appendChild(child);
}

void TSerializationManager::Serialize(QDomDocument& ADocument, QDomNode& AParentNode,
                                      const QObject* AObject, const QString& AObjectName) {
  // Only the top-level call, which appends straight to the document, clears the flag. After that
  // call the flag therefore covers every nested object as well.
  if (AParentNode == ADocument) fWroteEncoded = false;
  QDomElement element = ADocument.createElement(AObjectName);
  AParentNode.appendChild(element);
  for (const QMetaProperty& property : PublishedProperties(AObject))
    WriteProperty(ADocument, element, AObject, property);
}

void TSerializationManager::ReadValue(QObject* AObject, const QMetaProperty& AProperty,
                                      const QString& AText, const QString& APath) {
  const QMetaType type = AProperty.metaType();
  QVariant value;
  if (type.id() == QMetaType::Bool) {
    if (AText.compare("True", Qt::CaseInsensitive) == 0) {
      value = true;
    } else if (AText.compare("False", Qt::CaseInsensitive) == 0) {
      value = false;
    } else {
      Fail(APath, AText, QStringLiteral("expected True or False"));
    }
  } else if (AProperty.isEnumType()) {
    const QMetaEnum metaEnum = AProperty.enumerator();
    int number = 0;
    if (metaEnum.isFlag()) {
      // Empty parts are skipped and each name is trimmed, so " fsBold, fsItalic" and
      // "fsBold,,fsItalic" both read as 3, and an empty text reads as no style.
      for (const QString& name : AText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int bit = 0;
        if (!EnumValue(metaEnum, name.trimmed(), bit))
          Fail(APath, AText, QStringLiteral("unknown member %1").arg(name));
        number |= bit;
      }
    } else if (!EnumValue(metaEnum, AText, number)) {
      Fail(APath, AText, QStringLiteral("unknown member"));
    }
    value = number;
  } else if (IsInteger(type)) {
    // Text that is no number reads as 0, as it always has.
    value = AText.trimmed().toLongLong();
  } else if (type.id() == QMetaType::QChar) {
    // Only the first character is kept; an empty text gives the null character.
    value = AText.isEmpty() ? QChar() : AText.at(0);
  } else if (IsEncoded(AProperty)) {
    value = fCipher.Decode(AText);
  } else if (type.id() == QMetaType::QString) {
    value = AText;
  } else {
    return;
  }
  // The write can still fail when the QVariant cannot be converted to the property's type, and
  // that is reported as an error.
  if (!AProperty.write(AObject, value))
    Fail(APath, AText, QStringLiteral("the value does not fit the setting"));
}

void TSerializationManager::ReadProperty(const QDomElement& ANode, QObject* AObject,
                                         const QMetaProperty& AProperty, const QString& APath) {
  const QString name = QString::fromLatin1(AProperty.name());
  const QString path = APath + QLatin1Char('.') + name;
  if (QObject* nested = NestedObject(AObject, AProperty)) {
    const QDomElement child = ANode.firstChildElement(name);
    // A missing element keeps the nested object as it is, which after Read's Reset means its
    // defaults.
    if (child.isNull()) return;
    if (auto* collection = qobject_cast<TConfigCollection*>(nested)) {
      // The collection is emptied first; then one entry is added for each child element, whatever
      // that element's tag.
      collection->Clear();
      for (QDomElement item = child.firstChildElement(); !item.isNull();
           item = item.nextSiblingElement())
        Deserialize(item, collection->Add());
    } else {
      Deserialize(child, nested);
    }
    return;
  }
  // Nested objects are handled above because their pointer properties are read-only. This check
  // then skips only read-only scalars.
  if (!AProperty.isWritable()) return;
  // An attribute of the element wins over a child element of the same name.
  if (ANode.hasAttribute(name)) {
    ReadValue(AObject, AProperty, ANode.attribute(name), path);
    return;
  }
  const QDomElement child = ANode.firstChildElement(name);
  // Only the first element of that name counts; a missing one leaves the value unchanged.
  if (!child.isNull()) ReadValue(AObject, AProperty, child.text(), path);
}

void TSerializationManager::Deserialize(const QDomElement& ANode, QObject* AObject) {
  // The path restarts at this element's tag, so an error in a nested object reads as
  // "Preview.Enabled" rather than as a path from the root.
  for (const QMetaProperty& property : PublishedProperties(AObject))
    ReadProperty(ANode, AObject, property, ANode.tagName());
}
