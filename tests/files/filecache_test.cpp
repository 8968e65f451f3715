#include "files/filecache.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "../support/testapplication.h"
#include "files/filecachetextfile.h"
#include "files/myfileio.h"
#include "filetestsupport.h"

namespace {

QByteArray Utf16(const QString& AText, bool ABigEndian) {
  QByteArray bytes;
  for (QChar c : AText) {
    const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
    bytes += ABigEndian ? QByteArray(1, hi) + lo : QByteArray(1, lo) + hi;
  }
  return bytes;
}

QStringList LinesOf(const QByteArray& AData, TMyFileEncoding AEncoding,
                    const QString& ALineBreak = TMyBaseFileIO::DefaultLineBreak) {
  TMyMemoryFileIO io;
  io.pLineBreak = ALineBreak;
  EXPECT_TRUE(io.OpenFile(AData, AEncoding));
  QStringList lines;
  EXPECT_TRUE(io.ReadAll(lines));
  return lines;
}

const QString Sample = QStringLiteral("Grüße\r\n€ 5\r\n");
const QStringList SampleLines = {QStringLiteral("Grüße"), QStringLiteral("€ 5")};

}  // namespace

TEST(MyFileIO, EachEncodingWithAndWithoutByteOrderMark) {
  struct TCase {
    const char* Name;
    TMyFileEncoding Encoding;
    QByteArray Data;
  };
  const TCase cases[] = {
      {"ANSI as UTF-8", feANSI, Sample.toUtf8()},
      {"ANSI as Windows-1252", feANSI,
       QByteArray("Gr\xFC\xDF"
                  "e\r\n\x80 5\r\n")},
      {"UTF8", feUTF8, Sample.toUtf8()},
      {"Unicode", feUnicode, Utf16(Sample, false)},
      {"UnicodeBigEndian", feUnicodeBigEndian, Utf16(Sample, true)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LinesOf(c.Data, c.Encoding), SampleLines);
    // A byte-order mark decides, whatever the script names.
    const QByteArray marked = TMyBaseFileIO::ByteOrderMark(c.Encoding) + c.Data;
    if (c.Encoding != feANSI) {
      EXPECT_EQ(LinesOf(marked, feANSI), SampleLines);
      TMyMemoryFileIO io;
      io.OpenFile(marked, feANSI);
      EXPECT_TRUE(io.pBOMFound);
      EXPECT_EQ(io.pEncoding, c.Encoding);
    }
  }
  // Without a mark the script's encoding is taken as it stands.
  EXPECT_NE(LinesOf(Utf16(Sample, false), feANSI), SampleLines);
}

TEST(MyFileIO, EncodingNames) {
  EXPECT_EQ(EncodingFromName(u"utf8"), feUTF8);
  EXPECT_EQ(EncodingFromName(u"UNICODE"), feUnicode);
  EXPECT_EQ(EncodingFromName(u"UnicodeBigEndian"), feUnicodeBigEndian);
  EXPECT_EQ(EncodingFromName(u"Latin1"), feANSI);
  EXPECT_EQ(EncodingFromName(u""), feANSI);
}

