/*
 * Tests how session paths are set up and how version numbers are read. TConfigSessionData builds
 * the install folders from the executable folder and the user folders from XDG_DATA_HOME or from
 * an explicit override path, and CreateUserFolders then makes those user folders on disk.
 * TVersionInformation either parses a version text or reads the version from an executable or from
 * a library file's versioned name. The first test changes XDG_DATA_HOME and puts back its earlier
 * value before it returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/configsessiondata.h"
#include "config/versioninformation.h"

// The executable path loses its trailing slash, and Help lies under its data/help. The user
// folders lie under XDG_DATA_HOME/pixmora, and CreateUserFolders must create all seven subfolders.
TEST(ConfigSessionData, UserFoldersFollowXdgDataHome) {
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.path().toUtf8());
  TConfigSessionData session;
  session.SetPaths("/opt/pixmora/");
  EXPECT_EQ(session.Path.ApplicationExecutable, "/opt/pixmora");
  EXPECT_EQ(session.Path.Help, "/opt/pixmora/data/help");
  EXPECT_EQ(session.Path.UserSpecific.Configuration, dir.path() + "/pixmora/config");
  EXPECT_EQ(session.Path.UserSpecific.PreDefinition, dir.path() + "/pixmora/def");
  QString message;
  ASSERT_TRUE(session.CreateUserFolders(message));
  for (const char* sub : {"log", "config", "controller", "def", "script", "message", "temp"})
    EXPECT_TRUE(QDir(dir.path() + "/pixmora/" + sub).exists()) << sub;

  // A relative XDG_DATA_HOME is ignored; "configpath:" wins over both.
  qputenv("XDG_DATA_HOME", "relative/path");
  EXPECT_EQ(TConfigSessionData::DefaultUserDataFolder(),
            QDir::homePath() + "/.local/share/pixmora");
  // The second argument overrides the user folder root, and its run of trailing slashes collapses.
  session.SetPaths("/opt/pixmora", dir.path() + "/mine///");
  EXPECT_EQ(session.Path.UserSpecific.Script, dir.path() + "/mine/script");
  // Puts XDG_DATA_HOME back, or unsets it if it was not set before, so later tests see the
  // original environment.
  if (saved.isNull()) {
    qunsetenv("XDG_DATA_HOME");
  } else {
    qputenv("XDG_DATA_HOME", saved);
  }
}

// A plain file at the override path stops the folders from being created, and the message names
// it.
TEST(ConfigSessionData, FolderThatCannotBeCreatedIsReported) {
  QTemporaryDir dir;
  QFile blocker(dir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TConfigSessionData session;
  session.SetPaths("/opt/pixmora", dir.filePath("blocked"));
  QString message;
  EXPECT_FALSE(session.CreateUserFolders(message));
  EXPECT_TRUE(message.contains("blocked"));
}

TEST(VersionInformation, VersionText) {
  struct Case {
    const char* given;
    const char* version;
  };
  for (const Case& c : {Case{"1.2.3.4", "1.2.3.4"}, Case{"1.2.0.0", "1.2"}, Case{"1.2.3", "1.2.3"},
                        Case{"1.2.0.5", "1.2.0.5"}, Case{"7", "7.0"}}) {
    TVersionInformation info;
    ASSERT_TRUE(info.RetrieveFromText(c.given));
    EXPECT_EQ(info.Version(), c.version);
  }
  TVersionInformation info;
  EXPECT_FALSE(info.RetrieveFromText("1.x"));
  EXPECT_FALSE(info.RetrieveFromText("1.2.3.4.5"));
  EXPECT_EQ(info.Version(), "");
}

// For the built executable, Major and Minor match the build's values, and Version is a prefix of
// the full build version. For a library, the version comes from its file name, so
// "libdisplay.so.2.5.1" gives "2.5.1" with Release set to the third number, 1. A file that does
// not exist fails.
TEST(VersionInformation, ApplicationAndLibraryFiles) {
  TVersionInformation info;
  ASSERT_TRUE(info.Retrieve(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl"));
  EXPECT_EQ(info.Major(), PIXMORA_VERSION_MAJOR);
  EXPECT_EQ(info.Minor(), PIXMORA_VERSION_MINOR);
  EXPECT_EQ(info.FileDescription(), "Pixmora");
  EXPECT_TRUE(QStringLiteral(PIXMORA_VERSION).startsWith(info.Version()));

  QTemporaryDir dir;
  QFile library(dir.filePath("libdisplay.so.2.5.1"));
  ASSERT_TRUE(library.open(QIODevice::WriteOnly));
  library.close();
  ASSERT_TRUE(info.Retrieve(library.fileName()));
  EXPECT_EQ(info.Version(), "2.5.1");
  EXPECT_EQ(info.Release(), 1);
  EXPECT_FALSE(info.Retrieve(dir.filePath("missing.so")));
}
