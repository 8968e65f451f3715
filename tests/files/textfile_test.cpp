// Writing the program's text files: a write that cannot complete leaves the
// old file as it was.
#include "files/textfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <csignal>

TEST(TextFile, AFullDiskKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("kept.sd");
  QString message;
  ASSERT_TRUE(TTextFile::WriteLines(filename, {"old"}, message));

  // The disk takes no byte more than the old file has: the first bytes of
  // the new text fit, the rest does not.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limit = old;
  limit.rlim_cur = 5;
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written = TTextFile::WriteLines(filename, {"old", "and much more"}, message);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, handler);

  EXPECT_FALSE(written);
  EXPECT_TRUE(message.startsWith(filename + ": ")) << message.toStdString();
  QFile file(filename);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "old\r\n");
}

// Reading takes what the file holds, up to the limit, whether or not the file
// tells its size.
TEST(TextFile, ReadAtMostTakesWhatIsThereUpToTheLimit) {
  QTemporaryDir dir;
  QByteArray big(200 * 1024 + 7, 'x');
  big[0] = 'a';
  big[big.size() - 1] = 'z';
  struct Case {
    QByteArray Content;
    qint64 Limit;
    QByteArray Expected;
  } cases[] = {
      {QByteArray(), 100, QByteArray()},
      {"one\r\ntwo", 100, "one\r\ntwo"},
      {"one\r\ntwo", 4, "one\r"},
      {big, 1024 * 1024, big},
      {big, 70 * 1024, big.left(70 * 1024)},
  };
  for (const Case& c : cases) {
    const QString filename = dir.filePath("file.txt");
    QFile out(filename);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(c.Content);
    out.close();
    QFile in(filename);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(TTextFile::ReadAtMost(in, c.Limit), c.Expected) << c.Content.size() << " " << c.Limit;
  }

  // A file under /proc reports the size 0 but has content.
  QFile status(QStringLiteral("/proc/self/status"));
  ASSERT_TRUE(status.open(QIODevice::ReadOnly));
  EXPECT_TRUE(TTextFile::ReadAtMost(status, 1024 * 1024).startsWith("Name:"));
  QStringList lines;
  QString message;
  ASSERT_TRUE(TTextFile::ReadLines(QStringLiteral("/proc/self/status"), lines, message));
  EXPECT_TRUE(lines.value(0).startsWith("Name:"));
}
