/*
 * A plain text editor for scripts with per-character colouring, a completion list, a row-number
 * margin and key shortcuts. Every text change runs Recolour, which computes one property per
 * character, hands a copy to TScriptHighlighter and marks the partners at the cursor. A cursor
 * move restores and re-marks only those partner positions. Typing a trigger opens
 * TCompletionPopup, which remembers where the typed name begins; FollowCompletion re-matches or
 * hides it as typing goes on, and InsertCompletion replaces that range. The fUpdating flag keeps
 * TextChanged and CursorMoved from acting while colouring is being rebuilt.
 */
#include "ui/scripteditor.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "config/configscripting.h"
#include "config/configsyntaxhighlighting.h"
#include "script/scriptenginetree.h"
#include "script/scriptparser.h"

namespace {

// Bold and the other font styles come from the style flags; weight is either bold or normal.
QTextCharFormat FormatOf(const TCharProperty& AProperty) {
  QTextCharFormat format;
  format.setForeground(AProperty.Color);
  format.setBackground(AProperty.BackColor);
  format.setFontWeight(AProperty.Style.testFlag(TCustomConfigurationItem::fsBold) ? QFont::Bold
                                                                                  : QFont::Normal);
  format.setFontItalic(AProperty.Style.testFlag(TCustomConfigurationItem::fsItalic));
  format.setFontUnderline(AProperty.Style.testFlag(TCustomConfigurationItem::fsUnderline));
  format.setFontStrikeOut(AProperty.Style.testFlag(TCustomConfigurationItem::fsStrikeOut));
  return format;
}

// A small square with a letter: the completion icons until a skin brings its own.
QIcon LetterIcon(QChar ALetter, const QColor& AColor) {
  // A transparent 16 × 16 pixmap with a rounded square inset by one pixel and a bold white
  // 11-pixel letter centred on it.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(AColor);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(ALetter));
  return QIcon(pixmap);
}

}  // namespace

// Properties is indexed by position in the whole document, so each character of the block is
// looked up at the block's start plus its offset.
void TScriptHighlighter::highlightBlock(const QString& AText) {
  const int start = currentBlock().position();
  // Stale colouring is not applied; for example, a block starting at 100 with 20 characters needs
  // at least 120 properties and is otherwise left unformatted.
  if (size_t(start + AText.size()) > Properties.size()) return;
  for (int i = 0; i < AText.size(); ++i) setFormat(i, 1, FormatOf(Properties[size_t(start + i)]));
}

// --- The completion list ---------------------------------------------------------

TCompletionPopup::TCompletionPopup(TScriptEditor& AEditor)
    : QListWidget(&AEditor), fEditor(AEditor) {
  setObjectName(QStringLiteral("ScrEdit_CodeHint"));
  setFrameShape(QFrame::Box);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The editor keeps the key focus while the list is open.
  setFocusPolicy(Qt::NoFocus);
  // The viewport takes the clicks, so it too must refuse focus, or a click would take the focus
  // from the editor.
  viewport()->setFocusPolicy(Qt::NoFocus);
  hide();
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
    // Rows match indices of fEntries because Show adds one item per entry in order; a row outside
    // the entries is ignored.
    const int index = row(AItem);
    if (index < 0 || index >= int(fEntries.size())) return;
    fEditor.InsertCompletion(fEntries[size_t(index)]);
  });
}

