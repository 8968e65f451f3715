// The stand-in runtime folder in a shared temporary folder: used only when it
// is ours alone, for the lock file and the message windows.
#include "platform/runtimefolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "../support/testapplication.h"
#include "platform/instancelock.h"
#include "platform/localwindows.h"

namespace pixmora::platform {
namespace {

// Fixture that removes XDG_RUNTIME_DIR and points TMPDIR at a fresh temporary folder made writable
// by all with the sticky bit (01777), so RuntimeFolder has to fall back to a folder of its own
// inside it.
class RuntimeFolderWithoutXdg : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // Both variables are saved before they change so TearDown can put them back; qgetenv gives an
    // empty array for a variable that is not set.
    fSavedRuntime = qgetenv("XDG_RUNTIME_DIR");
    fSavedTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(fShared.path()));
    ::chmod(QFile::encodeName(fShared.path()).constData(), 01777);
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", fSavedRuntime);
    // An empty saved TMPDIR is taken as unset and removed again rather than set to an empty value.
    if (fSavedTemp.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", fSavedTemp);
  }
  // The fallback path is the shared folder plus the effective user id, so user 1000 gets
  // <shared>/pixmora-runtime-1000.
  QString Expected() const {
    return fShared.path() + QStringLiteral("/pixmora-runtime-%1").arg(::geteuid());
  }

  QTemporaryDir fShared;  // stands for /tmp
  QByteArray fSavedRuntime;
  QByteArray fSavedTemp;
};

// The fallback folder is made with exactly mode 0700, and the window folder and the lock file both
// live under it.
TEST_F(RuntimeFolderWithoutXdg, MakesAPrivateFolderOfItsOwn) {
  QString error;
  EXPECT_EQ(RuntimeFolder(&error), Expected()) << error.toStdString();
  struct stat info {};
  // lstat rather than stat, so a link at that path is examined itself and not followed.
  ASSERT_EQ(::lstat(QFile::encodeName(Expected()).constData(), &info), 0);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(LocalWindowFolder(), Expected() + "/pixmora/windows");
  TInstanceLock lock("PixmoraTest");
  EXPECT_TRUE(lock.TryLock());
  EXPECT_EQ(lock.FileName(), Expected() + "/PixmoraTest.lock");
}

// Each row puts something at the expected path first; then RuntimeFolder, the lock and the windows
// must all refuse, and the error must name both the reason and XDG_RUNTIME_DIR.
TEST_F(RuntimeFolderWithoutXdg, AFolderAnotherUserPreparedIsRefused) {
  QTemporaryDir elsewhere;
  const struct {
    const char* What;
    std::function<bool(const QString&)> Prepare;
    const char* Said;
  } cases[] = {
      {"open to everybody",
       [](const QString& APath) {
         // chmod after mkdir because the mode mkdir gives is cut down by the umask.
         return QDir().mkdir(APath) && ::chmod(QFile::encodeName(APath).constData(), 0777) == 0;
       },
       "open to other users"},
      {"a link to a folder of ours",
       [&](const QString& APath) { return QFile::link(elsewhere.path(), APath); }, "is a link"},
      {"a file", [](const QString& APath) { return QFile(APath).open(QIODevice::WriteOnly); },
       "is not a folder"},
      {"owned by another user",
       [](const QString& APath) {
         // Only the superuser can give a folder away; others skip this row.
         return ::geteuid() == 0 && QDir().mkdir(APath) &&
                ::chmod(QFile::encodeName(APath).constData(), 0700) == 0 &&
                ::chown(QFile::encodeName(APath).constData(), 65534, 65534) == 0;
       },
       "belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // A row that cannot be prepared is skipped, which is allowed only when not running as the
    // superuser.
    if (!c.Prepare(Expected())) {
      EXPECT_EQ(::geteuid() == 0, false) << "could not prepare the case";
      continue;
    }
    QString error;
    EXPECT_EQ(RuntimeFolder(&error), QString());
    EXPECT_TRUE(error.contains(c.Said)) << error.toStdString();
    EXPECT_TRUE(error.contains("XDG_RUNTIME_DIR")) << error.toStdString();
    EXPECT_EQ(LocalWindowFolder(), QString());
    TInstanceLock lock("PixmoraTest");
    EXPECT_FALSE(lock.TryLock());
    // The lock reports the same message RuntimeFolder gave.
    EXPECT_EQ(lock.ErrorString(), error);
    TLocalWindow window("TWindow", "Title", [](const TWindowMessage&) { return int64_t(0); });
    EXPECT_FALSE(window.Create(error));
    EXPECT_TRUE(FindLocalWindows("", "").empty());
    // Nothing of ours went into it.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // Removes a file or link, then a folder with its contents, then any empty folder left, so the
    // next row starts with nothing at the path.
    QFile::remove(Expected());
    QDir(Expected()).removeRecursively();
    ::rmdir(QFile::encodeName(Expected()).constData());
  }
}

}  // namespace
}  // namespace pixmora::platform