TEST(MyFileIO, LineBreakRules) {
  struct TCase {
    QString Text;
    QString LineBreak;
    QStringList Lines;
  };
  const QString crlf = TMyBaseFileIO::DefaultLineBreak;
  const TCase cases[] = {
      {"a\r\nb\rc\nd", crlf, {"a", "b", "c", "d"}},
      {"a\r\n", crlf, {"a"}},
      {"a\r\n\r\n", crlf, {"a", ""}},
      {"\n\n", crlf, {"", ""}},
      {"", crlf, {}},
      {"a|b|", "|", {"a", "b"}},
      {"a||b", "|", {"a", "", "b"}},
      {"a\r\nb|c", "|", {"a\r\nb", "c"}},
      {"one--two", "--", {"one", "two"}},
      {"a\nb", "", {"a\nb"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.toStdString() + " / " + c.LineBreak.toStdString());
    EXPECT_EQ(TMyBaseFileIO::SplitText(c.Text, c.LineBreak), c.Lines);
  }
}

TEST(MyFileIO, AZeroCharacterEndsTheText) {
  EXPECT_EQ(LinesOf(QByteArray("a\r\nb\0c\r\nd", 9), feANSI), (QStringList{"a", "b"}));
  EXPECT_EQ(LinesOf(Utf16("x\nyz", false).replace(4, 2, QByteArray(2, '\0')), feUnicode),
            (QStringList{"x"}));
  // Half a UTF-16 character at the end is dropped.
  EXPECT_EQ(LinesOf(Utf16("ab", true) + 'c', feUnicodeBigEndian), (QStringList{"ab"}));
}

TEST(MyFileIO, EmptyWritableFileGetsTheMarkOfItsEncoding) {
  QTemporaryDir dir;
  const QString name = dir.filePath("new.txt");
  TMyLocalFileIO io;
  EXPECT_FALSE(io.OpenFile(name, false, feUTF8));       // only existing files …
  ASSERT_TRUE(io.OpenFile(name, false, feUTF8, true));  // … unless created
  EXPECT_TRUE(io.pBOMFound);
  io.CloseFile();
  EXPECT_EQ(ReadBytes(name), QByteArray("\xEF\xBB\xBF"));
}

TEST(MyFileIO, DataAboveTheLimitReadsAsNoLines) {
  TMyMemoryFileIO io;
  ASSERT_TRUE(io.OpenFile(QByteArray(TMyBaseFileIO::MaxTextFileSize + 1, 'x'), feANSI));
  QStringList lines{"stale"};
  EXPECT_FALSE(io.ReadAll(lines));
  EXPECT_TRUE(lines.isEmpty());
}

class FileCacheTest : public ::testing::Test {
 protected:
  // The application object outlives every test: it keeps its argv.
  void SetUp() override { EnsureApplication(); }
  // Lets the watcher report; true as soon as ACondition holds.
  template <class F>
  bool WaitFor(F ACondition) {
    QDeadlineTimer deadline(10000);
    while (!ACondition() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
    return ACondition();
  }
  TFileCacheLocalTextFile& AddText(const QString& AName) {
    return fCache.Add(
        std::make_unique<TFileCacheLocalTextFile>(AName, feANSI, TMyBaseFileIO::DefaultLineBreak));
  }

  QTemporaryDir fDir;
  TFileCache fCache;
};

TEST_F(FileCacheTest, FileThatChangesWhileCachedIsReadAgain) {
  const QString name = fDir.filePath("news.txt");
  WriteBytes(name, "old\r\n");
  TFileCacheLocalTextFile& item = AddText(name);
  EXPECT_TRUE(item.FileFound());
  EXPECT_TRUE(item.ChangeNotificationActive());
  EXPECT_EQ(item.Lines(), QStringList{"old"});
  EXPECT_EQ(fCache.Find<TFileCacheLocalTextFile>(name), &item);

  WriteBytes(name, "new\r\nlines\r\n");
  EXPECT_TRUE(WaitFor([&] { return item.Lines().size() == 2; }));
  EXPECT_EQ(item.Lines(), (QStringList{"new", "lines"}));

  // Replaced by a rename, as careful writers do: the new file is watched too.
  WriteBytes(name + ".tmp", "third\r\n");
  ASSERT_TRUE(QFile::remove(name));
  ASSERT_TRUE(QFile::rename(name + ".tmp", name));
  EXPECT_TRUE(WaitFor([&] {
    item.Refresh();
    return item.Lines() == QStringList{"third"};
  }));
  WriteBytes(name, "fourth\r\n");
  EXPECT_TRUE(WaitFor([&] { return item.Lines() == QStringList{"fourth"}; }));
}

TEST_F(FileCacheTest, FileThatIsDeletedAndComesBack) {
  const QString name = fDir.filePath("gone.txt");
  WriteBytes(name, "here\r\n");
  TFileCacheLocalTextFile& item = AddText(name);
  ASSERT_TRUE(QFile::remove(name));
  EXPECT_TRUE(WaitFor([&] { return !item.FileFound(); }));
  EXPECT_TRUE(item.Lines().isEmpty());
  EXPECT_FALSE(item.ChangeNotificationActive());

  item.Refresh();  // still missing: nothing to read
  EXPECT_FALSE(item.FileFound());
  WriteBytes(name, "back\r\n");
  item.Refresh();
  EXPECT_TRUE(item.FileFound());
  EXPECT_EQ(item.Lines(), QStringList{"back"});
  EXPECT_TRUE(item.ChangeNotificationActive());
}

TEST_F(FileCacheTest, MissingFileAndFolderAreNotFound) {
  TFileCacheLocalTextFile& missing = AddText(fDir.filePath("none.txt"));
  EXPECT_FALSE(missing.FileFound());
  EXPECT_FALSE(missing.ChangeNotificationActive());
  TFileCacheLocalTextFile& folder = AddText(fDir.path());
  EXPECT_FALSE(folder.FileFound());
}

TEST_F(FileCacheTest, ClearAndTheItemLimit) {
  const QString first = fDir.filePath("0.txt");
  for (int i = 0; i < TFileCache::MaxItems + 3; ++i) {
    const QString name = fDir.filePath(QString::number(i) + ".txt");
    WriteBytes(name, QByteArray::number(i));
    AddText(name);
  }
  EXPECT_EQ(fCache.Count(), TFileCache::MaxItems);
  EXPECT_EQ(fCache.Find(first), nullptr);  // the oldest went first
  EXPECT_NE(fCache.Find(fDir.filePath("3.txt")), nullptr);
  // Names are compared as the file system compares them.
  EXPECT_EQ(fCache.Find(fDir.filePath("3.TXT")), nullptr);
  fCache.Clear();
  EXPECT_EQ(fCache.Count(), 0);
  // Changes after a clear reach no freed item.
  WriteBytes(fDir.filePath("5.txt"), "x");
  QCoreApplication::processEvents();
}
