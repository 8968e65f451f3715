// Reading and writing the section files: round trips, bad files, permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <functional>

#include "config/configbase.h"
#include "platform/xmllimits.h"

namespace {

// Creates or truncates the file. A failed ASSERT here only returns from this helper, so the
// calling test goes on.
void WriteFile(const QString& AFilename, const QByteArray& AText) {
  QFile file(AFilename);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AText);
}

// Lets tests prove that a file on disk was left byte for byte as it was.
QByteArray ReadAll(const QString& AFilename) {
  QFile file(AFilename);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Visits every stored property of an object and of its nested objects.
void ForEachSetting(
    QObject* AObject, const QString& APath,
    const std::function<void(QObject*, const QMetaProperty&, const QString&)>& AVisit) {
  const QMetaObject* meta = AObject->metaObject();
  // Starting at QObject's own property count skips the properties every QObject has, such as
  // objectName.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QString path = APath + "." + property.name();
    // A property holding a QObject pointer is a nested group, which is walked recursively with its
    // name added to the path. The top call passes "", so a nested setting's path looks like
    // ".Preview.Zoom".
    if (property.metaType().flags() & QMetaType::PointerToQObject) {
      ForEachSetting(property.read(AObject).value<QObject*>(), path, AVisit);
    } else if (QLatin1String(property.name()) != QLatin1String("Notify")) {
      AVisit(AObject, property, path);
    }
  }
}

// A value that differs from every default: the n-th setting gets a value derived from n.
void SetDistinctValues(QObject* AObject) {
  // n counts settings in visiting order, so every setting gets its own value. Booleans are
  // flipped, other values of numeric type get 100+n (the third setting gets 103), and strings,
  // including TConfigEncodedString, get a text with XML special characters, non-ASCII letters and
  // the number n.
  int n = 0;
  ForEachSetting(AObject, "", [&](QObject* AOwner, const QMetaProperty& AProperty, const QString&) {
    ++n;
    QVariant value;
    if (AProperty.metaType().id() == QMetaType::Bool) {
      value = !AProperty.read(AOwner).toBool();
    } else if (AProperty.isEnumType()) {
      // Flag sets get 0x5, which sets two separate bits; plain enumerations get the member whose
      // value is 2.
      value = AProperty.enumerator().isFlag() ? 0x5 : 2;
    } else if (AProperty.metaType().id() == QMetaType::QString ||
               QLatin1String(AProperty.metaType().name()) ==
                   QLatin1String("TConfigEncodedString")) {
      value = QStringLiteral("välue <%1> & \"ünïcode\" €").arg(n);
    } else {
      value = 100 + n;
    }
    // The write must be accepted, otherwise the round trip below would compare untouched defaults.
    ASSERT_TRUE(AProperty.write(AOwner, value)) << AProperty.name();
  });
}

// Produces one "path=value" line per setting, in the same order as ForEachSetting visits them. A
// value that converts to a number but not to a string is printed as a number; every other value
// uses toString.
QStringList SettingValues(QObject* AObject) {
  QStringList values;
  ForEachSetting(AObject, "",
                 [&](QObject* AOwner, const QMetaProperty& AProperty, const QString& APath) {
                   const QVariant value = AProperty.read(AOwner);
                   values << APath + "=" +
                                 (value.canConvert<qlonglong>() && !value.canConvert<QString>()
                                      ? QString::number(value.toLongLong())
                                      : value.toString());
                 });
  return values;
}

}  // namespace

