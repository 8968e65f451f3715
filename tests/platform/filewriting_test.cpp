#include "platform/filewriting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../support/smallfilesystem.h"

using namespace pixmora::platform;

namespace {

QByteArray Read(const QString& AFilename) {
  QFile file(AFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& AFilename, const QByteArray& AContent) {
  QFile file(AFilename);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AContent);
}

uint32_t ModeOf(const QString& AFilename) {
  struct stat info {};
  if (::stat(QFile::encodeName(AFilename).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

}  // namespace

TEST(FileWriting, AFullDiskKeepsTheOldFileAndSaysWhy) {
  TSmallFileSystem disk;
  SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
  const QString settings = disk.FilePath("config.ftp.xml");
  const QString log = disk.FilePath("status.txt");
  Write(settings, "<old settings/>\n");
  Write(log, "a whole line\r\n");
  ASSERT_TRUE(disk.Fill());

  QString error;
  // Larger and smaller contents alike: nothing replaces the good file.
  for (const QByteArray& content : {QByteArray(20000, 'x'), QByteArray("<new/>\n")}) {
    SCOPED_TRACE(content.size());
    EXPECT_FALSE(WriteWholeFile(settings, content, error));
    EXPECT_TRUE(error.startsWith(settings + ": ")) << error.toStdString();
    EXPECT_TRUE(error.contains("space", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_EQ(Read(settings), "<old settings/>\n");
  }
  EXPECT_FALSE(WriteWholeFile(disk.FilePath("new.xml"), QByteArray(5000, 'n'), error));
  EXPECT_FALSE(AppendToLogFile(log, QByteArray(5000, 'l') + "\r\n", 1 << 20, error));
  EXPECT_EQ(Read(log), "a whole line\r\n");
  EXPECT_FALSE(AppendToFile(log, QByteArray(5000, 'l'), error));
  EXPECT_EQ(Read(log), "a whole line\r\n");
  // No temporary file is left behind to fill the disk further.
  EXPECT_EQ(disk.Entries(), QStringList({"config.ftp.xml", "status.txt"}));

  disk.Free();
  EXPECT_TRUE(WriteWholeFile(settings, "<new/>\n", error)) << error.toStdString();
  EXPECT_EQ(Read(settings), "<new/>\n");
}

TEST(FileWriting, AReadOnlyFolderKeepsTheOldFile) {
  TSmallFileSystem disk;
  SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
  const QString settings = disk.FilePath("config.application.xml");
  Write(settings, "<kept/>");
  ASSERT_TRUE(disk.SetReadOnly(true));
  QString error;
  EXPECT_FALSE(WriteWholeFile(settings, "<changed/>", error));
  EXPECT_TRUE(error.contains("Read-only")) << error.toStdString();
  EXPECT_EQ(Read(settings), "<kept/>");
  ASSERT_TRUE(disk.SetReadOnly(false));
}

TEST(FileWriting, ModesOfNewReplacedAndPrivateFiles) {
  QTemporaryDir dir;
  const QString name = dir.filePath("file");
  QString error;
  ASSERT_TRUE(WriteWholeFile(name, "one", error, PrivateFileMode));
  EXPECT_EQ(ModeOf(name), 0600u);
  ASSERT_TRUE(QFile::setPermissions(
      name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  ASSERT_TRUE(WriteWholeFile(name, "two", error));  // the mode of the old file is kept
  EXPECT_EQ(ModeOf(name), 0640u);
  EXPECT_EQ(Read(name), "two");
  // A link is followed: the file it points at gets the content, the link stays.
  ASSERT_TRUE(QFile::link(name, dir.filePath("link")));
  ASSERT_TRUE(WriteWholeFile(dir.filePath("link"), "three", error));
  EXPECT_TRUE(QFileInfo(dir.filePath("link")).isSymLink());
  EXPECT_EQ(Read(name), "three");
  // A folder in the file's place is left alone.
  QDir(dir.path()).mkdir("folder");
  EXPECT_FALSE(WriteWholeFile(dir.filePath("folder"), "x", error));
  EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
  // No temporary file was left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"file", "link"}));
}

TEST(FileWriting, LogsRotateAtTheirLimitAndArePrivate) {
  QTemporaryDir dir;
  const QString log = dir.filePath("tcpip.txt");
  Write(log, "");
  ASSERT_TRUE(QFile::setPermissions(
      log, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  QString error;
  const QByteArray line = QByteArray(99, 'x') + "\n";  // 100 bytes
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(AppendToLogFile(log, line, 1000, error));
  EXPECT_EQ(ModeOf(log), 0600u);  // a log made more open before is closed
  // 25 lines, 10 per file: two rotations, the oldest ten lines are gone.
  EXPECT_EQ(Read(log).size(), 500);
  EXPECT_EQ(Read(RotatedLogFilename(log)).size(), 1000);
  EXPECT_EQ(ModeOf(RotatedLogFilename(log)), 0600u);
  // A log that is a link is not written through.
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("linked.txt")));
  EXPECT_FALSE(AppendToLogFile(dir.filePath("linked.txt"), line, 1000, error));
  EXPECT_FALSE(QFile::exists(dir.filePath("elsewhere")));
}