QIcon TCompletionPopup::IconFor(const TCompletionEntry& AEntry) const {
  const TScriptEngineElement* element = AEntry.ScriptElement;
  const bool plugin = element && element->InheritsFrom(&TScriptPluginFunction::ClassInfo);
  // The skin's picture for the kind, else a letter.
  const auto icon = [this](const char* APicture, QChar ALetter, const QColor& AColor) {
    const QString picture = SkinPicture ? SkinPicture(QString::fromLatin1(APicture)) : QString();
    if (!picture.isEmpty())
      if (QIcon skinned(picture); !skinned.isNull()) return skinned;
    return LetterIcon(ALetter, AColor);
  };
  // Order matters: a namespace gets its icon unless it is a plugin, which then falls through to
  // the plugin icon; an entry with no element gets an empty icon.
  if (AEntry.IsNamespace && !plugin) return icon("namespace.png", u'N', QColor(0x60, 0x60, 0x60));
  if (!element) return {};
  if (element->InheritsFrom(&TScriptVariable::ClassInfo))
    return icon("variable.png", u'V', QColor(0x1e, 0x7b, 0x34));
  if (element->InheritsFrom(&TScriptColor::ClassInfo))
    return icon("color.png", u'C', QColor(0xb0, 0x40, 0x90));
  if (element->InheritsFrom(&TScriptList::ClassInfo))
    return icon("list.png", u'L', QColor(0x20, 0x70, 0x90));
  if (element->InheritsFrom(&TScriptUserdefinedFunction::ClassInfo))
    return icon("ufunc.png", u'U', QColor(0xc0, 0x70, 0x10));
  if (plugin) return icon("plugin.png", u'P', QColor(0x80, 0x30, 0x30));
  if (element->InheritsFrom(&TScriptBlock::ClassInfo))
    return icon("block.png", u'#', QColor(0x2e, 0x8b, 0x57));
  // Any element that matched none of the kinds above gets the 'F' icon.
  return icon("ifunc.png", u'F', QColor(0x20, 0x4a, 0xa0));
}

// AStart is the document position where the typed name begins; CompletionPrefix and
// InsertCompletion read it back. An empty list only hides the popup.
void TCompletionPopup::Show(std::vector<TCompletionEntry> AEntries, const QRect& ACursorRect,
                            int AStart) {
  fEntries = std::move(AEntries);
  fStart = AStart;
  clear();
  if (fEntries.empty()) {
    hide();
    return;
  }
  // The width is at least 145; each row needs its text plus 18 and 15 for the icon and margins,
  // the scroll bar and 6 more, e.g. 100 + 18 + 15 + 15 + 6 = 154.
  int width = 145;
  const QFontMetrics metrics(font());
  for (const TCompletionEntry& entry : fEntries) {
    QString text = entry.Text;
    if (entry.ShowParentesis) text += u'(' + entry.Parameter + u')';
    auto* item = new QListWidgetItem(IconFor(entry), text, this);
    item->setToolTip(entry.Code);
    width = std::max(width, metrics.horizontalAdvance(text) + 18 + 15 +
                                verticalScrollBar()->sizeHint().width() + 6);
  }
  const int rows = std::min(int(fEntries.size()), MaxVisibleRows);
  // Rows are counted at least 18 pixels high, up to MaxVisibleRows of them, plus the frame on both
  // sides.
  const int height = rows * std::max(sizeHintForRow(0), 18) + 2 * frameWidth();
  QWidget* area = fEditor.viewport();
  width = std::min(width, area->width() - 10);
  // Placed 5 pixels right of the cursor, or shifted left when it would overflow: in a 600-wide
  // viewport, a list 200 wide at cursor 500 would end at 705, so x becomes 395.
  int x = ACursorRect.right() + 5;
  if (x + width > area->width()) x = std::max(5, area->width() - width - 5);
  // Below the cursor when it fits, otherwise above it, never above the top.
  int y = ACursorRect.bottom() + 3;
  if (y + height > area->height()) y = std::max(0, ACursorRect.top() - height - 3);
  // The popup is a child of the editor, not of its viewport, so viewport coordinates are mapped
  // past the row-number margin.
  setGeometry(QRect(fEditor.viewport()->mapTo(&fEditor, QPoint(x, y)), QSize(width, height)));
  // The first row is current, so Enter or Tab takes it at once.
  setCurrentRow(0);
  show();
  raise();
}