// The first pass reads from the empty folder, which reports "not found" but still binds the
// folder. It then sets distinct values and writes, and a successful Write clears Changed. The
// second pass uses a fresh config, which must read every file with no message and stay unchanged.
// The last check compares against a default config's values, so the test cannot pass by matching
// defaults with defaults.
TEST(ConfigStore, EverySectionRoundTrips) {
  QTemporaryDir dir;
  TConfigBase written;
  QString message;
  for (const auto& section : written.ManagerList()) {
    section->Read(dir.path(), message);
    EXPECT_EQ(message, "File " + section->FilenameIn(dir.path()) + " not found");
    SetDistinctValues(section.get());
    ASSERT_TRUE(section->Write(message)) << message.toStdString();
    EXPECT_FALSE(section->Changed());
  }
  TConfigBase read;
  for (int i = 0; i < read.ManagerList().Count(); ++i) {
    TConfigManager* section = read.ManagerList().Items(i);
    ASSERT_TRUE(section->Read(dir.path(), message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(section->Changed());
    const QStringList expected = SettingValues(written.ManagerList().Items(i));
    EXPECT_EQ(SettingValues(section).join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_NE(SettingValues(TConfigBase().ManagerList().Items(i)), expected);
  }
}

// An encoded password must never appear as plain text. A file holding encoded texts gets no group
// or other permission bits, and its owner can still read it.
TEST(ConfigStore, EncodedTextsAreScrambledAndPrivate) {
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  config.FTP()->Read(dir.path(), message);
  config.FTP()->SetPassword(QStringLiteral("s3cret"));
  ASSERT_TRUE(config.FTP()->Write(message));
  const QString filename = dir.filePath("config.ftp.xml");
  const QByteArray text = ReadAll(filename);
  EXPECT_FALSE(text.contains("s3cret"));
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(filename) & others, QFile::Permissions());
  EXPECT_TRUE(QFile::permissions(filename) & QFile::ReadOwner);

  // The empty user name is written as the encoded empty text and reads back empty.
  const int start = text.indexOf("<User>") + 6;
  // start is just past the 6 characters of "<User>". The empty user name still produces non-empty
  // encoded text whose length is a multiple of 3, and that text decodes back to an empty QString.
  const QByteArray user = text.mid(start, text.indexOf("</User>") - start);
  EXPECT_FALSE(user.isEmpty());
  EXPECT_EQ(user.size() % 3, 0);
  TConfigBase read;
  ASSERT_TRUE(read.FTP()->Read(dir.path(), message));
  EXPECT_EQ(read.FTP()->User(), QString());
  EXPECT_EQ(read.FTP()->Password(), "s3cret");

  // Sections without secrets keep the ordinary permissions.
  config.Logging()->Read(dir.path(), message);
  // The Logging section holds no encoded text, so its file keeps group read permission.
  ASSERT_TRUE(config.Logging()->Write(message));
  EXPECT_TRUE(QFile::permissions(dir.filePath("config.logging.xml")) & QFile::ReadGroup);
}

// The root carries Enabled="True" as an attribute and False as a child element. Enabled comes out
// true, so the attribute's value is the one kept.
TEST(ConfigStore, AttributeWinsOverElement) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("config.logging.xml"),
            "<?xml version=\"1.0\"?><Logging Enabled=\"True\"><Enabled>False</Enabled></Logging>");
  TConfigBase config;
  QString message;
  ASSERT_TRUE(config.Logging()->Read(dir.path(), message));
  EXPECT_TRUE(config.Logging()->Enabled());
}

