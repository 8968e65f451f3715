// The operations on the open script collection.
#include "files/scriptcollection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/configbase.h"
#include "files/packagefile.h"
#include "files/screendefinitionfile.h"
#include "filetestsupport.h"
#include "shell/headlessuserinterface.h"

namespace {

// Each test gets a new temporary user folder, configuration and headless interface, and counters
// that the hooks update.
class ScriptCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user-specific folders are placed inside the temporary folder, so the tests write nothing
    // to the real user profile.
    fConfig.Session()->SetPaths(PIXMORA_APP_DIR, fDir.path());
    QString message;
    ASSERT_TRUE(fConfig.Session()->CreateUserFolders(message));
    // The result of reading the scripting configuration is not checked.
    fConfig.Scripting()->Read(fConfig.Session()->Path.UserSpecific.Configuration, message);
    Package_Configure(PIXMORA_APP_DIR, &fUi);
    // The hooks record what the collection asks of the shell: fRemovals counts removals of
    // user-defined elements, and fShown holds the last index shown. Every new script starts from
    // the template "#TextMode\r\n".
    fHooks.RemoveUserDefinedElements = [this] { ++fRemovals; };
    fHooks.ScriptTemplate = [] { return QStringLiteral("#TextMode\r\n"); };
    fHooks.ChangeDisplay = [this](int AIndex) { fShown = AIndex; };
  }
  QString Script(const QString& AName) const {
    return fConfig.Session()->Path.UserSpecific.Script + "/" + AName;
  }
  // Writes a collection named "c" whose scripts hold "text of <title>". It creates the parent
  // folder first, which covers names such as "sub/mine.sd".
  void WriteCollection(const QString& AFilename, const QStringList& ATitles) {
    TScreenConfig screens;
    screens.screenconfigname = "c";
    for (const QString& title : ATitles) {
      TScreenData* screen = screens.Append();
      screen->title = title;
      screen->cfg = "text of " + title;
    }
    QString message;
    QDir().mkpath(QFileInfo(AFilename).path());
    // A failed ASSERT here only leaves this helper, and the calling test goes on.
    ASSERT_TRUE(SaveScreenDefinitions(AFilename, screens, message)) << message.toStdString();
  }
  QStringList Titles(const TScriptCollection& ACollection) const {
    QStringList titles;
    for (const auto& screen : ACollection.Screens().screens) titles << screen->title;
    return titles;
  }

  QTemporaryDir fDir;
  TConfigBase fConfig;
  // Records every message it shows, and answers every question No, as the Delete test checks.
  THeadlessUserInterface fUi{nullptr, false};
  TScriptCollection::THooks fHooks;
  int fRemovals = 0;
  // -1 means no script has been shown yet.
  int fShown = -1;
};

}  // namespace

TEST_F(ScriptCollectionTest, OpenStoresTheRelativeNameAndSaveWritesThere) {
  WriteCollection(Script("sub/mine.sd"), {"A", "B"});
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(Script("sub/mine.sd"), true));
  // Inside the script folder, the stored name is relative to that folder.
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), "sub/mine.sd");
  EXPECT_TRUE(
      QFile::exists(fConfig.Session()->Path.UserSpecific.Configuration + "/config.scripting.xml"));
  // Opening removes the user-defined elements once and shows the first script.
  EXPECT_EQ(fRemovals, 1);
  EXPECT_EQ(fShown, 0);
  EXPECT_FALSE(collection.Modified());

  collection.Screens().Screen(0)->cfg = "changed";
  // Changing the text directly is enough for Modified to report it.
  EXPECT_TRUE(collection.Modified());
  QString message;
  ASSERT_TRUE(collection.Save(message)) << message.toStdString();
  EXPECT_FALSE(collection.Modified());
  // The changed text is written back as a line of its own, ending in CR LF.
  EXPECT_TRUE(ReadBytes(Script("sub/mine.sd")).contains("\r\nchanged\r\n"));

  // Outside the script folder the name stays absolute.
  const QString outside = fDir.filePath("outside/o.sd");
  WriteCollection(outside, {"O"});
  ASSERT_TRUE(collection.Open(outside, false));
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), outside);
}

TEST_F(ScriptCollectionTest, FailedOpenKeepsTheOpenCollection) {
  WriteCollection(Script("mine.sd"), {"A"});
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(Script("mine.sd"), false));
  QString message;
  // A failed open leaves the open scripts and the stored name untouched, and the message names the
  // file that is missing.
  EXPECT_FALSE(collection.Open(Script("missing.sd"), false, &message));
  EXPECT_TRUE(message.contains("missing.sd"));
  EXPECT_EQ(Titles(collection), QStringList{"A"});
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), "mine.sd");
}

TEST_F(ScriptCollectionTest, SaveAsAppendsTheExtensionOnlyWhenMissing) {
  TScriptCollection collection(fConfig, fUi, fHooks);
  collection.New();
  QString message;
  // Save fails right after New.
  EXPECT_FALSE(collection.Save(message));
  collection.Add();
  // "Test" gets ".sd" appended, and the stored name becomes relative.
  ASSERT_TRUE(collection.SaveAs(Script("Test"), message));
  EXPECT_TRUE(QFile::exists(Script("Test.sd")));
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), "Test.sd");
  // A name that already holds the extension in another case, followed by more text, is written
  // exactly as given.
  ASSERT_TRUE(collection.SaveAs(Script("Test.SD.bak"), message));
  EXPECT_TRUE(QFile::exists(Script("Test.SD.bak")));
  EXPECT_FALSE(collection.Changed());
}

