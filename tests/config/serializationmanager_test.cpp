// The serializer's rules on objects beyond the shipped sections: collections, characters,
// ignored properties and kinds that are never written.
#include "config/serializationmanager.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include "config/cipher.h"
#include "config/configcollection.h"

// A minimal collection item with one QString and one QChar property.
class TTestEntry : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER fName)
  Q_PROPERTY(QChar Mark MEMBER fMark)

 public:
  using QObject::QObject;
  QString fName;
  QChar fMark;
};

// The serializer writes and rebuilds items only through these overrides. Clear deletes every
// entry, Add creates one owned by the collection and returns it, and Count and Item give indexed
// access.
class TTestEntries : public TConfigCollection {
  Q_OBJECT

 public:
  using TConfigCollection::TConfigCollection;
  void Clear() override {
    qDeleteAll(fItems);
    fItems.clear();
  }
  QObject* Add() override {
    fItems << new TTestEntry(this);
    return fItems.last();
  }
  int Count() const override { return static_cast<int>(fItems.size()); }
  QObject* Item(int AIndex) const override { return fItems.at(AIndex); }
  QList<TTestEntry*> fItems;
};

// A holder of the collection plus a double, a qint64 and an int, Skipped, which is added to
// IgnoredProperty.
class TTestSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(TTestEntries* Entries READ Entries)
  Q_PROPERTY(double Ratio MEMBER fRatio)
  Q_PROPERTY(qint64 Big MEMBER fBig)
  Q_PROPERTY(int Skipped MEMBER fSkipped)

 public:
  using QObject::QObject;
  TTestEntries* Entries() { return &fEntries; }
  TTestEntries fEntries{this};
  double fRatio = 0.5;
  qint64 fBig = 1;
  int fSkipped = 3;
};

// In the written text each collection item becomes an Item element with its properties in
// alphabetical order. Ratio, Big and the ignored Skipped do not appear. When reading, the three
// entries already present are replaced by the file's one entry, an empty Mark reads as a null
// QChar, the Skipped attribute 9 is not applied, and Ratio keeps 0.5 although the file holds 2.5.
TEST(SerializationManager, CollectionsCharactersAndSkippedKinds) {
  const TCipher cipher(cmRLE | cmSecure);
  TSerializationManager serializer(cipher);
  serializer.IgnoredProperty << "Skipped";
  TTestSettings settings;
  for (const char* name : {"first", "second"}) {
    auto* entry = static_cast<TTestEntry*>(settings.Entries()->Add());
    entry->fName = name;
    entry->fMark = QChar(name[0]);
  }
  QDomDocument document;
  serializer.Serialize(document, document, &settings, "Settings");
  const QString text = document.toString(-1);
  EXPECT_EQ(text,
            "<Settings><Entries><Item><Mark>f</Mark><Name>first</Name></Item>"
            "<Item><Mark>s</Mark><Name>second</Name></Item></Entries></Settings>");

  TTestSettings read;
  read.Entries()->Add();
  read.Entries()->Add();
  read.Entries()->Add();
  QDomDocument parsed;
  ASSERT_TRUE(parsed.setContent(
      QStringLiteral("<Settings Skipped=\"9\"><Entries><Item><Name>only</Name><Mark></Mark></Item>"
                     "</Entries><Ratio>2.5</Ratio></Settings>")));
  serializer.Deserialize(parsed.documentElement(), &read);
  ASSERT_EQ(read.Entries()->Count(), 1);
  EXPECT_EQ(read.Entries()->fItems[0]->fName, "only");
  EXPECT_EQ(read.Entries()->fItems[0]->fMark, QChar());
  EXPECT_EQ(read.fSkipped, 3);
  EXPECT_EQ(read.fRatio, 0.5);
}

#include "serializationmanager_test.moc"
