// Reading and writing script collection files (".sd").
#include "files/screendefinitionfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filetestsupport.h"

namespace {

// Loads the given lines (joined with CR LF) as a collection.
TScreenConfig LoadText(const QByteArray& AText, QStringList* AWarnings = nullptr) {
  // The temporary folder is removed when this function returns, but the collection has been read
  // into memory by then, so the returned data no longer needs the file.
  QTemporaryDir dir;
  WriteBytes(dir.filePath("c.sd"), AText);
  TScreenConfig screens;
  QString message;
  // The temporary folder is also given as the script folder. EXPECT is used rather than ASSERT
  // because gtest's ASSERT macros only work in functions that return void.
  EXPECT_TRUE(LoadScreenDefinitions(dir.filePath("c.sd"), screens, dir.path(), &message, AWarnings))
      << message.toStdString();
  return screens;
}

}  // namespace

TEST(ScreenDefinitionFile, SavedCollectionLoadsIdentical) {
  QTemporaryDir dir;
  TScreenConfig screens;
  screens.screenconfigname = "My screens";
  // The three scripts cover text ending in CR LF, so the last line read is empty; a script with no
  // text and no character file; and a non-ASCII title with a nested character path, indentation, a
  // tab and no final line break.
  const struct {
    const char* title;
    const char* chars;
    QString cfg;
  } scripts[] = {
      {"Clock", "clock.cd", "#TextMode\r\n%Time.Get()\r\n"},  // last line empty
      {"Empty", "", ""},
      {"Ünïcödé °", "sub/chars.cd", "#GfxMode\r\n  indented\t tab\r\nlast"},
  };
  for (const auto& s : scripts) {
    TScreenData* screen = screens.Append();
    screen->title = QString::fromUtf8(s.title);
    screen->speccharfile = s.chars;
    screen->cfg = s.cfg;
  }
  QString message;
  ASSERT_TRUE(SaveScreenDefinitions(dir.filePath("saved.sd"), screens, message));
  const QByteArray bytes = ReadBytes(dir.filePath("saved.sd"));
  // The saved form starts with the "ID=" name line, then each script as a "//ScreenDef" marker
  // followed by its Title= and SpecCharFile= lines.
  EXPECT_TRUE(
      bytes.startsWith("ID=My screens\r\n//ScreenDef\r\nTitle=Clock\r\nSpecCharFile=clock.cd\r\n"));
  // A doubled LF would mean a line break was written without its CR.
  EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends in CR LF";

  TScreenConfig loaded;
  ASSERT_TRUE(LoadScreenDefinitions(dir.filePath("saved.sd"), loaded, dir.path(), &message));
  EXPECT_EQ(loaded.screenconfigname, "My screens");
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.Screen(i)->title, QString::fromUtf8(scripts[i].title));
    EXPECT_EQ(loaded.Screen(i)->speccharfile, scripts[i].chars);
    EXPECT_EQ(loaded.Screen(i)->cfg, scripts[i].cfg) << i;
    // Loading also records the text as its unchanged state, so both fields hold the same text.
    EXPECT_EQ(loaded.Screen(i)->cfg_before_userchange, scripts[i].cfg);
  }
  // Saving the loaded collection gives the same bytes.
  ASSERT_TRUE(SaveScreenDefinitions(dir.filePath("again.sd"), loaded, message));
  // Equal bytes after a second save show that loading and saving undo each other for these inputs,
  // including the third script's missing final line break.
  EXPECT_EQ(ReadBytes(dir.filePath("again.sd")), bytes);
}

