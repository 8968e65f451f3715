/*
 * Edits a collection of screen scripts: a screen list with its buttons, the script editor above an
 * error list, and a tool panel holding the function tree and search. Picking a screen loads its
 * stored script, whose rows end in "\r\n", into the editor with "\n" endings, and every edit is
 * written back with "\r\n" endings. The fLoading flag is shared by these steps so that text or row
 * changes made by the page itself are not taken as user edits. A check runs the selected script
 * through the composition with error checking on and keeps the interpreter's error list, tied to
 * the checked screen through fCheckedScreen. Opening or loading a collection file ends in
 * CollectionReplaced, which hands the new screens to the engine and drops the old check result.
 */
#include "ui/scriptpage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/codedefinitionfile.h"
#include "files/scriptcollection.h"
#include "platform/userinterface.h"
#include "render/screencomposition.h"
#include "script/functiontree.h"
#include "ui/scripteditor.h"
#include "ui/toolpanel.h"

namespace {

// Shared by the open, save-as, import and export dialogs of collections.
const QString CollectionFilter = QStringLiteral("Pixmora scripts (*.sd);;All files (*)");

// Stored scripts use "\r\n" row ends while the editor uses "\n", so "a\r\nb" becomes "a\nb" on its
// way in.
QString ToEditorText(const QString& AScript) {
  return QString(AScript).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Turns every "\n" back into "\r\n", so "a\nb" is stored as "a\r\nb".
QString FromEditorText(const QString& AText) {
  return QString(AText).replace(u'\n', QStringLiteral("\r\n"));
}

// The leaf of the function tree that shows AElement, or none.
TFunctionTreeLeaf* FindLeaf(const TFunctionTreeBranch* ABranch,
                            const TScriptEngineElement* AElement) {
  // Searches depth first: first this branch's linked list of leaves, then each sub-branch in turn;
  // the first leaf found wins. The cast treats every leaf of the tree as a TFunctionTreeLeaf.
  for (TLeaf* leaf = ABranch->Leaf; leaf; leaf = leaf->Next) {
    auto* functionLeaf = static_cast<TFunctionTreeLeaf*>(leaf);
    if (functionLeaf->ScriptEngineElement == AElement) return functionLeaf;
  }
  for (int i = 0; i < ABranch->SubBranchList().Count(); ++i)
    if (TFunctionTreeLeaf* leaf = FindLeaf(ABranch->SubBranchList().Item(i), AElement)) return leaf;
  return nullptr;
}

}  // namespace

TScriptPage::TScriptPage(TPixmoraClass& AEngine, TScriptCollection& ACollection,
                         TUserInterface& AUserInterface, QWidget* AParent)
    : QWidget(AParent), fEngine(AEngine), fCollection(ACollection), fUserInterface(AUserInterface) {
  setObjectName(QStringLiteral("ScriptPage"));
  fScreenList = new QListWidget;
  fScreenList->setObjectName(QStringLiteral("Scr_List"));
  fEditor =
      new TScriptEditor(AEngine.ScriptEngineTree(), AEngine.Parser(), *AEngine.Config().Scripting(),
                        *AEngine.Config().SyntaxHighlighting());
  // Asked each time it is called, so it reflects the output device in use at that moment.
  fEditor->Capabilities = [this] { return fEngine.OutputDevice().Capabilities(); };
  // Compares the list's current row with the frame cycle's shown screen; with no row selected this
  // is -1.
  fEditor->EditingShownScreen = [this] {
    return SelectedScreen() == fEngine.FrameCycle().CurrentScreenIndex();
  };
  // Stays hidden until UpdateErrorList has a check result for the selected screen.
  fErrors = new QListWidget;
  fErrors->setObjectName(QStringLiteral("Scr_Errors"));
  fErrors->setWordWrap(true);
  fErrors->hide();
  fFunctionTree = new QTreeWidget;
  fFunctionTree->setObjectName(QStringLiteral("Scr_FunctionTree"));
  fFunctionTree->setHeaderHidden(true);

  // The screen list with its buttons.
  auto* screens = new QWidget;
  auto* screensLayout = new QVBoxLayout(screens);
  screensLayout->setContentsMargins(0, 0, 0, 0);
  screensLayout->addWidget(fScreenList);
  auto* buttons = new QHBoxLayout;
  // Captures the row layout by reference, so it is only used while the constructor runs; each call
  // adds a tool button and connects its click to AAction.
  const auto button = [&](const QString& AName, const QString& AText, const QString& ATip,
                          auto AAction) {
    auto* b = new QToolButton;
    b->setObjectName(AName);
    b->setText(AText);
    b->setToolTip(ATip);
    connect(b, &QToolButton::clicked, this, AAction);
    buttons->addWidget(b);
  };
  button(QStringLiteral("Scr_Add"), QStringLiteral("+"), tr("Add a screen"),
         [this] { AddScreen(); });
  button(QStringLiteral("Scr_Delete"), QStringLiteral("−"), tr("Delete the screen"),
         [this] { DeleteScreen(); });
  // Asks for a new title prefilled with the current one; does nothing when no screen is selected
  // or the dialog is cancelled.
  button(QStringLiteral("Scr_Rename"), tr("Rename"), tr("Rename the screen"), [this] {
    const int row = SelectedScreen();
    const TScreenData* screen = fCollection.Screens().Screen(row);
    if (!screen) return;
    bool ok = false;
    const QString title = QInputDialog::getText(this, tr("Rename screen"), tr("Title:"),
                                                QLineEdit::Normal, screen->title, &ok);
    if (ok) RenameScreen(title);
  });
  button(QStringLiteral("Scr_Up"), QStringLiteral("▲"), tr("Move up"), [this] { MoveScreen(-1); });
  button(QStringLiteral("Scr_Down"), QStringLiteral("▼"), tr("Move down"),
         [this] { MoveScreen(1); });
  buttons->addStretch();
  screensLayout->addLayout(buttons);

  // The editor above the error list.
  auto* editing = new QSplitter(Qt::Vertical);
  editing->addWidget(fEditor);
  editing->addWidget(fErrors);
  // The editor grows four times as much as the error list when the splitter is resized.
  editing->setStretchFactor(0, 4);
  editing->setStretchFactor(1, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(screens);
  splitter->addWidget(editing);
  fToolPanel = new TToolPanel(fFunctionTree);
  fToolPanel->OnSearch = [this] { Search(); };
  // A chosen font family is pasted at the cursor only while a screen is selected; without one the
  // editor is read-only.
  fToolPanel->OnFontChosen = [this](const QString& AFamily) {
    if (SelectedScreen() < 0) return;
    fEditor->PasteStringToLine(AFamily);
    fEditor->setFocus();
  };
  splitter->addWidget(fToolPanel);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 5);
  splitter->setStretchFactor(2, 2);
  // Initial widths of list, editor and panel; the stretch factors above decide how later resizing
  // is shared.
  splitter->setSizes({170, 640, 230});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  // Row changes load the new screen's script unless fLoading marks them as caused by the page
  // itself.
  connect(fScreenList, &QListWidget::currentRowChanged, this, &TScriptPage::ScreenSelected);
  connect(fEditor, &QPlainTextEdit::textChanged, this, &TScriptPage::EditorChanged);
  // Both a click and activation (Enter or double click) jump to the error's row.
  connect(fErrors, &QListWidget::itemClicked, this, &TScriptPage::ErrorClicked);
  connect(fErrors, &QListWidget::itemActivated, this, &TScriptPage::ErrorClicked);
  connect(fFunctionTree, &QTreeWidget::itemDoubleClicked, this,
          &TScriptPage::FunctionTreeActivated);
  connect(fEditor, &TScriptEditor::HelpRequested, this, [this](const QString& AName) {
    if (OnHelp) OnHelp(AName);
  });
}

// Looks the text up in the collection by key; an empty result, whether the key is missing or its
// text is empty, gives AFallback.
QString TScriptPage::Text(const QString& AKey, const QString& AFallback) const {
  const QString text = fCollection.Text(AKey);
  return text.isEmpty() ? AFallback : text;
}

void TScriptPage::Reload() {
  // The tool panel's texts are set only on the first call.
  if (!fTextsApplied) {
    fTextsApplied = true;
    fToolPanel->ApplyTexts(
        [this](const QString& AKey, const QString& AFallback) { return Text(AKey, AFallback); });
  }
  // The list is rebuilt under fLoading so the row changes caused by clear and addItem do not load
  // scripts or write the editor back.
  fLoading = true;
  fScreenList->clear();
  const TScreenConfig& screens = fCollection.Screens();
  for (int i = 0; i < screens.Count(); ++i) fScreenList->addItem(screens.Screen(i)->title);
  fLoading = false;
  // The function tree is filled only while it is empty, in practice on the first call.
  if (fFunctionTree->topLevelItemCount() == 0) FillFunctionTree();
  // Selects the shown screen, kept within the list: a shown index of 7 with 3 screens selects row
  // 2, and -1 selects row 0.
  SelectScreen(
      std::clamp(fEngine.FrameCycle().CurrentScreenIndex(), 0, std::max(screens.Count() - 1, 0)));
  // With no screens SelectScreen returns early, so the old text is cleared here, again under
  // fLoading so nothing is written back.
  if (screens.Count() == 0) {
    fLoading = true;
    fEditor->clear();
    fLoading = false;
  }
}

void TScriptPage::SelectScreen(int AIndex) {
  // Out-of-range indices, including any index on an empty list, are ignored.
  if (AIndex < 0 || AIndex >= fScreenList->count()) return;
  // Setting the row that is already current emits no signal, so the script is loaded directly to
  // make sure the editor shows it.
  if (fScreenList->currentRow() == AIndex)
    ScreenSelected(AIndex);
  else
    fScreenList->setCurrentRow(AIndex);
}

int TScriptPage::SelectedScreen() const {
  return fScreenList->currentRow();
}

void TScriptPage::ScreenSelected(int ARow) {
  // During a list rebuild or move the row change is left alone.
  if (fLoading) return;
  const TScreenData* screen = fCollection.Screens().Screen(ARow);
  fLoading = true;
  // With no screen at ARow (for instance row -1) the editor is emptied and made read-only;
  // fLoading keeps EditorChanged from writing the loaded text straight back.
  fEditor->setPlainText(screen ? ToEditorText(screen->cfg) : QString());
  fEditor->setReadOnly(!screen);
  fLoading = false;
  // Recolours once the text is in place and shows the error list only if this screen is the
  // checked one.
  fEditor->Recolour();
  UpdateErrorList();
}

void TScriptPage::EditorChanged() {
  if (fLoading) return;
  TScreenData* screen = fCollection.Screens().Screen(SelectedScreen());
  if (!screen) return;
  // Converts the whole editor text back to "\r\n" row ends before comparing with the stored
  // script.
  const QString text = FromEditorText(fEditor->toPlainText());
  // The collection needs saving as soon as a script differs from its stored text.
  if (screen->cfg != text) screen->cfg = text;
}

// Maps a character position to a 0-based row by adding up row lengths without their "\r\n"
// separators and returning the first row whose running total reaches APosition. For "ab\r\ncd" and
// position 3 the totals are 2 and 4, so row 1 is returned; a position past the end gives the last
// row.
int TScriptPage::PositionToLine(const QString& AScript, uint32_t APosition) {
  const QStringList lines = AScript.split(QStringLiteral("\r\n"));
  qsizetype sum = 0;
  for (int i = 0; i < lines.size(); ++i) {
    sum += lines.at(i).size();
    if (sum >= qsizetype(APosition)) return i;
  }
  return int(lines.size()) - 1;
}

// Pauses a running frame cycle, shows the selected screen, decodes its script with the
// interpreter's error checking on, then restores the shown screen and reports the result. Returns
// the error lines, empty when no screen is selected or nothing was found.
QStringList TScriptPage::CheckScript() {
  TFrameCycle& cycle = fEngine.FrameCycle();
  const int selected = SelectedScreen();
  TScreenData* screen = fCollection.Screens().Screen(selected);
  if (!screen) return {};
  // The cycle is only switched off here; it is not started again afterwards.
  if (cycle.Running()) cycle.Btn_ToggleClick(false);
  const int shown = cycle.CurrentScreenIndex();
  // Remembered so the error list is shown only while this screen stays selected.
  fCheckedScreen = selected;
  cycle.ChangeDisplay(selected, false, true, false);
  TScriptInterpreter& interpreter = fEngine.Interpreter();
  const QString script = screen->cfg;
  // The lambda holds its own copy of the script, so positions are mapped against the text being
  // checked.
  interpreter.PositionToLine = [script](uint32_t APosition) {
    return PositionToLine(script, APosition);
  };
  interpreter.ErrorCheckRunning = true;
  QStringList rows, graphicRows;
  // Exceptions are swallowed so that the flag and the position hook below are always reset.
  try {
    fEngine.Composition().DecodeScriptWithoutEffects(*screen, rows, graphicRows);
  } catch (...) {
    // A failing check shows what it collected so far.
  }
  interpreter.ErrorCheckRunning = false;
  interpreter.PositionToLine = nullptr;
  fErrorLines = interpreter.ScriptErrorList;
  // The list shows this check's result before any message about it.
  UpdateErrorList();
  // Switches back only when the check had to change the shown screen.
  if (shown != selected) cycle.ChangeDisplay(shown, false, true, false);
  const QString noErrors = Text(QStringLiteral("Message_SE_NoErrorsFound"), tr("No errors found."));
  if (OnCheckResult) {
    // Each line reads like "12,0#message": the second comma field before "#" is the type, where 0
    // counts as an error and anything else as a warning. A line without that field also yields 0
    // and counts as an error.
    const int errors =
        int(std::count_if(fErrorLines.begin(), fErrorLines.end(), [](const QString& ALine) {
          return ALine.section(u'#', 0, 0).section(u',', 1, 1).toInt() == 0;
        }));
    const int warnings = int(fErrorLines.size()) - errors;
    const QString name = screen->title.isEmpty() ? tr("the screen") : u'"' + screen->title + u'"';
    // Picks the singular text for exactly one, else fills the number into the plural text: 3 gives
    // "3 warnings".
    const auto count = [](int ANumber, const QString& AOne, const QString& AMany) {
      return ANumber == 1 ? AOne : AMany.arg(ANumber);
    };
    QStringList found;
    if (errors > 0) found << count(errors, tr("1 error"), tr("%1 errors"));
    if (warnings > 0) found << count(warnings, tr("1 warning"), tr("%1 warnings"));
    OnCheckResult(fErrorLines.isEmpty()
                      ? tr("Checked %1: %2").arg(name, noErrors)
                      : tr("Checked %1: %2. Click a line of the list to go to its row.")
                            .arg(name, found.join(tr(" and "))));
  }
  // A clean check also shows a hint box besides the OnCheckResult message.
  if (fErrorLines.isEmpty())
    fUserInterface.ShowHint(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"), tr("Hint")), noErrors);
  return fErrorLines;
}

void TScriptPage::UpdateErrorList() {
  // The list appears only when the last check found something and its screen is the selected one;
  // otherwise it is emptied and hidden.
  const bool show = !fErrorLines.isEmpty() && SelectedScreen() == fCheckedScreen;
  fErrors->clear();
  if (show) {
    for (const QString& line : fErrorLines) {
      // For "12,1#Unknown name" the item shows "Unknown name" with a warning icon and keeps row 12
      // as its data; a line without "#" is shown whole.
      const qsizetype hash = line.indexOf(u'#');
      const int type = line.section(u'#', 0, 0).section(u',', 1, 1).toInt();
      auto* item =
          new QListWidgetItem(style()->standardIcon(type == 0 ? QStyle::SP_MessageBoxCritical
                                                              : QStyle::SP_MessageBoxWarning),
                              hash >= 0 ? line.mid(hash + 1) : line);
      item->setData(Qt::UserRole, line.section(u',', 0, 0).toInt());
      fErrors->addItem(item);
    }
  }
  fErrors->setVisible(show);
}

void TScriptPage::ErrorClicked(QListWidgetItem* AItem) {
  if (!AItem) return;
  // Rows in error lines count from 1 while GoToRow counts from 0, so row 12 moves the cursor to
  // the start of row 11.
  fEditor->GoToRow(AItem->data(Qt::UserRole).toInt() - 1);
}

// Rebuilds the tree from the engine's function tree: for each branch its sub-branches first, then
// its leaves, sorted by name at the end.
void TScriptPage::FillFunctionTree() {
  fFunctionTree->clear();
  TFunctionTree& tree = fEngine.ScriptEngineTree().FunctionTree();
  // Held in a std::function so the lambda can call itself for the sub-branches.
  const std::function<void(const TFunctionTreeBranch*, QTreeWidgetItem*)> add =
      [&](const TFunctionTreeBranch* ABranch, QTreeWidgetItem* AParent) {
        for (int i = 0; i < ABranch->SubBranchList().Count(); ++i) {
          const TFunctionTreeBranch* sub = ABranch->SubBranchList().Item(i);
          auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(fFunctionTree);
          item->setText(0, sub->Name);
          add(sub, item);
          // A branch whose leaves are all hidden is not shown either.
          if (item->childCount() == 0) delete item;
        }
        for (TLeaf* leaf = ABranch->Leaf; leaf; leaf = leaf->Next) {
          auto* functionLeaf = static_cast<TFunctionTreeLeaf*>(leaf);
          // A leaf with a handler shows only when its handler agrees.
          if (functionLeaf->Handler() && !functionLeaf->Handler()(functionLeaf, ntAdd)) continue;
          auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(fFunctionTree);
          item->setText(0, leaf->Name());
          // Only leaves tied to a script element store its name; items without a name, such as
          // branches, are ignored on double click.
          if (functionLeaf->ScriptEngineElement)
            item->setData(0, Qt::UserRole, functionLeaf->ScriptEngineElement->Name());
        }
      };
  // Without a root the tree stays empty, so the next Reload tries again.
  if (tree.Root()) add(tree.Root(), nullptr);
  fFunctionTree->sortItems(0, Qt::AscendingOrder);
}

void TScriptPage::FunctionTreeActivated(QTreeWidgetItem* AItem) {
  // Branch items and leaves without an element carry no name and do nothing.
  const QString name = AItem ? AItem->data(0, Qt::UserRole).toString() : QString();
  if (name.isEmpty()) return;
  TScriptEngineElement* element = fEngine.ScriptEngineTree().Find(name);
  if (!element) return;
  // A leaf's handler may take the double click (the counter leaf opens the
  // counter browser).
  TFunctionTree& tree = fEngine.ScriptEngineTree().FunctionTree();
  // The leaf is searched for from the root on each double click.
  if (TFunctionTreeLeaf* leaf = tree.Root() ? FindLeaf(tree.Root(), element) : nullptr;
      leaf && leaf->Handler() && leaf->Handler()(leaf, ntDoubleClick))
    return;
  // Functions are compiled with the editor's tab width and a parameter mode taken from the block
  // at the cursor, code blocks with the tab width only; any other element becomes a "%name()"
  // call.
  QString code;
  if (const auto* function = element->As<TScriptBaseFunction>())
    code = function->Compile(name, TScriptEditor::TabWidth,
                             TScriptBaseFunctionParameterMode(fEditor->CurrentBlockMode()), nullptr,
                             ctScriptCode);
  else if (const auto* block = element->As<TScriptCode>())
    code = block->Compile(TScriptEditor::TabWidth);
  else
    code = u'%' + name + QStringLiteral("()");
  // Compiled code may use "\r\n" row ends, so it is converted before pasting.
  fEditor->PasteStringToLine(ToEditorText(code));
  fEditor->setFocus();
}

bool TScriptPage::ConfirmDiscard() {
  // An unmodified collection needs no question.
  if (!fCollection.Modified()) return true;
  const TMessageBoxResult answer = fUserInterface.MessageBox(
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Question"), tr("Question")),
      tr("The script collection has unsaved changes. Save them first?"), mbbSaveDiscardCancel,
      mbiQuestion, mbrYes);
  // Yes saves first and only goes on when the save succeeded; mbrNo goes on without saving, and
  // any other answer stops.
  if (answer == mbrYes) return SaveCollection();
  return answer == mbrNo;
}

void TScriptPage::NewCollection() {
  if (!ConfirmDiscard()) return;
  fCollection.New();
  Reload();
  if (OnCollectionChanged) OnCollectionChanged();
}

// With an empty AFilename the user picks the file; cancelling either the discard question or the
// dialog returns false and keeps the current collection.
bool TScriptPage::OpenCollection(const QString& AFilename) {
  if (!ConfirmDiscard()) return false;
  QString filename = AFilename;
  if (filename.isEmpty()) filename = ChooseCollection();
  if (filename.isEmpty()) return false;
  QString error;
  // A failed open is reported to the user here, while LoadCollectionFile passes the message back
  // instead.
  if (!fCollection.Open(filename, true, &error)) {
    fUserInterface.ShowError(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")), error);
    return false;
  }
  CollectionReplaced();
  return true;
}

QString TScriptPage::ChooseCollection() {
  const QString userFolder = fEngine.Config().Session()->Path.UserSpecific.Script;
  const QString examples = fEngine.ApplicationDirectory() + QStringLiteral("/data/scripts");
  const QString open = fCollection.CollectionFilename();
  // Starts in the open collection's folder if its file exists, else in the user's script folder if
  // that exists, else in the examples folder.
  QFileDialog dialog(this, tr("Open script collection"),
                     !open.isEmpty() && QFileInfo::exists(open) ? QFileInfo(open).path()
                     : QDir(userFolder).exists()                ? userFolder
                                                                : examples,
                     CollectionFilter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The user's collections and the examples that come with the program are
  // one click away.
  QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
  if (QDir(userFolder).exists()) places << QUrl::fromLocalFile(userFolder);
  if (QDir(examples).exists()) places << QUrl::fromLocalFile(examples);
  dialog.setSidebarUrls(places);
  // The sidebar places take effect in Qt's own dialog, hence the non-native option.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Lets the caller adjust the dialog before it runs.
  if (OnChooseCollection) OnChooseCollection(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// Opens without asking about unsaved changes and without showing errors; AErrorMessage gets any
// failure text.
bool TScriptPage::LoadCollectionFile(const QString& AFilename, QString* AErrorMessage) {
  if (!fCollection.Open(AFilename, false, AErrorMessage)) return false;
  CollectionReplaced();
  return true;
}

void TScriptPage::CollectionReplaced() {
  // The engine gets the new screens and the folder of the collection file.
  fEngine.SetScreens(&fCollection.Screens(), QFileInfo(fCollection.CollectionFilename()).path());
  // Old error lines refer to screens of the replaced collection, so they are dropped.
  fCheckedScreen = -1;
  fErrorLines.clear();
  Reload();
  if (OnCollectionChanged) OnCollectionChanged();
}

// Searches all screens' scripts, the selected one as it stands in the editor and the others
// converted to "\n" row ends, so positions match the editor text. Returns false when the search
// text is empty or not found.
bool TScriptPage::Search() {
  const QString text = fToolPanel->SearchText();
  if (text.isEmpty()) return false;
  QStringList scripts;
  const TScreenConfig& screens = fCollection.Screens();
  for (int i = 0; i < screens.Count(); ++i)
    scripts << (i == SelectedScreen() ? fEditor->toPlainText()
                                      : ToEditorText(screens.Screen(i)->cfg));
  const QTextCursor cursor = fEditor->textCursor();
  const TSearchHit hit = FindText(scripts, SelectedScreen(), text, cursor.selectionEnd(),
                                  cursor.selectionStart(), fToolPanel->SearchOptions());
  if (hit.Screen < 0) {
    fUserInterface.MessageBox(
        Text(QStringLiteral("Message_Hint"), tr("Hint")),
        Text(QStringLiteral("Message_SearchTextNotFound"), tr("The search text was not found.")),
        mbbOK, mbiHint, mbrOK);
    return false;
  }
  // Switching screens reloads the editor before the match is selected.
  if (hit.Screen != SelectedScreen()) SelectScreen(hit.Screen);
  QTextCursor found = fEditor->textCursor();
  found.setPosition(hit.Position);
  // Selects as many characters as the search text has, starting at the hit.
  found.setPosition(hit.Position + int(text.size()), QTextCursor::KeepAnchor);
  fEditor->setTextCursor(found);
  fEditor->ensureCursorVisible();
  return true;
}

void TScriptPage::SelectWholeScript() {
  QTextCursor cursor = fEditor->textCursor();
  cursor.movePosition(QTextCursor::Start);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  fEditor->setTextCursor(cursor);
}

// Saves the editor's selection as a named code definition; empty AFilename, AGroup or AName are
// asked for, and cancelling or a blank answer returns false.
bool TScriptPage::AddCodeDefinition(const QString& AFilename, const QString& AGroup,
                                    const QString& AName) {
  // selectedText marks row breaks with U+2029, which are turned into "\r\n" here.
  const QString selection = fEditor->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                                         QStringLiteral("\r\n"));
  if (selection.isEmpty() || SelectedScreen() < 0) return false;
  const QString folder = fEngine.Config().Session()->Path.UserSpecific.PreDefinition;
  QString filename = AFilename;
  if (filename.isEmpty())
    filename = QFileDialog::getSaveFileName(this, tr("Save code definition"), folder,
                                            tr("Code definitions (*.def);;All files (*)"));
  if (filename.isEmpty()) return false;
  bool ok = true;
  QString group = AGroup;
  if (group.isEmpty())
    group = QInputDialog::getText(this, tr("Code definition"), tr("Group:"), QLineEdit::Normal,
                                  QString(), &ok)
                .trimmed();
  if (!ok || group.isEmpty()) return false;
  QString name = AName;
  if (name.isEmpty())
    name = QInputDialog::getText(this, tr("Code definition"), tr("Name:"), QLineEdit::Normal,
                                 QString(), &ok)
               .trimmed();
  if (!ok || name.isEmpty()) return false;
  QString error;
  if (!TCodeDefinitionFile::SaveCodeDefinition(filename, folder, group, name, selection, error)) {
    fUserInterface.ShowError(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")), error);
    return false;
  }
  return true;
}

// A collection without a filename goes straight to Save As.
bool TScriptPage::SaveCollection() {
  const QString filename = fCollection.CollectionFilename();
  if (filename.isEmpty()) return SaveCollectionAs();
  QString error;
  if (fCollection.Save(error)) return true;
  // A collection that cannot be written (an example of a read-only
  // installation) can still be kept under another name.
  const TMessageBoxResult answer = fUserInterface.MessageBox(
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
      error + QStringLiteral("\n\n") +
          tr("%1 cannot be written. Save the collection under another name?")
              .arg(QDir::toNativeSeparators(filename)),
      mbbYesNo, mbiError, mbrNo);
  // The question defaults to No; only Yes leads to Save As.
  return answer == mbrYes && SaveCollectionAs();
}

bool TScriptPage::SaveCollectionAs(const QString& AFilename) {
  QString filename = AFilename;
  if (filename.isEmpty())
    filename = QFileDialog::getSaveFileName(this, tr("Save script collection"),
                                            fEngine.Config().Session()->Path.UserSpecific.Script,
                                            CollectionFilter);
  // An empty name, such as a cancelled dialog, saves nothing.
  if (filename.isEmpty()) return false;
  QString error;
  if (fCollection.SaveAs(filename, error)) return true;
  fUserInterface.ShowError(
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")), error);
  return false;
}

void TScriptPage::ImportScripts() {
  const QString filename = QFileDialog::getOpenFileName(
      this, tr("Import scripts"), fEngine.Config().Session()->Path.UserSpecific.Script,
      CollectionFilter);
  if (filename.isEmpty()) return;
  // Imported scripts come into the current collection, so the list is rebuilt.
  fCollection.Import(filename);
  Reload();
  if (OnCollectionChanged) OnCollectionChanged();
}

void TScriptPage::ExportScripts() {
  QStringList titles;
  // Exports the selected screens' titles, or the current screen's title when nothing is selected;
  // nothing happens when there is neither.
  for (const QListWidgetItem* item : fScreenList->selectedItems()) titles << item->text();
  if (titles.isEmpty() && fScreenList->currentItem()) titles << fScreenList->currentItem()->text();
  if (titles.isEmpty()) return;
  const QString filename = QFileDialog::getSaveFileName(
      this, tr("Export scripts"), fEngine.Config().Session()->Path.UserSpecific.Script,
      CollectionFilter);
  if (filename.isEmpty()) return;
  fCollection.Export(titles, filename);
}

void TScriptPage::AddScreen() {
  // The new screen is appended, so after the rebuild the last row is selected.
  fCollection.Add();
  fCollection.SetChanged(true);
  Reload();
  SelectScreen(fCollection.Screens().Count() - 1);
  if (OnCollectionChanged) OnCollectionChanged();
}

void TScriptPage::DeleteScreen() {
  const TScreenData* screen = fCollection.Screens().Screen(SelectedScreen());
  if (!screen) return;
  // Delete returns the row to select next; a negative value means nothing was deleted.
  const int next = fCollection.Delete(screen->title);
  if (next < 0) return;
  Reload();
  SelectScreen(next);
  if (OnCollectionChanged) OnCollectionChanged();
}

void TScriptPage::RenameScreen(const QString& ATitle) {
  TScreenData* screen = fCollection.Screens().Screen(SelectedScreen());
  // Blank or unchanged titles are ignored, and a title already used by another screen is refused.
  const QString title = ATitle.trimmed();
  if (!screen || title.isEmpty() || title == screen->title) return;
  if (fCollection.Screens().Find(title)) {
    fUserInterface.ShowError(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
        tr("A screen named \"%1\" exists already.").arg(title));
    return;
  }
  screen->title = title;
  fCollection.SetChanged(true);
  // Only the list item's text changes, so no reload is needed.
  fScreenList->currentItem()->setText(title);
  if (OnCollectionChanged) OnCollectionChanged();
}

// Swaps the selected screen with its neighbour ADelta rows away; moves past either end are
// ignored.
void TScriptPage::MoveScreen(int ADelta) {
  const int from = SelectedScreen();
  const int to = from + ADelta;
  auto& screens = fCollection.Screens().screens;
  if (from < 0 || to < 0 || to >= int(screens.size())) return;
  std::swap(screens[size_t(from)], screens[size_t(to)]);
  TFrameCycle& cycle = fEngine.FrameCycle();
  // The screen shown stays the one shown.
  if (cycle.CurrentScreenIndex() == from)
    cycle.SetCurrentScreenIndex(to);
  else if (cycle.CurrentScreenIndex() == to)
    cycle.SetCurrentScreenIndex(from);
  fCollection.SetChanged(true);
  // Taking and inserting the item change the current row, which fLoading keeps from loading
  // scripts midway.
  fLoading = true;
  QListWidgetItem* item = fScreenList->takeItem(from);
  fScreenList->insertItem(to, item);
  fLoading = false;
  // Selecting the moved row loads the moved screen's script into the editor.
  fScreenList->setCurrentRow(to);
  if (OnCollectionChanged) OnCollectionChanged();
}
