// Custom-character files (".cd") and code definitions (".def").
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "files/characterfile.h"
#include "files/codedefinitionfile.h"
#include "filetestsupport.h"

TEST(CharacterFile, NamesDataAndPixels) {
  QStringList lines;
  QString message;
  ASSERT_TRUE(TCharacterFile::Read(Fixture("collections/chars/Smile.cd"), lines, message));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(TCharacterFile::Name(lines[0]), "Smile");
  EXPECT_TRUE(TCharacterFile::Pixel(lines[0], 1, 2));
  EXPECT_FALSE(TCharacterFile::Pixel(lines[0], 1, 3));
  // The name is everything before the last "#".
  EXPECT_EQ(TCharacterFile::Name(lines[1]), "Other#Name");
  EXPECT_EQ(TCharacterFile::Data(lines[1]), QString(64, '1'));
}

TEST(CharacterFile, NewCharactersAndSaving) {
  QStringList lines = {"Unnamed Char 0#" + QString(64, '0'), "Unnamed Char 2#" + QString(64, '0')};
  EXPECT_EQ(TCharacterFile::NewCharacter(lines), "Unnamed Char 1#" + QString(64, '0'));
  QTemporaryDir dir;
  QString message;
  QString written;
  ASSERT_TRUE(TCharacterFile::Save(dir.filePath("set"), lines, message, &written));
  EXPECT_EQ(written, dir.filePath("set.cd"));
  ASSERT_TRUE(TCharacterFile::Save(dir.filePath("mine.CD.old"), lines, message, &written));
  EXPECT_EQ(written, dir.filePath("mine.CD.old"));
  QStringList read;
  ASSERT_TRUE(TCharacterFile::Read(dir.filePath("set.cd"), read, message));
  EXPECT_EQ(read, lines);
}

TEST(CodeDefinitionFile, SaveListInsertDelete) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("def");
  QDir().mkpath(folder);
  QString message;
  QString written;
  ASSERT_TRUE(TCodeDefinitionFile::SaveCodeDefinition(
      "clock", folder, "Time", "Clock", "\r\n%Time.Get()\r\nsecond\r\n\r\n", message, &written));
  EXPECT_EQ(written, folder + "/clock.def");
  EXPECT_TRUE(ReadBytes(written).startsWith("Group = Time\r\nID    = Clock\r\n"));
  ASSERT_TRUE(
      TCodeDefinitionFile::SaveCodeDefinition("date.DEF", folder, "Time", "Date", "d", message));
  ASSERT_TRUE(
      TCodeDefinitionFile::SaveCodeDefinition("bar", folder, " Bars ", " Bar ", "b", message));
  WriteBytes(folder + "/headeronly.def", "Group = X\r\nID = Y\r\n");
  WriteBytes(folder + "/nogroup.def", "Group =\r\nID = Y\r\ntext\r\n");
  WriteBytes(folder + "/noname.def", "Group = X\r\nID    =\r\ntext\r\n");
  WriteBytes(folder + "/other.txt", "Group = X\r\nID = Y\r\ntext\r\n");

  const auto defs = TCodeDefinitionFile::GetDefs(folder);
  ASSERT_EQ(defs.size(), 3u);
  const auto groups = TCodeDefinitionFile::GroupDefs(defs);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].Group, "Bars");
  EXPECT_EQ(groups[0].Definitions[0].Name, "Bar");
  EXPECT_EQ(groups[1].Group, "Time");
  ASSERT_EQ(groups[1].Definitions.size(), 2u);

  EXPECT_EQ(TCodeDefinitionFile::SnippetText(folder + "/clock.def"),
            "\r\n%Time.Get()\r\nsecond\r\n");
  EXPECT_TRUE(TCodeDefinitionFile::Delete(folder + "/clock.def"));
  EXPECT_EQ(TCodeDefinitionFile::GetDefs(folder).size(), 2u);
}
