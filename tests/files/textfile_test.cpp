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
