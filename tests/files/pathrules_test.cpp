#include "files/pathrules.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filetestsupport.h"

TEST(PathRules, SplitAtTheLastSeparator) {
  EXPECT_EQ(SeperateFilenameFromPath("/a/b/c.sd"), "c.sd");
  EXPECT_EQ(SeperateFilenameFromPath("c.sd"), "c.sd");
  EXPECT_EQ(SeperatePathFromFilename("/a/b/c.sd"), "/a/b/");
  EXPECT_EQ(SeperatePathFromFilename("c.sd"), "");
  EXPECT_EQ(ToInternalPath("sub\\chars\\x.cd"), "sub/chars/x.cd");
}

TEST(PathRules, ResolveAgainstRoots) {
  QTemporaryDir dir;
  const QString root = dir.filePath("script");
  WriteBytes(root + "/sub/a.sd", "");
  WriteBytes(dir.filePath("elsewhere/b.sd"), "");
  const QString elsewhere = dir.filePath("elsewhere/");

  EXPECT_EQ(GetFileDirectory("sub/a.sd", root, false), root + "/sub/");
  EXPECT_EQ(GetFileDirectory(elsewhere + "b.sd", root, false), elsewhere);
  EXPECT_EQ(GetFileDirectory("missing/c.sd", root, true), root + "/");
  EXPECT_EQ(GetFileDirectory("missing/c.sd", root, false), "missing/");

  EXPECT_EQ(SetRelativeDirectory(root + "/sub/a.sd", root), "sub/");
  EXPECT_EQ(SetRelativeDirectory(root + "/a.sd", root), "");
  EXPECT_EQ(SetRelativeDirectory(root + "/gone/a.sd", root), root + "/");
  EXPECT_EQ(SetRelativeDirectory(elsewhere + "b.sd", root), elsewhere);

  EXPECT_EQ(FindDirectory("sub/a.sd", root), root + "/sub/");
  EXPECT_EQ(FindDirectory(elsewhere + "b.sd", root), elsewhere);
}

TEST(PathRules, ExpandEnvironmentStrings) {
  qputenv("PIXMORA_TEST_VAR", "value");
  EXPECT_EQ(ExpandEnvironmentStrings("a/%PIXMORA_TEST_VAR%/$PIXMORA_TEST_VAR/${PIXMORA_TEST_VAR}"),
            "a/value/value/value");
  EXPECT_EQ(ExpandEnvironmentStrings("%PIXMORA_UNSET_VAR% 100%"), "%PIXMORA_UNSET_VAR% 100%");
}
