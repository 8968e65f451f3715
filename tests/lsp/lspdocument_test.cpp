// How the language server reads an open file into screens, blocks and names,
// also when the file is cut short or is a code definition.
#include "lsp/lspdocument.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// "TITLE first+count [blocks]" for each screen.
QStringList Layout(const TLspDocument& ADocument) {
  QStringList screens;
  for (const TLspScreen& screen : ADocument.Screens()) {
    QStringList blocks;
    for (const TLspBlock& block : screen.Blocks)
      blocks << block.Name + (block.Closed ? QString() : QStringLiteral("…"));
    screens << QStringLiteral("%1 %2+%3 [%4]")
                   .arg(screen.Title)
                   .arg(screen.FirstLine)
                   .arg(screen.LineCount)
                   .arg(blocks.join(' '));
  }
  return screens;
}

}  // namespace

// Each row is read into a TLspDocument and compared by its Layout. The ".def" row is read by its
// Group and ID lines instead of //ScreenDef sections.
TEST(LspDocument, ReadsScreensAsTheCollectionReaderDoes) {
  const struct {
    const char* Uri;
    const char* Text;
    QStringList Expected;
    const char* Reason;
  } cases[] = {
      {"file:///a.sd",
       "ID=x\n//ScreenDef\nTitle=One\nSpecCharFile=\n#Header\n#EndHeader\n#TextMode\n'a'\n"
       "//EndDef\n//ScreenDef\nTitle=Two\nSpecCharFile=\n//EndDef\n",
       {"One 4+4 [Header TextMode…]", "Two 12+0 []"},
       "a block without its end runs to the screen's end; an empty screen has no lines"},
      {"file:///a.sd",
       "//ScreenDef\r\nTitle=Cut\r\n",
       {"Cut 2+0 []"},
       "a file that ends after the title (CR LF lines)"},
      {"file:///a.sd",
       "//ScreenDef\nTitle=Cut\nSpecCharFile=\n#TextMode\n'a'",
       {"Cut 3+1 [TextMode…]"},
       "without //EndDef the file's last line is not read"},
      {"file:///snippet.def",
       "Group = Clocks\nID    = Big clock\n#TextMode\n%Foo()\n#EndTextMode",
       {"Big clock 2+3 [TextMode]"},
       "a code definition is one script after two lines"},
      {"file:///a.sd", "", {}, "an empty file"},
  };
  for (const auto& row : cases) {
    // The third argument is the document version.
    const TLspDocument document(QString::fromLatin1(row.Uri), QString::fromUtf8(row.Text), 1);
    EXPECT_EQ(Layout(document), row.Expected) << row.Reason;
    // Every position of the file can be asked about.
    for (int line = 0; line <= document.Lines().size(); ++line)
      for (int column = 0; column < 40; column += 3) {
        // Lines run one past the last line and columns past most line ends. Nothing is expected of
        // the answers; these calls only have to return for any position.
        document.WordAt({line, column});
        // ScriptBefore is only asked for positions that ScreenAt placed inside a screen; a
        // negative result means none.
        if (const int screen = document.ScreenAt({line, column}); screen >= 0)
          document.ScriptBefore(screen, {line, column});
      }
  }
}

TEST(LspDocument, FindsDefinitionsAndUsesOutsideStringsAndComments) {
  const TLspDocument document(
      "file:///a.sd",
      "//ScreenDef\nTitle=A\nSpecCharFile=\n%Var.Def(n = 1)'n is %n()'/n/%n()°n°\n"
      "%var.def(Total, Global = 0)\n//EndDef\n//ScreenDef\nTitle=B\nSpecCharFile=\n"
      "%Var.Def(n = 2)%total()%N()\n//EndDef\n",
      1);
  QStringList definitions;
  for (const TLspDefinition& definition : document.Definitions())
    definitions << QStringLiteral("%1 %2 %3:%4%5")
                       .arg(definition.Name)
                       .arg(definition.Screen)
                       .arg(definition.Range.Start.Line)
                       .arg(definition.Range.Start.Column)
                       .arg(definition.Global ? " global" : "");
  // "%Var.Def(" is nine characters, so each name starts at column 9. The lower-case "%var.def" is
  // still taken as a definition, and its Global scope is kept.
  EXPECT_EQ(definitions, QStringList({"n 0 3:9", "Total 0 4:9 global", "n 1 9:9"}));

  // A screen finds its own definition first, then the global ones.
  EXPECT_EQ(document.FindDefinitions("N", 1).front()->Range.Start.Line, 9);
  // "total" finds screen 0's global "Total" from screen 1, so lookups ignore case.
  EXPECT_EQ(document.FindDefinitions("total", 1).front()->Screen, 0);

  QStringList uses;
  for (const TLspRange& range : document.FindReferences("n"))
    uses << QStringLiteral("%1:%2").arg(range.Start.Line).arg(range.Start.Column);
  // Not in 'n is %n()', not in the comments /n/ and °n°.
  EXPECT_EQ(uses, QStringList({"3:9", "3:30", "9:9", "9:24"}));
}
