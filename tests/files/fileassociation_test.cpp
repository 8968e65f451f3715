#include "files/fileassociation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filetestsupport.h"

TEST(FileAssociation, InstallQueryRemove) {
  QTemporaryDir dir;
  TFileAssociation associations("/opt/pix mora", dir.path());
  associations.SetRefreshDesktop(false);
  for (TFileAssociationKind kind : {fakScriptDefinitions, fakCharDefinitions}) {
    EXPECT_FALSE(associations.Installed(kind));
    ASSERT_TRUE(associations.Install(kind));
    EXPECT_TRUE(associations.Installed(kind));
    // Installing again replaces the files.
    ASSERT_TRUE(associations.Install(kind));
    EXPECT_TRUE(associations.Installed(kind));
  }
  const QByteArray script = ReadBytes(associations.DesktopEntryFile(fakScriptDefinitions));
  EXPECT_TRUE(script.contains("Exec=\"/opt/pix mora/pixmora\" scriptfile:%f script:0 menu:3\n"))
      << script.constData();
  EXPECT_TRUE(script.contains("MimeType=application/x-pixmora-script;"));
  EXPECT_TRUE(
      ReadBytes(associations.DesktopEntryFile(fakCharDefinitions)).contains("charfile:%f menu:1"));
  EXPECT_TRUE(ReadBytes(associations.MimePackageFile(fakCharDefinitions)).contains("*.cd"));

  // A half-installed association does not count.
  QFile::remove(associations.MimePackageFile(fakCharDefinitions));
  EXPECT_FALSE(associations.Installed(fakCharDefinitions));
  EXPECT_TRUE(associations.Remove(fakScriptDefinitions));
  EXPECT_FALSE(associations.Installed(fakScriptDefinitions));
  EXPECT_FALSE(QFile::exists(associations.DesktopEntryFile(fakScriptDefinitions)));
}
