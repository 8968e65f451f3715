// Scripts written to hurt: nesting deeper than the stack, numbers that would
// size memory, brackets inside string literals.
#include <QFile>
#include <QTemporaryDir>

#include "../support/scriptfixture.h"
#include "render/customcharacters.h"
#include "render/roweffectset.h"
#include "render/texteffects.h"

namespace {

class HostileInput : public ScriptFixture {
 protected:
  QString Nested(const QString& AOpen, const QString& AInner, const QString& AClose, int ADepth) {
    QString text;
    for (int i = 0; i < ADepth; ++i) text += AOpen;
    text += AInner;
    for (int i = 0; i < ADepth; ++i) text += AClose;
    return text;
  }
};

TEST_F(HostileInput, BracketsInsideStringsDoNotSplitArguments) {
  Check({
      {u"%Str.Copy(':-)',1,2)", u":-"},
      {u"%Str.Pos('(','a(b')", u"2"},
      {u"%Str.Replace('f(x)','(','[')", u"f[x)"},
      {u"%Str.Length('(')", u"1"},
      {u"%Math.Add(%Str.Length('('),2)", u"3"},
      {u"%Str.Copy('a)b(c',2,3)", u")b("},
  });
}

TEST_F(HostileInput, NestingDeeperThanTheLimitStopsTheTextWithAnError) {
  // Every level searches the rest of the text for its closing bracket: texts
  // this long take seconds, more on a slow machine or a sanitizer build, and
  // the hang-up guard would stop them first. The nesting limit is tested here.
  fEngine.Interpreter().AntiHangUpProtection = false;
  const int tooDeep = 10000;
  for (const QString& text :
       {Nested("%Math.Add(1,", "1", ")", tooDeep), Nested("%If(1=1){", "x", "}", tooDeep),
        Nested("%Str.Copy(", "abc", ",1,1)", tooDeep)}) {
    SCOPED_TRACE(text.left(20).toStdString());
    fEngine.Interpreter().ScriptErrorList.clear();
    EXPECT_EQ(Eval(text, true), QString());
    ASSERT_EQ(fEngine.Interpreter().ScriptErrorList.size(), 1);
    EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.first().contains("nested too deeply"));
    EXPECT_EQ(fEngine.Interpreter().NestingDepth(), 0);
    // The next text runs as usual.
    EXPECT_EQ(Eval("%Math.Add(1,2)"), "3");
  }
  // Deep, but within the limit, is evaluated in full.
  EXPECT_EQ(Eval(Nested("%Math.Add(1,", "0", ")", 300)), "300");
  EXPECT_EQ(Eval(Nested("%If(1=1){", "x", "}", 300)), "x");
}

TEST_F(HostileInput, NumbersThatWouldSizeMemoryChangeNothing) {
  QTemporaryDir folder;
  QFile file(folder.filePath("one.cd"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a#" + QByteArray(64, '1') + "\r\n");
  file.close();
  TCustomCharacters& characters = fEngine.CustomCharacters();
  Eval("%Char.Load('" + file.fileName() + "')");
  ASSERT_EQ(characters.LoadedCustomChars.size(), 1);
  Eval("%Char.Store(0, 100000000)");
  Eval("%Char.Store(100000000, 0)");
  Eval("%Char.Store(0, -3)");
  EXPECT_TRUE(characters.CustomCharStore.isEmpty());
  EXPECT_TRUE(characters.ChangedCustomChars.isEmpty());
  Eval("%Char.Animate('" + file.fileName() + "', 2, 1, 200000000)");
  EXPECT_TRUE(characters.CustomCharStore.isEmpty());
  // The largest position there is still works.
  Eval("%Char.Store(0, 255)");
  EXPECT_EQ(characters.CustomCharStore.size(), 256);

  Eval("%Format.Offset(Vertical, 2147483647)%Format.Offset(Horizontal, -2147483648)");
  EXPECT_EQ(fEngine.TextEffects().CurrentSet().YOffset(0), MaxRowOffset);
  EXPECT_EQ(fEngine.TextEffects().CurrentSet().XOffset(0), -MaxRowOffset);
}

}  // namespace
