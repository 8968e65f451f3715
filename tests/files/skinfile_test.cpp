// The skin definition file and the list of skins.
#include "files/skinfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filetestsupport.h"

namespace {

// The 14 lines of a scheme, with some fields replaced.
QString SchemeLines(const QString& AName, const QStringList& AReplace = {}) {
  QStringList values = {"255 255 255", "0 0 0", "128 128 128", "0 0 255", "a.png",
                        "b.png",       "c.png", "d.png",       "10",      "20",
                        "100",         "30",    "DejaVu Sans", "11"};
  for (int i = 0; i + 1 < AReplace.size(); i += 2)
    values[TSkinScheme::Keys.indexOf(AReplace[i])] = AReplace[i + 1];
  QString text = "#" + AName + "\r\n";
  for (int i = 0; i < TSkinScheme::Keys.size(); ++i)
    text += TSkinScheme::Keys[i] + "=" + values[i] + "\r\n";
  return text;
}

TSkinFile Parsed(const QString& AText) {
  TSkinFile file;
  file.Parse(AText.split("\r\n"));
  return file;
}

}  // namespace

TEST(SkinFile, ColourTexts) {
  struct Case {
    const char* text;
    uint32_t word;
  };
  // Red is the low byte; a short or broken text stops at its end and gives
  // black for the missing parts; parts are clamped to a byte.
  for (const Case& c :
       {Case{"255 0 0", 0x0000ff}, Case{"0 128 255", 0xff8000}, Case{"1 2 3 4", 0x030201},
        Case{"12", 0x00000c}, Case{"12 34", 0x00220c}, Case{"", 0}, Case{"red", 0},
        Case{"x 5 6", 0x060500}, Case{"300 -4 7", 0x0700ff}, Case{" 10  20  30 ", 0x1e140a},
        Case{"1,2,3", 0}})
    EXPECT_EQ(SkinColorWord(c.text), c.word) << c.text;
}

TEST(SkinFile, GlobalKeysSchemesAndComponents) {
  const TSkinFile file = Parsed(
      "SkinName=Calm\r\n"
      "SkinName =not this key\r\n"
      "WarningColor=255 0 0\r\n"
      "WarningColor=0 255 0\r\n"
      "Equation=a=b\r\n"
      "//Colors\r\n"
      "a line between schemes\r\n" +
      SchemeLines("Panel") + "\r\n" +
      SchemeLines("Odd",
                  {"Width", "wide", "Height", "", "FontSize", "big", "XPosition", "-65535"}) +
      "//EndColors\r\n"
      "//Components\r\n"
      "Scr_List=PANEL\r\n"
      "scr_list=Odd\r\n"
      "Btn_Toggle=Nowhere\r\n"
      "//EndComponents\r\n");
  EXPECT_TRUE(file.Valid()) << file.Problems().join("; ").toStdString();
  EXPECT_EQ(file.SkinName(), "Calm");
  // The first line of a key counts; the text before "=" must equal the key.
  EXPECT_EQ(file.Value("WarningColor"), "255 0 0");
  EXPECT_EQ(file.Value("Equation"), "a=b");
  EXPECT_EQ(file.Value("Missing"), std::nullopt);
  // Scheme keys are global keys too (the first scheme's).
  EXPECT_EQ(file.Value("BitmapA"), "a.png");

  ASSERT_EQ(file.Schemes().size(), 2u);
  const TSkinScheme* panel = file.SchemeOfComponent("SCR_LIST");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name, "Panel");
  EXPECT_EQ(panel->BackColor, 0xffffffu);
  EXPECT_EQ(panel->SignColor, 0xff0000u);
  EXPECT_EQ(panel->BitmapD, "d.png");
  EXPECT_EQ(panel->XPosition, 10);
  EXPECT_EQ(panel->Width, 100);
  EXPECT_EQ(panel->FontName, "DejaVu Sans");
  EXPECT_EQ(panel->FontSize, 11);
  EXPECT_EQ(panel->ToText(),
            "Panel%255 255 255%0 0 0%128 128 128%0 0 255%a.png%b.png%c.png%"
            "d.png%10%20%100%30%DejaVu Sans%11");
  // Numbers that are not numbers: the width and height keep the control's
  // size, the font size is 8.
  const TSkinScheme* odd = file.Scheme("odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->Width, TSkinScheme::KeepSize);
  EXPECT_EQ(odd->Height, TSkinScheme::KeepSize);
  EXPECT_EQ(odd->FontSize, 8);
  EXPECT_EQ(odd->XPosition, TSkinScheme::KeepPosition);
  // A control listed with a scheme that does not exist, and one not listed.
  EXPECT_TRUE(file.HasComponent("btn_toggle"));
  EXPECT_EQ(file.SchemeOfComponent("Btn_Toggle"), nullptr);
  EXPECT_FALSE(file.HasComponent("Btn_Pause"));
}

