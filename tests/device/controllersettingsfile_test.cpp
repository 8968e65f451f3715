// The "key = value" settings files of the hardware controllers: what a wrong
// line reports, and writing keys back without losing the other lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settingsfile.h"

using namespace pixmora::controller;

TEST(TControllerSettingsFile, WrongLinesNameFileLineAndProblem) {
  const TSettingsText text =
      ParseSettingsText("# comment\n\nport = 13666\r\nno equals sign\n = 5\n" +
                            std::string(2000, 'x') + "\nkeys=a,b\n",
                        "settings.ini");
  ASSERT_EQ(text.Entries.size(), 2u);
  EXPECT_EQ(text.Entries[0].Key, "port");
  EXPECT_EQ(text.Entries[0].Value, "13666");
  EXPECT_EQ(text.Entries[0].Line, 3);
  EXPECT_EQ(text.Entries[1].Line, 7);
  EXPECT_EQ(text.Errors,
            (std::vector<std::string>{
                "settings.ini, line 4: \"key = value\" expected: no equals sign",
                "settings.ini, line 5: key missing: = 5", "settings.ini, line 6: line too long"}));
  // Text over MaximumSettingsFileSize is refused as a whole, giving no entries and one error.
  const TSettingsText huge =
      ParseSettingsText(std::string(MaximumSettingsFileSize + 1, '#'), "big.ini");
  EXPECT_TRUE(huge.Entries.empty());
  EXPECT_EQ(huge.Errors.size(), 1u);
}

TEST(TControllerSettingsFile, WritingKeysKeepsEveryOtherLine) {
  QTemporaryDir folder;
  const std::string file = (folder.path() + "/settings.ini").toStdString();
  {
    QFile settings(QString::fromStdString(file));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("# my display\nport = 1\ntext = 16x2\n");
  }
  std::string error;
  // Existing keys are replaced in place and new keys are appended at the end; the comment and the
  // other lines keep their order.
  ASSERT_TRUE(WriteSettingsKeys(file, {{"port", "13666"}, {"host", "lcd.local"}}, error)) << error;
  QFile settings(QString::fromStdString(file));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_EQ(settings.readAll().toStdString(),
            "# my display\nport = 13666\ntext = 16x2\nhost = lcd.local\n");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"settings.ini"})
      << "no temporary file is left behind";

  // A file in a folder that does not exist cannot be written, and the error says so.
  EXPECT_FALSE(WriteSettingsKeys((folder.path() + "/missing/settings.ini").toStdString(),
                                 {{"port", "1"}}, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}
