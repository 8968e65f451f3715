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
  // The engine is built once for the whole suite, and its script definitions are read before any
  // editor is made from its tree, parser and configuration. TearDownTestSuite frees it after the
  // last test, so no editor may outlive the suite.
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
    // Each test gets a new editor, and it is shown because the tests below check whether the
    // completion popup is visible and send real key and mouse events.
    fEditor = std::make_unique<TScriptEditor>(fEngine->ScriptEngineTree(), fEngine->Parser(),
                                              *fEngine->Config().Scripting(),
                                              *fEngine->Config().SyntaxHighlighting());
    fEditor->resize(600, 300);
    fEditor->show();
  }
  // Sets the text with the cursor at "|" (removed).
  void SetText(const QString& AText) {
    QString text = AText;
    // Without a "|" the index is −1 and the cursor goes to the end of the text. With one, its
    // index becomes the cursor position once the marker is removed, so "a|b" puts the cursor
    // between a and b.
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
  // The cursor sits somewhere inside the line each time, yet the whole line is wrapped in or
  // unwrapped from "/…/". The leading indent stays outside the delimiters.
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
  // After the first argument's comma, the tip must start with the function name and then its
  // parameter list. In the second text the same call is inside quotes, and it must produce no tip.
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
  // Typing "#" into an empty document opens completion, and every entry offered must begin with
  // "#". Escape must close the list.
  QTest::keyClicks(fEditor.get(), "#");
  ASSERT_TRUE(fEditor->CompletionPopup().isVisible());
  for (const TCompletionEntry& entry : fEditor->CompletionPopup().Entries())
    EXPECT_TRUE(entry.Text.startsWith(u'#')) << entry.Text.toStdString();
  QTest::keyClick(fEditor.get(), Qt::Key_Escape);
  EXPECT_FALSE(fEditor->CompletionPopup().isVisible());
  SetText("#TextMode\n|\n#EndTextMode");
  // Ctrl+Return on an empty line inside a text-mode block inserts the new-line call, followed by a
  // line break.
  QTest::keyClick(fEditor.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(fEditor->toPlainText().contains("%Common.CreateNewLine()\n"))
      << fEditor->toPlainText().toStdString();
}

// Types AKeys into the editor as a user would: "\n" is Enter, "\t" Tab,
// "\x1b" Escape, "\b" Backspace, "\x1f" the Down arrow. Slow typing lets
// every key's events settle, and time pass, before the next key.
void TypeKeys(QWidget* AWidget, const QString& AKeys, bool ASlow) {
  // A delay of −1 keeps QTest's default. Slow typing waits 20 ms per key and then processes
  // pending events, so queued work of the completion runs between keys.
  const int delay = ASlow ? 20 : -1;
  for (const QChar c : AKeys) {
    Qt::Key key = Qt::Key_unknown;
    switch (c.unicode()) {
      case '\n':
        key = Qt::Key_Return;
        break;
      case '\t':
        key = Qt::Key_Tab;
        break;
      case 0x1b:
        key = Qt::Key_Escape;
        break;
      case '\b':
        key = Qt::Key_Backspace;
        break;
      case 0x1f:
        key = Qt::Key_Down;
        break;
      default:
        break;
    }
    if (key != Qt::Key_unknown)
      QTest::keyClick(AWidget, key, Qt::NoModifier, delay);
    else
      QTest::keyClick(AWidget, c.toLatin1(), Qt::NoModifier, delay);
    if (ASlow) QCoreApplication::processEvents();
  }
}

TEST_F(ScriptEditor, CompletionKeepsWhatIsTypedAndInsertsOnlyWhenAsked) {
  struct TCase {
    const char* Keys;
    const char* Expected;  // the line the keys leave
    const char* Reason;
  };
  const std::vector<TCase> cases{
      {"%Mth.Add(1, 2)", "%Mth.Add(1, 2)",
       "a misspelled namespace is kept, '.' and '(' insert nothing"},
      {"%Str.Uper('x')", "%Str.Uper('x')", "a misspelled function is kept"},
      {"%Sytem.CPUUsage(", "%Sytem.CPUUsage(", "no match selects nothing"},
      {"%Math.Add(1, 2)", "%Math.Add(1, 2)", "a correctly typed name stays as typed"},
      {"%Format.alignr\n", "%Format.AlignRight(*", "Enter inserts the selected entry"},
      {"%Format.AlignR\t", "%Format.AlignRight(*", "Tab inserts the selected entry"},
      {"%Format.\x1f\x1f\n", "%Format.*", "arrows choose a row; Enter inserts it"},
      {"%Format.Zzz\n", "%Format.Zzz", "Enter with nothing selected is a line break"},
      {"%Math.Add ", "%Math.Add ", "a blank closes the list and is typed"},
      {"%Ma\x1bth", "%Math", "Escape closes the list, typing goes on"},
      {"%Mx\bath.Add(", "%Math.Add(", "Backspace edits the name being typed"},
      {"%\bx", "x", "Backspace over the trigger closes the list"},
  };
  // Each case runs twice, fast and slow, so the resulting line must not depend on whether queued
  // events ran between keystrokes.
  for (const bool slow : {false, true}) {
    for (const TCase& c : cases) {
      SetText("#TextMode\n|\n#EndTextMode");
      TypeKeys(fEditor.get(), QString::fromLatin1(c.Keys), slow);
      // Block 1 is the line between "#TextMode" and "#EndTextMode", where SetText put the cursor.
      const QString line = fEditor->document()->findBlockByNumber(1).text();
      QString expected = QString::fromLatin1(c.Expected);
      const char* pace = slow ? " (slow)" : " (fast)";
      // "*": the line begins with the text before it and goes on.
      if (expected.endsWith(u'*')) {
        // After the "*" is dropped, the line must be strictly longer than the prefix, so an
        // insertion really added text after it.
        expected.chop(1);
        EXPECT_TRUE(line.startsWith(expected) && line.size() > expected.size())
            << c.Reason << pace << ": " << line.toStdString();
      } else {
        EXPECT_EQ(line, expected) << c.Reason << pace;
      }
    }
  }
}

TEST_F(ScriptEditor, CompletionSelectsNothingWhileNoNameMatches) {
  SetText("#TextMode\n|\n#EndTextMode");
  QTest::keyClicks(fEditor.get(), "%Format.");
  TCompletionPopup& popup = fEditor->CompletionPopup();
  ASSERT_TRUE(popup.isVisible());
  // With only "%Format." typed, the name is empty and the first row is selected. "Al" then selects
  // an entry starting with "Al". "Allx" matches nothing, which leaves no selection while the list
  // stays open.
  EXPECT_NE(popup.Selected(), nullptr) << "an empty name matches the first row";
  QTest::keyClicks(fEditor.get(), "Al");
  ASSERT_NE(popup.Selected(), nullptr);
  EXPECT_TRUE(popup.Selected()->Text.startsWith("Al")) << popup.Selected()->Text.toStdString();
  QTest::keyClicks(fEditor.get(), "lx");
  EXPECT_TRUE(popup.isVisible()) << "a misspelled name keeps the list open";
  EXPECT_EQ(popup.Selected(), nullptr);
  // The two Backspaces remove "lx" and restore "Al", which makes a row selected again.
  QTest::keyClick(fEditor.get(), Qt::Key_Backspace);
  QTest::keyClick(fEditor.get(), Qt::Key_Backspace);
  ASSERT_NE(popup.Selected(), nullptr) << "taking the mistake back selects again";
  // A click inserts the clicked row.
  const int row = 0;
  const QString name = popup.Entries().at(row).Text;
  QTest::mouseClick(popup.viewport(), Qt::LeftButton, {},
                    popup.visualItemRect(popup.item(row)).center());
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(fEditor->document()->findBlockByNumber(1).text().startsWith("%Format." + name))
      << fEditor->document()->findBlockByNumber(1).text().toStdString();
}

TEST_F(ScriptEditor, HelpWordIsTheCallUnderTheCursor) {
  // Position 9 is the "A" of "Add". The whole dotted name is returned without its "%", while a
  // block keyword keeps its "#". A word that has neither marker gives an empty string.
  EXPECT_EQ(TCompletion::WordForHelp("'a'%Math.Add(1, 2)", 9), "Math.Add");
  EXPECT_EQ(TCompletion::WordForHelp("#TextMode", 3), "#TextMode");
  EXPECT_EQ(TCompletion::WordForHelp("plain word", 3), "");
}

TEST_F(ScriptEditor, HelpWindowOpensTheReferenceAtTheFunction) {
  THelpWindow help;
  // The "#Math.Add" fragment must move the browser's cursor to a block that names the function. A
  // help file that does not exist makes ShowPage return false.
  ASSERT_TRUE(help.ShowPage(QStringLiteral(PIXMORA_APP_DIR) + "/data/help/builtins.md#Math.Add"));
  EXPECT_TRUE(help.Browser().textCursor().block().text().contains("Math.Add"))
      << help.Browser().textCursor().block().text().toStdString()
      << help.Browser().document()->blockCount();
  EXPECT_FALSE(help.ShowPage(QStringLiteral(PIXMORA_APP_DIR) + "/data/help/nothing.md"));
}