TEST(SkinFile, SchemeLinesOutOfOrderMakeTheFileInvalid) {
  // FontColor and BackColor swapped; the next scheme is still read.
  QString swapped = SchemeLines("Swapped");
  swapped.replace("BackColor=255 255 255\r\nFontColor=0 0 0",
                  "FontColor=0 0 0\r\nBackColor=255 255 255");
  TSkinFile file = Parsed("//Colors\r\n" + swapped + SchemeLines("Fine") + "//EndColors\r\n");
  EXPECT_FALSE(file.Valid());
  ASSERT_EQ(file.Problems().size(), 2);
  EXPECT_TRUE(file.Problems()[0].startsWith("line 3:")) << file.Problems()[0].toStdString();
  EXPECT_TRUE(file.Problems()[0].contains("BackColor"));
  ASSERT_EQ(file.Schemes().size(), 2u);
  EXPECT_EQ(file.Schemes()[0].BackColor, 0u);
  EXPECT_EQ(file.Scheme("Fine")->Width, 100);

  // A scheme cut short by the next one or by the end of the section.
  file = Parsed("//Colors\r\n#Short\r\nBackColor=1 2 3\r\n" + SchemeLines("Next") +
                "#Last\r\nBackColor=4 5 6\r\n//EndColors\r\n");
  EXPECT_FALSE(file.Valid());
  EXPECT_EQ(file.Problems().size(), 2);
  ASSERT_EQ(file.Schemes().size(), 3u);
  EXPECT_EQ(file.Scheme("Short")->BackColor, 0x030201u);
  EXPECT_EQ(file.Scheme("Short")->Width, TSkinScheme::KeepSize);
  EXPECT_EQ(file.Scheme("Next")->Height, 30);
}

TEST(SkinFile, FindingAndChoosingSkins) {
  QTemporaryDir dir;
  const QString app = dir.filePath("app"), user = dir.filePath("user");
  WriteBytes(app + "/a/skin.cfg", "// a comment\r\nSkinName=Blue\r\n");
  WriteBytes(app + "/b/skin.cfg", "SkinName=Blue Night\r\n");
  WriteBytes(app + "/c/readme.txt", "no skin here");
  WriteBytes(app + "/d/skin.cfg", "Name=unnamed\r\n");
  WriteBytes(user + "/mine/skin.cfg", "SkinName=Mine\r\n");
  const std::vector<TSkinListEntry> skins = FindSkins({app, dir.filePath("missing"), user});
  ASSERT_EQ(skins.size(), 3u);
  EXPECT_EQ(skins[0].Name, "Blue");
  EXPECT_EQ(skins[0].Text(), "Blue§" + QDir(app).absoluteFilePath("a/skin.cfg"));
  EXPECT_EQ(skins[1].Name, "Blue Night");
  EXPECT_EQ(skins[2].Name, "Mine");

  // The last name that contains the one asked for wins; none, or a file that
  // went away, gives the first skin.
  EXPECT_EQ(ChooseSkin(skins, "Blue"), 1);
  EXPECT_EQ(ChooseSkin(skins, "Blue Night"), 1);
  EXPECT_EQ(ChooseSkin(skins, "Mine"), 2);
  EXPECT_EQ(ChooseSkin(skins, "Green"), 0);
  EXPECT_EQ(ChooseSkin(skins, ""), 0);
  EXPECT_EQ(ChooseSkin({}, "Blue"), -1);
  QFile::remove(user + "/mine/skin.cfg");
  EXPECT_EQ(ChooseSkin(skins, "Mine"), 0);
}

TEST(SkinFile, RefusesFilesPastItsLimits) {
  QTemporaryDir dir;
  const QString filename = dir.filePath("skin.cfg");
  WriteBytes(filename, "SkinName=Huge\r\n" + QByteArray(TSkinFile::MaxFileSize, 'x'));
  TSkinFile file;
  QString error;
  EXPECT_FALSE(file.Load(filename, error));
  EXPECT_TRUE(error.contains("larger than")) << error.toStdString();
  EXPECT_FALSE(file.Load(dir.filePath("none.cfg"), error));
  EXPECT_TRUE(error.contains("none.cfg"));

  // More schemes than the limit: the rest is not kept.
  QString many = "//Colors\r\n";
  for (int i = 0; i <= TSkinFile::MaxSchemes; ++i) many += "#S" + QString::number(i) + "\r\n";
  file = Parsed(many + "//EndColors\r\n");
  EXPECT_EQ(int(file.Schemes().size()), TSkinFile::MaxSchemes);
}