const TCompletionEntry* TCompletionPopup::Selected() const {
  const int index = currentRow();
  // A current row that is not selected counts as no choice, since Match clears the selection when
  // nothing fits.
  if (index < 0 || index >= int(fEntries.size()) || !item(index)->isSelected()) return nullptr;
  return &fEntries[size_t(index)];
}

// The first entry whose name begins with the prefix, ignoring case, becomes current and is
// scrolled into view; when none fits, nothing is current and the list stays open.
void TCompletionPopup::Match(const QString& APrefix) {
  for (int index = 0; index < int(fEntries.size()); ++index) {
    QStringView name = fEntries[size_t(index)].Text;
    // A block's name carries its "#", which was typed before the list opened.
    if (name.startsWith(u'#')) name = name.mid(1);
    if (name.startsWith(APrefix, Qt::CaseInsensitive)) {
      setCurrentRow(index);
      scrollToItem(item(index), QAbstractItemView::EnsureVisible);
      return;
    }
  }
  setCurrentRow(-1);
  clearSelection();
}

// --- The row numbers ------------------------------------------------------------

TLineNumberArea::TLineNumberArea(TScriptEditor& AEditor) : QWidget(&AEditor), fEditor(AEditor) {
  setObjectName(QStringLiteral("ScrEdit_LeftBar"));
}

QSize TLineNumberArea::sizeHint() const {
  // Only the width matters; the editor's resizeEvent sets the height.
  return {fEditor.LineNumberWidth(), 0};
}

void TLineNumberArea::paintEvent(QPaintEvent* AEvent) {
  fEditor.PaintLineNumbers(AEvent);
}

// --- The editor --------------------------------------------------------------------

TScriptEditor::TScriptEditor(TScriptEngineTree& ATree, const TScriptParser& AParser,
                             const TConfigScripting& AScripting,
                             const TConfigSyntaxHighlighting& AStyles, QWidget* AParent)
    : QPlainTextEdit(AParent),
      fTree(ATree),
      fParser(AParser),
      fScripting(AScripting),
      fStyles(AStyles),
      fColoring(AParser, AStyles),
      fCompletion(ATree, AParser),
      fHighlighter(new TScriptHighlighter(document())),
      fPopup(new TCompletionPopup(*this)),
      fLineNumbers(new TLineNumberArea(*this)) {
  setObjectName(QStringLiteral("scr_edit"));
  // The margin grows once the block count needs more than three digits.
  const auto updateMargin = [this] { setViewportMargins(LineNumberWidth(), 0, 0, 0); };
  connect(this, &QPlainTextEdit::blockCountChanged, this, updateMargin);
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& ARect, int ADy) {
    // When scrolling, the numbers scroll by the same amount; otherwise only the strip that changed
    // is repainted.
    if (ADy != 0)
      fLineNumbers->scroll(0, ADy);
    else
      fLineNumbers->update(0, ARect.y(), fLineNumbers->width(), ARect.height());
  });
  setLineWrapMode(QPlainTextEdit::NoWrap);
  ApplyFont();
  // Edits recolour the whole text; cursor moves re-mark the partners and follow the completion.
  connect(this, &QPlainTextEdit::textChanged, this, &TScriptEditor::TextChanged);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TScriptEditor::CursorMoved);
}

void TScriptEditor::ApplyFont() {
  const TConfigFont* configured = fStyles.Font();
  QFont font(configured->Name());
  font.setStyleHint(QFont::Monospace);
  // "Courier New" is a Windows face; the system's fixed font stands in for it.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The size is clamped to 6 through 48 points.
  font.setPointSize(int(std::clamp(configured->Size(), 6u, 48u)));
  setFont(font);
  // A tab stop is TabWidth spaces wide in this font.
  setTabStopDistance(QFontMetricsF(font).horizontalAdvance(u' ') * TabWidth);
  fLineNumbers->setFont(font);
  // The digit width changed with the font, so the margin is recomputed.
  setViewportMargins(LineNumberWidth(), 0, 0, 0);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, fColoring.EditorBackground());
  colours.setColor(QPalette::Text, fColoring.FontColor());
  setPalette(colours);
}