TEST_F(ScriptCollectionTest, NewAddAndDelete) {
  WriteCollection(Script("mine.sd"), {"A"});
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(Script("mine.sd"), false));
  collection.New();
  // New stores "none", selects no script, marks the collection changed and removes the
  // user-defined elements a second time.
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), "none");
  EXPECT_EQ(collection.CurrentIndex(), -1);
  EXPECT_TRUE(collection.Changed());
  EXPECT_EQ(fRemovals, 2);

  collection.Add();
  collection.Add();
  collection.Add();
  // Repeated adds number the title, starting from 2.
  EXPECT_EQ(Titles(collection), (QStringList{"Untitled", "Untitled 2", "Untitled 3"}));
  EXPECT_EQ(collection.CurrentIndex(), 0);
  // A new script takes its text from the ScriptTemplate hook.
  EXPECT_EQ(collection.Screens().Screen(1)->cfg, "#TextMode\r\n");

  // Without a user the question is answered No: nothing is deleted.
  EXPECT_EQ(collection.Delete("Untitled 3"), -1);
  EXPECT_EQ(collection.Screens().Count(), 3);
  EXPECT_TRUE(fUi.Messages().last().endsWith("[No]"));
  // Once the security message is skipped, Delete asks nothing. It returns 1 after removing the
  // third of three scripts and 0 after removing the first of two.
  fConfig.Application()->SetSkipSecurityMessage(true);
  EXPECT_EQ(collection.Delete("Untitled 3"), 1);
  EXPECT_EQ(collection.Delete("Untitled"), 0);
  EXPECT_EQ(Titles(collection), QStringList{"Untitled 2"});
  EXPECT_EQ(collection.Delete("Nothing"), -1);
}

TEST_F(ScriptCollectionTest, ImportRenamesAndReports) {
  WriteCollection(Script("mine.sd"), {"Clock", "Clock1"});
  WriteCollection(Script("more.sd"), {"Clock", "Date"});
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(Script("mine.sd"), false));
  const QStringList report = collection.Import(Script("more.sd"));
  // "Clock" clashes with both Clock and Clock1, so it is imported as Clock2. Date is imported
  // unchanged. The report lists each title and any rename.
  EXPECT_EQ(report, (QStringList{"Clock -> Clock2", "Date"}));
  EXPECT_EQ(Titles(collection), (QStringList{"Clock", "Clock1", "Clock2", "Date"}));
  EXPECT_TRUE(collection.Changed());
  EXPECT_TRUE(fUi.Messages().last().contains("Clock -> Clock2"));

  WriteCollection(Script("empty.sd"), {});
  // An empty import gives an empty report and a message saying so.
  EXPECT_TRUE(collection.Import(Script("empty.sd")).isEmpty());
  EXPECT_TRUE(fUi.Messages().last().contains("nothing was imported"));
}

TEST_F(ScriptCollectionTest, ExportWritesTheSelectionOnly) {
  WriteCollection(Script("mine.sd"), {"A", "B", "C"});
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(Script("mine.sd"), false));
  // The export keeps the order asked for, skips unknown titles, returns the titles written and
  // appends ".sd".
  EXPECT_EQ(collection.Export({"C", "Gone", "A"}, Script("part")), (QStringList{"C", "A"}));
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), "mine.sd");
  TScreenConfig exported;
  ASSERT_TRUE(LoadScreenDefinitions(Script("part.sd"), exported, fDir.path()));
  // The exported file keeps the collection's name.
  EXPECT_EQ(exported.screenconfigname, "c");
  ASSERT_EQ(exported.Count(), 2);
  EXPECT_EQ(exported.Screen(0)->title, "C");
  EXPECT_EQ(exported.Screen(1)->cfg, "text of A");

  EXPECT_TRUE(collection.Export({"Gone"}, Script("none")).isEmpty());
  // When nothing matches, no file is written.
  EXPECT_FALSE(QFile::exists(Script("none.sd")));
  EXPECT_TRUE(fUi.Messages().last().contains("nothing was exported"));
}

TEST_F(ScriptCollectionTest, WindowsCollectionResolvesItsCharacterFile) {
  const QString folder = fDir.filePath("fromwindows");
  QDir().mkpath(folder + "/chars");
  QFile::copy(Fixture("collections/windows.sd"), folder + "/windows.sd");
  QFile::copy(Fixture("collections/chars/Smile.cd"), folder + "/chars/Smile.cd");
  TScriptCollection collection(fConfig, fUi, fHooks);
  ASSERT_TRUE(collection.Open(folder + "/windows.sd", false));
  const TScreenData* screen = collection.Screens().Screen(0);
  ASSERT_NE(screen, nullptr);
  // The character path is resolved against the collection's own folder, not the script folder.
  EXPECT_EQ(collection.CharacterFilename(*screen), folder + "/chars/Smile.cd");
  EXPECT_TRUE(QFile::exists(collection.CharacterFilename(*screen)));
  // A script without a character file gives an empty name.
  EXPECT_EQ(collection.CharacterFilename(*collection.Screens().Screen(1)), "");
}

TEST_F(ScriptCollectionTest, StartUpFallsBackToDefaultCollection) {
  WriteCollection(Script("default.sd"), {"Welcome"});
  fConfig.Scripting()->SetScriptCollection("gone.sd");
  TScriptCollection collection(fConfig, fUi, fHooks);
  // When the stored collection is missing, default.sd from the script folder is loaded. Its name
  // is stored as an absolute path, not a relative one as Open stores it.
  collection.LoadAtStartUp();
  EXPECT_EQ(Titles(collection), QStringList{"Welcome"});
  EXPECT_EQ(fConfig.Scripting()->ScriptCollection(), Script("default.sd"));
}
