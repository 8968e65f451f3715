#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QMetaProperty>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QObject;
class TCipher;

// An error while turning a file's elements back into settings. Its message names the
// element and what was wrong; the section's read reports it as it stands.
class TSerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the published properties of an object to XML elements and reads them back.
// Properties are visited in alphabetical order of their names; names in
// IgnoredProperty are skipped, and texts whose type name is in EncodedType pass
// through the cipher. Nested objects become nested elements.
class TSerializationManager {
 public:
  explicit TSerializationManager(const TCipher& ACipher) : fCipher(ACipher) {}

  QStringList EncodedType;
  QStringList IgnoredProperty;

  void Serialize(QDomDocument& ADocument, QDomNode& AParentNode, const QObject* AObject,
                 const QString& AObjectName);
  // Throws TSerializationError for a value that does not fit its property.
  void Deserialize(const QDomElement& ANode, QObject* AObject);

  // True when the last Serialize wrote at least one encoded text.
  bool WroteEncoded() const { return fWroteEncoded; }

 private:
  std::vector<QMetaProperty> PublishedProperties(const QObject* AObject) const;
  bool IsEncoded(const QMetaProperty& AProperty) const;
  QString ValueText(const QObject* AObject, const QMetaProperty& AProperty);
  void WriteProperty(QDomDocument& ADocument, QDomElement& AElement, const QObject* AObject,
                     const QMetaProperty& AProperty);
  void ReadProperty(const QDomElement& ANode, QObject* AObject, const QMetaProperty& AProperty,
                    const QString& APath);
  void ReadValue(QObject* AObject, const QMetaProperty& AProperty, const QString& AText,
                 const QString& APath);

  const TCipher& fCipher;
  bool fWroteEncoded = false;
};