int TScriptEditor::LineNumberWidth() const {
  int digits = 1;
  // Digits of the block count, at least three, times the width of '9', plus 10: 1234 rows give
  // four digits, 99 rows give three.
  for (int rows = std::max(1, blockCount()); rows >= 10; rows /= 10) ++digits;
  // Room for three digits at least, so the text does not jump at row 10 or 100.
  digits = std::max(digits, 3);
  return 10 + QFontMetrics(font()).horizontalAdvance(u'9') * digits;
}

void TScriptEditor::resizeEvent(QResizeEvent* AEvent) {
  QPlainTextEdit::resizeEvent(AEvent);
  const QRect area = contentsRect();
  // The number area covers the margin at the left of the contents, over its full height.
  fLineNumbers->setGeometry(QRect(area.left(), area.top(), LineNumberWidth(), area.height()));
}

void TScriptEditor::PaintLineNumbers(QPaintEvent* AEvent) {
  QPainter painter(fLineNumbers);
  const QColor base = palette().color(QPalette::Base);
  const QColor text = palette().color(QPalette::Text);
  // A margin a shade apart from the text area, with muted numbers.
  painter.fillRect(AEvent->rect(), base.lightness() > 128 ? base.darker(108) : base.lighter(130));
  QColor number = text;
  // Other rows' numbers are dimmed to alpha 140; the cursor's row uses the full text colour.
  number.setAlpha(140);
  const int current = textCursor().blockNumber();
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  const int width = fLineNumbers->width() - 5;
  // Walks down from the first visible block, adding each block's height, and stops once a block
  // starts below the area to repaint.
  while (block.isValid() && top <= AEvent->rect().bottom()) {
    if (block.isVisible() && bottom >= AEvent->rect().top()) {
      painter.setPen(block.blockNumber() == current ? text : number);
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

void TScriptEditor::Recolour() {
  fUpdating = true;
  const QString text = toPlainText();
  const TOutputDeviceCapabilities capabilities =
      Capabilities ? Capabilities() : TOutputDeviceCapabilities(dcTextMode | dcGraphicMode);
  fBaseProperties = fColoring.Colour(text, fScripting.SyntaxHighlighting(), capabilities);
  // fBaseProperties stays unmarked; the highlighter's copy receives the partner marks, whose
  // positions fMarked records.
  fHighlighter->Properties = fBaseProperties;
  fMarked.clear();
  if (fScripting.SyntaxHighlighting())
    fMarked = fColoring.MarkPartners(text, textCursor().position(), fHighlighter->Properties);
  fHighlighter->rehighlight();
  fUpdating = false;
}

void TScriptEditor::TextChanged() {
  if (fUpdating) return;
  Recolour();
}

// The list closes when the cursor goes before the name's start or the text since then holds a
// non-name character, such as a paragraph break, which selectedText returns as U+2029.
void TScriptEditor::FollowCompletion() {
  if (!fPopup->isVisible()) return;
  const QString prefix = CompletionPrefix();
  if (textCursor().position() < fPopup->Start() ||
      !std::all_of(prefix.begin(), prefix.end(), IsNameCharacter))
    fPopup->hide();
  else
    fPopup->Match(prefix);
}

void TScriptEditor::CursorMoved() {
  FollowCompletion();
  // Repainted so the current row's number follows the cursor.
  fLineNumbers->update();
  if (fUpdating || !fScripting.SyntaxHighlighting()) return;
  // The properties must cover exactly the document's characters, whose count includes a final
  // separator; right after an edit, before recolouring, they differ and the marks are left as they
  // are.
  if (fBaseProperties.size() != size_t(document()->characterCount() - 1)) return;
  fUpdating = true;
  std::vector<int> touched = fMarked;
  // Old marks are restored from the unmarked copy, new ones are set, and the blocks of both old
  // and new positions are rehighlighted, so leaving a bracket unmarks it.
  for (const int position : fMarked)
    fHighlighter->Properties[size_t(position)] = fBaseProperties[size_t(position)];
  fMarked =
      fColoring.MarkPartners(toPlainText(), textCursor().position(), fHighlighter->Properties);
  touched.insert(touched.end(), fMarked.begin(), fMarked.end());
  for (const int position : touched)
    fHighlighter->rehighlightBlock(document()->findBlock(position));
  fUpdating = false;
}

QString TScriptEditor::TextBeforeCursor() const {
  const int position = textCursor().position();
  // At most MaxLookBehind characters: at position 50 with a look-behind of 200, start is 0 and all
  // 50 are returned.
  const int start = std::max(0, position - TCompletion::MaxLookBehind);
  return toPlainText().mid(start, position - start);
}

TEditBlockMode TScriptEditor::CurrentBlockMode() const {
  return TSyntaxColoring::BlockModeAt(toPlainText(), textCursor().position());
}

void TScriptEditor::GoToRow(int ARow) {
  // Rows count from zero; a negative row goes to the first and a row past the last is ignored.
  const QTextBlock block = document()->findBlockByNumber(std::max(0, ARow));
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  setTextCursor(cursor);
  centerCursor();
  setFocus();
}

void TScriptEditor::PasteStringToLine(const QString& AText) {
  textCursor().insertText(AText);
}

void TScriptEditor::ShowCompletion(QChar ATrigger) {
  // Without a callback, the shown screen is assumed to be the one being edited.
  const bool shown = EditingShownScreen ? EditingShownScreen() : true;
  // A name begun before the list is asked for is the start of the match.
  const QString before = TextBeforeCursor();
  qsizetype start = before.size();
  while (start > 0 && IsNameCharacter(before.at(start - 1))) --start;
  const QString prefix = before.mid(start);
  // Asked for inside a name, the character before the name is the trigger.
  const QChar trigger = IsNameCharacter(ATrigger) && start > 0 ? before.at(start - 1) : ATrigger;
  fPopup->Show(fCompletion.Entries(QStringView(before).left(start), trigger, CurrentBlockMode(),
                                   shown, TabWidth),
               cursorRect(), textCursor().position() - int(prefix.size()));
  if (!prefix.isEmpty() && fPopup->isVisible()) fPopup->Match(prefix);
}

bool TScriptEditor::IsNameCharacter(QChar AChar) {
  // Letters and digits of any script count, as well as the underscore.
  return AChar.isLetterOrNumber() || AChar == u'_';
}

QString TScriptEditor::CompletionPrefix() const {
  const int position = textCursor().position();
  const int start = fPopup->Start();
  if (position < start) return {};
  QTextCursor range(document());
  range.setPosition(start);
  range.setPosition(position, QTextCursor::KeepAnchor);
  return range.selectedText();
}

void TScriptEditor::InsertCompletion(const TCompletionEntry& AEntry) {
  fPopup->hide();
  QString code = AEntry.Code;
  // Entry code may carry CRLF or '§' for line breaks; both become plain newlines.
  code.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'§', u'\n');
  // The name typed so far is replaced by the entry.
  QTextCursor cursor = textCursor();
  // The minimum guards a cursor that went back before the start.
  const int start = std::min(fPopup->Start(), cursor.position());
  cursor.setPosition(start);
  cursor.setPosition(textCursor().position(), QTextCursor::KeepAnchor);
  // One edit block, so a single undo takes back the whole insertion.
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  // The trigger just typed is not doubled.
  const QChar previous = start > 0 ? document()->characterAt(start - 1) : QChar();
  // Typing "%" and choosing "%Format" gives one "%", not two; only %, :, / and # are stripped this
  // way.
  if (!code.isEmpty() && previous == code.front() && QStringLiteral("%:/#").contains(previous))
    code.remove(0, 1);
  cursor.insertText(code);
  cursor.endEditBlock();
  setTextCursor(cursor);
  setFocus();
}

bool TScriptEditor::CompletionKey(QKeyEvent* AEvent) {
  // With nothing selected, Down goes to the first row and Up to the last; otherwise the row moves
  // by the step, clamped to the list.
  const auto step = [this](int ADelta) {
    const int count = fPopup->count();
    if (count == 0) return;
    const int row = fPopup->currentRow() < 0 || !fPopup->Selected()
                        ? (ADelta > 0 ? 0 : count - 1)
                        : std::clamp(fPopup->currentRow() + ADelta, 0, count - 1);
    fPopup->setCurrentRow(row);
  };
  // One row less than a page, so the last row stays in view.
  const int page = TCompletionPopup::MaxVisibleRows - 1;
  switch (AEvent->key()) {
    case Qt::Key_Escape:
      fPopup->hide();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
      if (const TCompletionEntry* entry = fPopup->Selected()) {
        // The entry is copied, so InsertCompletion does not read from the list's storage while the
        // text changes.
        InsertCompletion(TCompletionEntry(*entry));
        return true;
      }
      // Nothing chosen: the key does what it does without a list.
      fPopup->hide();
      return false;
    case Qt::Key_Up:
      step(-1);
      return true;
    case Qt::Key_Down:
      step(1);
      return true;
    case Qt::Key_PageUp:
      step(-page);
      return true;
    case Qt::Key_PageDown:
      step(page);
      return true;
    case Qt::Key_Backspace:
      // The editor deletes the character, then FollowCompletion re-matches or closes the list.
      return false;
    default:
      break;
  }
  const QString text = AEvent->text();
  const bool command =
      AEvent->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Any character that cannot be part of a name closes the list and is typed.
  if (command || (!text.isEmpty() && !(text.size() == 1 && IsNameCharacter(text.front()))))
    fPopup->hide();
  return false;
}

void TScriptEditor::focusOutEvent(QFocusEvent* AEvent) {
  fPopup->hide();
  QPlainTextEdit::focusOutEvent(AEvent);
}

void TScriptEditor::ShowParameterTip(bool AForced) {
  // Ctrl+Space forces the tip; otherwise it appears only when code tool tips are enabled.
  if (!AForced && !fScripting.CodeToolTip()) return;
  const TCompletion::TParameterTip tip = fCompletion.ParameterTip(TextBeforeCursor());
  fLastTip = tip.Text.isEmpty() ? QString() : tip.Caption + u'\n' + tip.Text;
  if (fLastTip.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // Just below and to the right of the cursor; the caption is bold and the text is escaped, with
  // its line breaks as <br>.
  const QPoint at = viewport()->mapToGlobal(cursorRect().bottomRight() + QPoint(3, 1));
  QToolTip::showText(at,
                     QStringLiteral("<b>%1</b><br>%2")
                         .arg(tip.Caption.toHtmlEscaped(),
                              tip.Text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))),
                     this);
}

void TScriptEditor::ToggleComment() {
  QTextCursor cursor = textCursor();
  const bool selection = cursor.hasSelection();
  // Without a selection the whole current line is toggled.
  if (!selection) {
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  }
  const int start = cursor.selectionStart();
  const QString text = cursor.selectedText();
  const QString trimmed = text.trimmed();
  int firstBlank = 0;
  while (firstBlank < text.size() && text.at(firstBlank).isSpace()) ++firstBlank;
  const int lastNonBlank = firstBlank + int(trimmed.size()) - 1;
  // A comment here is trimmed text that begins with a comment delimiter whose comment ends exactly
  // at the trimmed end.
  const bool isComment =
      trimmed.size() >= 2 && TScriptParser::IsCommentDelimiter(trimmed.front()) &&
      fParser.SearchCommentEnd(trimmed.front(), trimmed, 1, true) == int32_t(trimmed.size());
  const int caret = textCursor().position();
  QTextCursor edit(document());
  edit.beginEditBlock();
  if (isComment) {
    // The closing delimiter is removed first so the opening one's position stays valid: for "
    // 'x'", position 4 goes, then 2.
    edit.setPosition(start + lastNonBlank);
    edit.deleteChar();
    edit.setPosition(start + firstBlank);
    edit.deleteChar();
  } else {
    // The strong delimiter is used when the text begins with the weak one or contains a
    // comment-begin delimiter.
    bool strongNeeded = trimmed.startsWith(TScriptParser::WeakComment);
    for (int i = start; i < start + text.size() && size_t(i) < fBaseProperties.size(); ++i)
      if (fBaseProperties[size_t(i)].Tag == ckCommentBeginDelimiter) strongNeeded = true;
    const QChar delimiter =
        strongNeeded ? TScriptParser::StrongComment : TScriptParser::WeakComment;
    // The closing delimiter is inserted first for the same reason; the opening one then goes at
    // the selection start or after the leading blanks.
    edit.setPosition(start + int(text.size()));
    edit.insertText(QString(delimiter));
    edit.setPosition(selection ? start : start + firstBlank);
    edit.insertText(QString(delimiter));
  }
  edit.endEditBlock();
  if (!selection) {
    QTextCursor moved = textCursor();
    // Without a selection the caret moves by one, following the delimiter added or removed.
    moved.setPosition(std::max(0, caret + (isComment ? -1 : 1)));
    setTextCursor(moved);
  }
}

void TScriptEditor::InsertNewLineSnippet() {
  const auto* function =
      fTree.Find<TScriptInternalFunction>(QStringLiteral("Common.CreateNewLine"));
  if (!function) return;
  const auto mode = TScriptBaseFunctionParameterMode(CurrentBlockMode());
  // Compiled for the block mode at the cursor; nothing happens when the tree lacks
  // Common.CreateNewLine.
  QString code = function->Compile(function->Name(), TabWidth, mode, nullptr, ctScriptCode);
  code.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor = textCursor();
  cursor.insertText(code + u'\n');
  setTextCursor(cursor);
}

void TScriptEditor::keyPressEvent(QKeyEvent* AEvent) {
  const bool listOpen = fPopup->isVisible();
  // While the list is open it sees each key first; a consumed key goes no further.
  if (listOpen && CompletionKey(AEvent)) return;
  const bool control = AEvent->modifiers().testFlag(Qt::ControlModifier);
  // Either the key code or the produced text may signal the slash.
  if (control && (AEvent->key() == Qt::Key_Slash || AEvent->text() == QStringLiteral("/"))) {
    ToggleComment();
    return;
  }
  if (control && (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)) {
    InsertNewLineSnippet();
    return;
  }
  if (control && AEvent->key() == Qt::Key_Space) {
    ShowParameterTip(true);
    return;
  }
  if (AEvent->key() == Qt::Key_F1) {
    const QString word = TCompletion::WordForHelp(toPlainText(), textCursor().position());
    Q_EMIT HelpRequested(word);
    return;
  }
  if (AEvent->key() == Qt::Key_Escape) {
    QToolTip::hideText();
    // Escape hides the tip but still reaches the editor.
    fLastTip.clear();
  }
  QPlainTextEdit::keyPressEvent(AEvent);
  FollowCompletion();
  const QString typed = AEvent->text();
  if (typed.size() != 1 || control) return;
  const QChar c = typed.front();
  // Only a single character typed without Ctrl opens the list, and only when IntelliSense is on
  // and the list is closed.
  if ((c == u'#' || c == u'%' || c == u'.') && fScripting.IntelliSense() && !fPopup->isVisible())
    ShowCompletion(c);
  else if (c == u'(')
    ShowParameterTip(false);
}
