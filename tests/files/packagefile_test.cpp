// The package file of interface texts.
#include "files/packagefile.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "files/languagelist.h"
#include "filetestsupport.h"
#include "shell/headlessuserinterface.h"

TEST(PackageFile, LookupRules) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("package.dat");
  WriteBytes(
      filename,
      "//English\r\nMessage_OK=OK\r\nMessage_Eq=a=b\r\nNoEquals\r\n//End\r\n"
      "//Hints\r\nHint_A=hint\r\n//End\r\n//German\r\nMessage_OK=Gut\r\nLast=on the last line");
  THeadlessUserInterface ui(nullptr, false);
  TPackageFile package(filename, &ui);
  EXPECT_EQ(package.GetParameter("English", "Message_OK"), "OK");
  EXPECT_EQ(package.GetParameter("English", "Message_Eq"), "a=b");
  EXPECT_EQ(package.GetParameter("Hints", "Hint_A"), "hint");
  EXPECT_EQ(package.GetParameter("German", "Message_OK"), "Gut");
  EXPECT_TRUE(ui.Messages().isEmpty());

  struct Case {
    const char* section;
    const char* key;
  };
  // Missing key, key of another section (the section ends at //End), missing section,
  // and a key on the very last line of the file.
  for (const Case& c : {Case{"English", "Message_None"}, Case{"English", "Hint_A"},
                        Case{"French", "Message_OK"}, Case{"German", "Last"}}) {
    EXPECT_EQ(package.GetParameter(c.section, c.key), "") << c.key;
    ASSERT_FALSE(ui.Messages().isEmpty());
    EXPECT_EQ(ui.Messages().last(),
              QString("Pixmora Error: Definition \"%1\" is corrupt. Cannot find %2.")
                  .arg(c.section, c.key));
  }

  // A missing file reports every key as missing.
  TPackageFile missing(dir.filePath("none.dat"), &ui);
  EXPECT_EQ(missing.GetParameter("English", "Message_OK"), "");
}

TEST(PackageFile, ShippedPackageHasEveryKeyTheProgramUses) {
  TPackageFile package(QStringLiteral(PIXMORA_APP_DIR) + "/data/package.dat", nullptr);
  // Key literals in the program's sources, by the prefixes of the interface texts.
  static const QRegularExpression keyPattern(QStringLiteral(
      "\"((?:Message|StatusLog|Splash|Tray|Hint|Common|Dialog|LCDScreens|SaveDef|ToggleButton)_"
      "[A-Za-z0-9_]+)\""));
  const QString root = Fixture("../..");
  QSet<QString> keys;
  for (const QString& folder : {root + "/src", root + "/app"}) {
    QDirIterator it(folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString text = QString::fromUtf8(ReadBytes(it.next()));
      for (auto match = keyPattern.globalMatch(text); match.hasNext();)
        keys.insert(match.next().captured(1));
    }
  }
  // The texts the status log loads by field name and the script-error texts.
  for (const char* field :
       {"SuspendingMachine", "ResumingMachine", "ProcessingFunctionCall", "StartingApp",
        "StartingAppEnd", "ClosingApp", "NoPDHDetected", "NoPortDriverDetected",
        "NoWinAmpPluginDetected", "MessageFromTCPReceived", "MessageFromWindowMessageReceived",
        "StartedFTPUpload", "EndedFTPUplod", "AbortedFTPUplod_NotFound",
        "AbortedFTPUplod_ErrorInConfig", "ScreenSaverHookInstalled", "ScreenSaverHookNotInstalled",
        "BindingScriptElementFailed", "FileMonitoringDisabled"})
    keys.insert(QStringLiteral("StatusLog_") + field);
  EXPECT_GT(keys.size(), 20);
  for (const QString& key : keys) {
    const QString section = key.startsWith("Hint_") ? "Hints" : "English";
    QString value;
    EXPECT_TRUE(package.Find(section, key, value)) << key.toStdString();
    EXPECT_FALSE(value.isEmpty()) << key.toStdString();
  }
  QString value;
  ASSERT_TRUE(package.Find("English", "Message_SE_RegisterScriptElementFailed", value));
  EXPECT_TRUE(value.contains('%'));
}

TEST(LanguageList, ShippedListNamesEnglish) {
  QString message;
  const auto languages =
      ReadLanguageList(QStringLiteral(PIXMORA_APP_DIR) + "/data/localization.xml", &message);
  ASSERT_EQ(languages.size(), 1u) << message.toStdString();
  EXPECT_EQ(languages[0].Name, "English");
  EXPECT_EQ(languages[0].Abbreviation, "EN");
  EXPECT_TRUE(ReadLanguageList("/nonexistent/localization.xml", &message).empty());
  EXPECT_FALSE(message.isEmpty());
}

// A list nested past the XML depth limit is refused before the tree is built,
// with the file and the place in the message.
TEST(LanguageList, DeeplyNestedListIsRefused) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("localization.xml");
  QByteArray deep = "<Languages><Language Name=\"English\" Abbreviation=\"EN\"/>";
  for (int i = 0; i < 200; ++i) deep += "<x>";
  for (int i = 0; i < 200; ++i) deep += "</x>";
  deep += "</Languages>";
  WriteBytes(filename, deep);
  QString message;
  EXPECT_TRUE(ReadLanguageList(filename, &message).empty());
  EXPECT_TRUE(message.startsWith(filename)) << message.toStdString();
  EXPECT_TRUE(message.contains("nested deeper")) << message.toStdString();
}