TEST(ConfigStore, BadValues) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("config.window.xml");
  TConfigBase config;
  QString message;

  // A number that is no number reads as 0 without an error.
  WriteFile(filename, "<Window><Main><X>abc</X><Y>7</Y></Main></Window>");
  // A value that is not a number is read as 0 and Read still succeeds, so Y is read as 7.
  ASSERT_TRUE(config.Window()->Read(dir.path(), message));
  EXPECT_EQ(config.Window()->Main()->X(), 0);
  EXPECT_EQ(config.Window()->Main()->Y(), 7);

  // A Boolean that is not True or False ends the read; what came before it stays.
  WriteFile(filename,
            "<Window><Help><X>4</X></Help><Main><MinimizedOnStartUp>yes</MinimizedOnStartUp>"
            "</Main><Preview><Zoom>5</Zoom></Preview></Window>");
  // Read returns false, and its message quotes the bad text, the element name and the file path.
  // Help X is read as 4 because it comes before the bad element, Preview Zoom comes after it and
  // stays at 1, and Filename() still names the file.
  EXPECT_FALSE(config.Window()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains("yes")) << message.toStdString();
  EXPECT_TRUE(message.contains("MinimizedOnStartUp")) << message.toStdString();
  EXPECT_TRUE(message.contains(filename));
  EXPECT_EQ(config.Window()->Help()->X(), 4);
  EXPECT_EQ(config.Window()->Preview()->Zoom(), 1);
  EXPECT_EQ(config.Window()->Filename(), filename);

  // An unknown enumeration member or set member is an error too.
  WriteFile(dir.filePath("config.device.xml"),
            "<Device><BacklightControlState>dcsBlinking</BacklightControlState></Device>");
  // A member name unknown to the enumeration fails the read, and the message quotes it.
  EXPECT_FALSE(config.Device()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains("dcsBlinking"));
  WriteFile(dir.filePath("config.syntaxhighlighting.xml"),
            "<SyntaxHighlighting><Font><Style>fsBold,fsHuge</Style></Font></SyntaxHighlighting>");
  // A set fails as a whole when one of its members is unknown, even though fsBold is valid.
  EXPECT_FALSE(config.SyntaxHighlighting()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains("fsHuge"));
}

// The file is cut inside a closing tag. Read fails with the path and a line number, and
// ScriptIndex keeps its default of 0 although 4 appears before the cut, so nothing from a file
// that fails to parse is applied. The file is not rewritten.
TEST(ConfigStore, TruncatedFileKeepsDefaultsAndTheFile) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("config.scripting.xml");
  const QByteArray truncated = "<?xml version=\"1.0\"?>\n<Scripting>\n  <ScriptIndex>4</Scri";
  WriteFile(filename, truncated);
  TConfigBase config;
  QString message;
  EXPECT_FALSE(config.Scripting()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains(filename));
  EXPECT_TRUE(message.contains("line")) << message.toStdString();
  EXPECT_EQ(config.Scripting()->ScriptIndex(), 0);
  EXPECT_EQ(ReadAll(filename), truncated);
}

// 100000 nested elements are far deeper than any section's own structure. Read refuses the file
// with a "nested deeper" message instead of walking them.
TEST(ConfigStore, DeeplyNestedFileIsUnreadableAtOnce) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("config.scripting.xml");
  const int depth = 100000;
  QByteArray nested = "<?xml version=\"1.0\"?>\n<Scripting>";
  for (int i = 0; i < depth; ++i) nested += "<a>";
  for (int i = 0; i < depth; ++i) nested += "</a>";
  nested += "</Scripting>\n";
  WriteFile(filename, nested);
  TConfigBase config;
  QString message;
  EXPECT_FALSE(config.Scripting()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains(filename));
  EXPECT_TRUE(message.contains("nested deeper")) << message.toStdString();
  EXPECT_EQ(ReadAll(filename), nested);  // the file stays for the user to see
}

// A folder with the file's name gives an open failure, not "not found". The message names the
// path, and Enabled stays at its default of false.
TEST(ConfigStore, FileThatCannotBeOpenedIsReported) {
  QTemporaryDir dir;
  // A folder stands where the file should be.
  QDir().mkpath(dir.filePath("config.logging.xml"));
  TConfigBase config;
  QString message;
  EXPECT_FALSE(config.Logging()->Read(dir.path(), message));
  EXPECT_TRUE(message.contains(dir.filePath("config.logging.xml"))) << message.toStdString();
  EXPECT_FALSE(config.Logging()->Enabled());
}

