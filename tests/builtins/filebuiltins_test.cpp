/*
 * Tests the file built-ins (%File.Read, %File.Write, %File.List, %File.Folders) and
 * %System.ExpandEnv against real files in a fresh temporary folder for each test. Each test writes
 * its files with Write, evaluates script text through the fixture's Eval and then checks the
 * returned text, the bytes on disk, the engine's file cache or the interpreter's error list.
 * Passing true as Eval's second argument makes problems such as a missing file show up in
 * ScriptErrorList. The unistd header supplies geteuid for the permission test.
 */
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/scriptfixture.h"
#include "../support/smallfilesystem.h"
#include "engine/framecycle.h"
#include "files/filecache.h"

namespace {

// Creates or truncates the file. A failed open records a fatal failure but only returns from this
// helper, so the calling test goes on.
void Write(const QString& AFilename, const QByteArray& ABytes) {
  QFile file(AFilename);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ABytes);
}

// Gives "<missing>" for a file that cannot be opened, so a test can tell a missing file from an
// emptied one.
QByteArray Read(const QString& AFilename) {
  QFile file(AFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each test gets its own QTemporaryDir, which is removed with the fixture.
class FileBuiltins : public ScriptFixture {
 protected:
  QString Path(const QString& AName) const { return fDir.filePath(AName); }
  // The single quotes make the full path reach the built-in as one string argument.
  QString Quoted(const QString& AName) const { return QLatin1Char('\'') + Path(AName) + "'"; }
  QTemporaryDir fDir;
};

TEST_F(FileBuiltins, ReadFileLinesSizeAndIndexesPastTheEnd) {
  Write(Path("three.txt"), "one\r\ntwo\r\nthree\r\n");
  const QString name = Quoted("three.txt");
  // Line indexes start at 0, so 1 is the second line; the CRLF breaks are not part of the text.
  EXPECT_EQ(Eval("%File.Read(" + name + ", 1)"), "two");
  EXPECT_EQ(Eval("%File.Read(" + name + ", 0)"), "one");
  EXPECT_EQ(Eval("%File.Read(" + name + ", 7)"), "three");   // past the end: the last line
  EXPECT_EQ(Eval("%File.Read(" + name + ", -5)"), "three");  // negative: the last line
  EXPECT_EQ(Eval("%File.Read(" + name + ", x)"), "three");   // unreadable: -1
  // FileSize counts lines: the CRLF after "three" does not start a fourth, empty one.
  EXPECT_EQ(Eval("%File.Read(" + name + ", FileSize)"), "3");
  EXPECT_EQ(fEngine.FileCache().Count(), 1);  // one item for all those reads

  Write(Path("empty.txt"), "");
  // An existing empty file reads as "" with size 0, while a missing file gives size -1.
  EXPECT_EQ(Eval("%File.Read(" + Quoted("empty.txt") + ", 0)"), "");
  EXPECT_EQ(Eval("%File.Read(" + Quoted("empty.txt") + ", FileSize)"), "0");
}

TEST_F(FileBuiltins, MissingFileIsEmptyAndReportedInTheCheck) {
  const QString name = Quoted("none.txt");
  EXPECT_EQ(Eval("%File.Read(" + name + ", 0)"), "");
  // A missing file gives empty text and size -1, which is how a script tells it from an empty
  // file.
  EXPECT_EQ(Eval("%File.Read(" + name + ", FileSize)"), "-1");
  fEngine.Interpreter().ScriptErrorList.clear();
  // Only the checking evaluation adds the error, and it adds exactly one entry.
  Eval("%File.Read(" + name + ", 0)", true);
  ASSERT_EQ(fEngine.Interpreter().ScriptErrorList.size(), 1);
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.first().contains(
      "File not found (" + Path("none.txt") + " -> " + Path("none.txt") + ")"))
      << fEngine.Interpreter().ScriptErrorList.first().toStdString();

  // It appears later: the next read finds it.
  Write(Path("none.txt"), "late\n");
  // The earlier failed reads left nothing cached that hides the new file.
  EXPECT_EQ(Eval("%File.Read(" + name + ", 0)"), "late");
}

TEST_F(FileBuiltins, EncodingAndLineBreakArguments) {
  // A byte-order mark decides; without one the script's encoding counts.
  Write(Path("bom.txt"),
        "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
        "e\n");
  EXPECT_EQ(Eval("%File.Read(" + Quoted("bom.txt") + ", 0, Unicode)"), u"Grüße");
  Write(Path("le.txt"), QByteArray("a\0b\0", 4));
  // There is no byte-order mark here: two bytes per character with zero high bytes read as "ab".
  // The encoding name also matches in lower case.
  EXPECT_EQ(Eval("%File.Read(" + Quoted("le.txt") + ", 0, unicode)"), "ab");
  Write(Path("bars.txt"), "a|b|");
  // With '|' as the separator, "a|b|" has two lines: the trailing separator adds no empty line.
  EXPECT_EQ(Eval("%File.Read(" + Quoted("bars.txt") + ", FileSize, ANSI, '|')"), "2");
  EXPECT_EQ(Eval("%File.Read(" + Quoted("bars.txt") + ", 1, ANSI, '|')"), "b");
}

TEST_F(FileBuiltins, RelativeNamesAreFoundBesideTheCollection) {
  QDir(fDir.path()).mkpath("collection/texts");
  Write(Path("collection/texts/news.txt"), "beside\n");
  // Once the collection folder is set, relative names are looked up from it.
  fEngine.SetScreens(nullptr, Path("collection"));
  EXPECT_EQ(Eval("%File.Read('texts/news.txt', 0)"), "beside");
  // A backslash separator finds the same file.
  EXPECT_EQ(Eval("%File.Read('texts\\news.txt', 0)"), "beside");  // written on Windows
}

TEST_F(FileBuiltins, ScreenChangeEmptiesTheCache) {
  Write(Path("a.txt"), "a\n");
  Eval("%File.Read(" + Quoted("a.txt") + ", 0)");
  EXPECT_EQ(fEngine.FileCache().Count(), 1);
  // A display change empties the cache, so later reads load files anew.
  fEngine.FrameCycle().Init_ChangeDisplay();
  EXPECT_EQ(fEngine.FileCache().Count(), 0);
}

TEST_F(FileBuiltins, WriteFileReplacesOrAppendsAndReportsInTheVariable) {
  // v receives the result code: 0 for success, 1 for failure.
  DefineVariable("v", "x");
  Eval("%List.Def(L)%List.Add(L, first)%List.Add(L, 'zweite Zeile ü')");
  // Append argument 0 replaces the file. Each list item is written with CRLF, and non-ASCII text
  // is written as UTF-8.
  EXPECT_EQ(Eval("%File.Write(" + Quoted("out.txt") + ", 0, L, v)%v()"), "0");
  EXPECT_EQ(Read(Path("out.txt")), "first\r\nzweite Zeile \xC3\xBC\r\n");
  EXPECT_EQ(Eval("%File.Write(" + Quoted("out.txt") + ", 1, L, v)%v()"), "0");
  EXPECT_EQ(Read(Path("out.txt")).count("first"), 2);
  EXPECT_EQ(Eval("%File.Write(" + Quoted("out.txt") + ", 0, L, v)%v()"), "0");  // replaced again
  EXPECT_EQ(Read(Path("out.txt")).count("first"), 1);
  // Appending needs an existing file.
  EXPECT_EQ(Eval("%File.Write(" + Quoted("new.txt") + ", 1, L, v)%v()"), "1");
  EXPECT_FALSE(QFile::exists(Path("new.txt")));
  // Without the list the file is emptied; no temporary file is left behind.
  EXPECT_EQ(Eval("%File.Write(" + Quoted("out.txt") + ", 0, NoList, v)%v()"), "0");
  EXPECT_EQ(Read(Path("out.txt")), "");
  // Only out.txt is in the folder.
  EXPECT_EQ(QDir(fDir.path()).entryList(QDir::Files).size(), 1);
  // The script check (which an editor runs while the name is being typed) writes nothing.
  CheckErrors("%File.Write(" + Quoted("checked.txt") + ", 0, L, v)");
  EXPECT_FALSE(QFile::exists(Path("checked.txt")));
}

TEST_F(FileBuiltins, WriteFileIntoAFolderWithoutWriteAccessLosesNothing) {
  QDir(fDir.path()).mkpath("locked");
  const QString target = Path("locked/keep.txt");
  Write(target, "precious\r\n");
  // Only the folder loses write access; keep.txt keeps its own permissions. The write must still
  // report 1 and leave both the content and the folder listing unchanged.
  ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                        QFileDevice::ReadOther |
                                                        QFileDevice::ExeOther));
  const QString script =
      "%Var.Def(v = x)%List.Def(L)%List.Add(L, new)%File.Write('" + target + "', 0, L, v)%v()";
  QString result;
  // The superuser ignores these permissions, so the script is run in a separate process as user
  // and group 65534.
  if (geteuid() == 0) {
    // The superuser writes anywhere: the built-in runs in pixmoractl as "nobody".
    ASSERT_TRUE(QFile::setPermissions(
        fDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                         QFileDevice::ReadOther | QFileDevice::ExeOther));
    QProcess ctl;
    // setpriv sets the real and effective user and group and drops supplementary groups.
    // pixmoractl eval prints the script's result, which is read back as standard output.
    ctl.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                          QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", "eval", script});
    ASSERT_TRUE(ctl.waitForFinished(30000));
    result = QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
  } else {
    result = Eval(script);
  }
  EXPECT_EQ(result, "1");
  EXPECT_EQ(Read(target), "precious\r\n");
  EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files), QStringList{"keep.txt"});
  // Write access is restored so that QTemporaryDir can delete the folder.
  QFile::setPermissions(Path("locked"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FileBuiltins, WriteFileOnAFullDiskKeepsTheFileAndReportsIt) {
  TSmallFileSystem disk;
  // Skips the test where no small file system can be made.
  SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
  const QString target = disk.FilePath("keep.txt");
  Write(target, "precious\r\n");
  ASSERT_TRUE(disk.Fill());
  DefineVariable("v", "x");
  // One 6000-character item cannot fit on the filled disk.
  Eval("%List.Def(L)%List.Add(L, " + QString(6000, 'a') + ")");
  // Replacing and appending must both report 1 and leave the file's old content intact.
  for (const char* append : {"0", "1"}) {
    EXPECT_EQ(Eval("%File.Write('" + target + "', " + append + ", L, v)%v()"), "1") << append;
    EXPECT_EQ(Read(target), "precious\r\n") << append;
  }
  // No other file is left on the disk.
  EXPECT_EQ(disk.Entries(), QStringList{"keep.txt"});
}

TEST_F(FileBuiltins, ListingFilesAndFolders) {
  Write(Path("a.txt"), "");
  Write(Path("b.log"), "");
  Write(Path("README"), "");
  Write(Path(".hidden.txt"), "");
  QDir(fDir.path()).mkpath("sub");
  QDir(fDir.path()).mkpath(".secret");
  // Clears R before each listing and sorts the result, because the listing order is not checked.
  const auto sorted = [this](const QString& AScript) {
    Eval("%List.Def(R)%List.Clear(R)" + AScript);
    QStringList items = fEngine.ScriptEngineTree().Find<TScriptList>(u"R")->List();
    items.sort();
    return items;
  };
  const QString dir = fDir.path();
  // Mode 0 leaves out names that start with a dot, and mode 1 keeps them.
  EXPECT_EQ(sorted("%File.List('" + dir + "/*.txt', R, 0)"), QStringList{"a.txt"});
  EXPECT_EQ(sorted("%File.List('" + dir + "/*.txt', R, 1)"), (QStringList{".hidden.txt", "a.txt"}));
  // "*.*" also matches README, which has no dot, but it lists no folders.
  EXPECT_EQ(sorted("%File.List('" + dir + "/*.*', R, 0)"),
            (QStringList{"README", "a.txt", "b.log"}));
  // Folders lists only subfolders, and spaces around the list name do not matter.
  EXPECT_EQ(sorted("%File.Folders('" + dir + "',  R , 0)"), QStringList{"sub"});
  EXPECT_EQ(sorted("%File.Folders('" + dir + "', R, 1)"), (QStringList{".secret", "sub"}));
  EXPECT_EQ(sorted("%File.List('" + dir + "/*.txt')"), QStringList{});  // no comma: nothing
  // The list is not emptied first.
  Eval("%List.Clear(R)%File.Folders('" + dir + "', R, 0)%File.Folders('" + dir + "', R, 0)");
  // Two listings of one folder give 2 entries.
  EXPECT_EQ(Eval("%List.Count(R)"), "2");
}

TEST_F(FileBuiltins, ExpandEnvironmentVariableKeepsThePercentForm) {
  qputenv("PIXMORA_TEST_VALUE", "42");
  qunsetenv("PIXMORA_TEST_UNSET");
  // A name between percent signs is replaced only when it is set. An unset name, a lone percent
  // sign, the dollar form and "%%" are all kept as written.
  Check({
      {u"%System.ExpandEnv('v=%PIXMORA_TEST_VALUE%!')", u"v=42!"},
      {u"%System.ExpandEnv('%PIXMORA_TEST_UNSET%')", u"%PIXMORA_TEST_UNSET%"},
      {u"%System.ExpandEnv('100% and %PIXMORA_TEST_VALUE%')", u"100% and 42"},
      {u"%System.ExpandEnv('$PIXMORA_TEST_VALUE')", u"$PIXMORA_TEST_VALUE"},
      {u"%System.ExpandEnv('%%')", u"%%"},
  });
}

}  // namespace