TEST(ScreenDefinitionFile, ToleratesOldQuirks) {
  // Any line containing "ID" before a script names the collection.
  TScreenConfig screens =
      LoadText("VALID=1\r\n//ScreenDef\r\nTitle=A\r\nSpecCharFile=\r\nx\r\n//EndDef\r\n");
  // "VALID=1" contains "ID", so the text after "=" becomes the name.
  EXPECT_EQ(screens.screenconfigname, "1");
  // With no "=" in the line, the whole line becomes the name.
  screens = LoadText("just an ID\n");
  EXPECT_EQ(screens.screenconfigname, "just an ID");
  EXPECT_EQ(screens.Count(), 0);

  // The title is read from the 7th character, whatever stands before it.
  screens = LoadText(
      "ID=x\n//ScreenDef\nName=Clock\nSpecCharFile=\n//EndDef\n//ScreenDef\nT\nSpecCharFile=\n//"
      "EndDef\n");
  ASSERT_EQ(screens.Count(), 2);
  EXPECT_EQ(screens.Screen(0)->title, "lock");
  EXPECT_EQ(screens.Screen(1)->title, "");
  EXPECT_EQ(screens.Screen(0)->cfg, "");

  // LF, CR LF, a lone CR inside a line, and Ctrl-Z ending the file.
  screens =
      LoadText("ID=x\n//ScreenDef\r\nTitle=A\nSpecCharFile=\na\rb\n\n//EndDef\n\x1a//ScreenDef\n");
  ASSERT_EQ(screens.Count(), 1);
  EXPECT_EQ(screens.Screen(0)->cfg, "a\rb\r\n");
}

TEST(ScreenDefinitionFile, MissingEndDefKeepsAllButTheLastLineAndWarns) {
  TScreenConfig screens;
  QString message;
  QStringList warnings;
  const QString filename = Fixture("collections/missing-enddef.sd");
  const QByteArray before = ReadBytes(filename);
  ASSERT_TRUE(LoadScreenDefinitions(filename, screens, "/nonexistent", &message, &warnings));
  ASSERT_EQ(screens.Count(), 2);
  EXPECT_EQ(screens.Screen(0)->cfg, "line 1");
  EXPECT_EQ(screens.Screen(1)->cfg, "line A\r\nline B");
  // The single warning names the file, the script "Second" and the dropped last line "line C".
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("missing-enddef.sd")) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[0].contains("Second"));
  EXPECT_TRUE(warnings[0].contains("line C"));
  // Loading never rewrites the file, even when it warns.
  EXPECT_EQ(ReadBytes(filename), before);
}

TEST(ScreenDefinitionFile, WindowsCollectionLoads) {
  TScreenConfig screens;
  QString message;
  ASSERT_TRUE(
      LoadScreenDefinitions(Fixture("collections/windows.sd"), screens, "/nonexistent", &message));
  EXPECT_EQ(screens.screenconfigname, "Windows collection");
  ASSERT_EQ(screens.Count(), 2);
  EXPECT_EQ(screens.Screen(0)->title, QString::fromUtf8("Café €"));
  EXPECT_EQ(screens.Screen(0)->speccharfile, "chars/Smile.cd");
  EXPECT_EQ(screens.Screen(0)->cfg, QString::fromUtf8("#TextMode\r\nTemperature 21°C"));
  EXPECT_EQ(screens.Screen(1)->title, "Plain");
}

TEST(ScreenDefinitionFile, MissingOrUnreadableFileGivesEmptyCollection) {
  QTemporaryDir dir;
  TScreenConfig screens;
  screens.Append()->title = "old";
  screens.screenconfigname = "old";
  QString message;
  // A failed load still clears the old contents, so both the count and the name are reset.
  EXPECT_FALSE(LoadScreenDefinitions(dir.filePath("none.sd"), screens, dir.path(), &message));
  EXPECT_EQ(screens.Count(), 0);
  EXPECT_EQ(screens.screenconfigname, "");
  EXPECT_TRUE(message.contains("none.sd"));

  // A relative name is looked up below the script folder first.
  WriteBytes(dir.filePath("sub/rel.sd"), "ID=rel\r\n");
  // The relative name resolves below the given script folder.
  EXPECT_TRUE(LoadScreenDefinitions("sub/rel.sd", screens, dir.path(), &message));
  EXPECT_EQ(screens.screenconfigname, "rel");

  // A folder where the file should be cannot be read.
  QDir().mkpath(dir.filePath("folder.sd"));
  // Opening succeeds on a folder path, so reading must fail and set a message.
  EXPECT_FALSE(LoadScreenDefinitions(dir.filePath("folder.sd"), screens, dir.path(), &message));
  EXPECT_FALSE(message.isEmpty());
}