// Each case puts something other than a regular file of allowed size at the FTP file's path. Read
// must fail, and its message must start with the path and give the reason. The size case grows a
// file to one byte past MaxXmlFileSize without writing its content.
TEST(ConfigStore, OnlyRegularFilesOfBoundedSizeAreRead) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("config.ftp.xml");
  const struct {
    const char* What;
    std::function<bool()> Make;
    const char* Said;
  } cases[] = {
      // A FIFO nobody writes to would block the start-up for ever.
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(filename).constData(), 0600) == 0; },
       "not a regular file"},
      // A link to an endless device would be read until memory runs out.
      {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", filename); },
       "not a regular file"},
      {"a file past the limit",
       [&] {
         QFile file(filename);
         return file.open(QIODevice::WriteOnly) &&
                file.resize(pixmora::platform::MaxXmlFileSize + 1);
       },
       "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Removes the previous case's FIFO, link or file, so the next Make can create its own kind of
    // entry at the same path.
    QFile::remove(filename);
    ASSERT_TRUE(c.Make());
    TConfigBase config;
    QString message;
    EXPECT_FALSE(config.FTP()->Read(dir.path(), message));
    EXPECT_TRUE(message.startsWith(filename)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.Said)) << message.toStdString();
  }
}

TEST(ConfigStore, UnreadableAndUnwritableFiles) {
  // File mode bits do not stop root, so these checks would not fail for it.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  config.Logging()->Read(dir.path(), message);
  config.Logging()->SetEnabled(true);
  ASSERT_TRUE(config.Logging()->Write(message));
  const QString filename = dir.filePath("config.logging.xml");
  const QByteArray before = ReadAll(filename);

  // A write-only file cannot be read. Read fails, and Enabled comes back false although true was
  // set and written before, so a read that fails leaves the defaults in place.
  QFile::setPermissions(filename, QFile::WriteOwner);
  EXPECT_FALSE(config.Logging()->Read(dir.path(), message));
  EXPECT_FALSE(config.Logging()->Enabled());
  EXPECT_TRUE(message.contains(filename));
  // Restores read access so the final comparison can read the file.
  QFile::setPermissions(filename, QFile::ReadOwner | QFile::WriteOwner);

  // A folder that cannot take the new file: the write fails, the old file stays whole.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  config.Logging()->SetEnabled(false);
  // The folder has no write permission, so Write cannot place the file there; it returns false
  // with a message.
  EXPECT_FALSE(config.Logging()->Write(message));
  EXPECT_FALSE(message.isEmpty());
  // Restores write access so the folder can be cleaned up; the old file must still hold exactly
  // its earlier bytes.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadAll(filename), before);
}

// A plain file stands at the folder's path, so Write fails and its message names that path. The
// new value stays in memory and Changed stays true, so a later Write can try again, and the
// blocking file is left untouched.
TEST(ConfigStore, FailedWriteKeepsValuesAndReportsTheFolder) {
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  // A file stands where the configuration folder should be.
  WriteFile(dir.filePath("config"), "not a folder");
  config.Logging()->Read(dir.filePath("config"), message);
  config.Logging()->SetEnabled(true);
  EXPECT_FALSE(config.Logging()->Write(message));
  EXPECT_TRUE(message.contains(dir.filePath("config"))) << message.toStdString();
  EXPECT_TRUE(config.Logging()->Enabled());
  EXPECT_TRUE(config.Logging()->Changed());
  EXPECT_EQ(ReadAll(dir.filePath("config")), "not a folder");
}

TEST(ConfigStore, WriteCreatesMissingFolders) {
  QTemporaryDir dir;
  TConfigBase config;
  QString message;
  // The folders a and b do not exist yet, and the path has a doubled slash. Write creates every
  // missing folder, and the doubled slash collapses into a single one in the file's path.
  const QString folder = dir.path() + "/a//b/config";
  config.Logging()->Read(folder, message);
  ASSERT_TRUE(config.Logging()->Write(message)) << message.toStdString();
  EXPECT_TRUE(QFile::exists(dir.path() + "/a/b/config/config.logging.xml"));
}
