// What the editor does beyond plain typing: comment toggle, parameter tips,
// the new-line snippet, the word the help opens, and completion rules.
#include "ui/scripteditor.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include "config/configbase.h"
#include "engine/pixmoraclass.h"
#include "ui/helpwindow.h"
#include "uitestsupport.h"

namespace {

class ScriptEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureWidgetApplication();
    fEngine = new TPixmoraClass(QStringLiteral(PIXMORA_APP_DIR));
    fEngine->ReadScriptDefinitions();
  }
  static void TearDownTestSuite() {
    delete fEngine;
    fEngine = nullptr;
  }
  void SetUp() override {
    fEditor = std::make_unique<TScriptEditor>(fEngine->ScriptEngineTree(), fEngine->Parser(),
                                              *fEngine->Config().Scripting(),
                                              *fEngine->Config().SyntaxHighlighting());
    fEditor->resize(600, 300);
    fEditor->show();
  }
  // Sets the text with the cursor at "|" (removed).
  void SetText(const QString& AText) {
    QString text = AText;
    const int cursor = int(text.indexOf(u'|'));
    text.remove(u'|');
    fEditor->setPlainText(text);
    QTextCursor place = fEditor->textCursor();
    place.setPosition(cursor < 0 ? int(text.size()) : cursor);
    fEditor->setTextCursor(place);
  }

  static TPixmoraClass* fEngine;
  std::unique_ptr<TScriptEditor> fEditor;
};
TPixmoraClass* ScriptEditor::fEngine = nullptr;

}  // namespace

TEST_F(ScriptEditor, CommentToggleWorksLineWise) {
  struct TCase {
    const char* Before;
    const char* After;
  };
  for (const TCase& c : std::vector<TCase>{
           {"#TextMode\n  'a|b'\n#EndTextMode", "#TextMode\n  /'ab'/\n#EndTextMode"},
           {"#TextMode\n  /'a|b'/\n#EndTextMode", "#TextMode\n  'ab'\n#EndTextMode"},
           // A line that holds a weak comment is commented with the strong delimiter.
           {"#TextMode\n'a'/x/|\n#EndTextMode", "#TextMode\n°'a'/x/°\n#EndTextMode"},
       }) {
    SetText(QString::fromUtf8(c.Before));
    fEditor->ToggleComment();
    EXPECT_EQ(fEditor->toPlainText(), QString::fromUtf8(c.After)) << c.Before;
  }
}

TEST_F(ScriptEditor, ParameterTipNamesTheParameterBeingTyped) {
  SetText("#TextMode\n%Math.Add(1, |\n#EndTextMode");
  fEditor->ShowParameterTip(true);
  EXPECT_TRUE(fEditor->LastParameterTip().startsWith("Math.Add\nX, Y"))
      << fEditor->LastParameterTip().toStdString();
  SetText("#TextMode\n'%Math.Add(|'\n#EndTextMode");
  fEditor->ShowParameterTip(true);
  EXPECT_TRUE(fEditor->LastParameterTip().isEmpty()) << "a bracket inside a string opens no call";
}

TEST_F(ScriptEditor, HashListsOnlyBlocksAndSnippetInsertsTheNewLineCall) {
  SetText("");
  QTest::keyClicks(fEditor.get(), "#");
  ASSERT_TRUE(fEditor->CompletionPopup().isVisible());
  for (const TCompletionEntry& entry : fEditor->CompletionPopup().Entries())
    EXPECT_TRUE(entry.Text.startsWith(u'#')) << entry.Text.toStdString();
  QTest::keyClick(&fEditor->CompletionPopup(), Qt::Key_Escape);
  SetText("#TextMode\n|\n#EndTextMode");
  QTest::keyClick(fEditor.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(fEditor->toPlainText().contains("%Common.CreateNewLine()\n"))
      << fEditor->toPlainText().toStdString();
}

TEST_F(ScriptEditor, HelpWordIsTheCallUnderTheCursor) {
  EXPECT_EQ(TCompletion::WordForHelp("'a'%Math.Add(1, 2)", 9), "Math.Add");
  EXPECT_EQ(TCompletion::WordForHelp("#TextMode", 3), "#TextMode");
  EXPECT_EQ(TCompletion::WordForHelp("plain word", 3), "");
}

TEST_F(ScriptEditor, HelpWindowOpensTheReferenceAtTheFunction) {
  THelpWindow help;
  ASSERT_TRUE(help.ShowPage(QStringLiteral(PIXMORA_APP_DIR) + "/data/help/builtins.md#Math.Add"));
  EXPECT_TRUE(help.Browser().textCursor().block().text().contains("Math.Add"))
      << help.Browser().textCursor().block().text().toStdString()
      << help.Browser().document()->blockCount();
  EXPECT_FALSE(help.ShowPage(QStringLiteral(PIXMORA_APP_DIR) + "/data/help/nothing.md"));
}
