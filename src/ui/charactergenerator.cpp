/*
 * Implements the custom-character editor: a square board widget that lights or clears the cells of
 * one character under the mouse and signals once a stroke has changed something, and a page that
 * keeps the whole set as "name#bits" lines in fLines. Each edit changes fLines first and then
 * brings the list, the name box or the board in line, through Refresh, ShowRow or a direct item
 * update, and SetSaveNeeded marks the set dirty. fFilling is set around every programmatic change
 * of the list's row, so currentRowChanged does not show a row halfway through an update.
 * TCharacterFile reads and writes the sets, and OpenSet and WriteToDisplay send them to the output
 * device.
 */
#include "ui/charactergenerator.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configsessiondata.h"
#include "device/outputdevice.h"
#include "engine/pixmoraclass.h"
#include "files/characterfile.h"
#include "files/scriptcollection.h"
#include "platform/userinterface.h"

namespace {

// The filter both file dialogs offer, so only ".cd" files are listed.
const QString CharacterFilter = QStringLiteral("Custom Char Definition [ *.cd ] (*.cd)");
// The grid lines; the two boundary colours below form the display frame, the dark one drawn first
// and the silver dots over it.
const QColor GridColour(0x80, 0x80, 0x80);
const QColor BoundaryColour(0xc0, 0xc0, 0xc0);
const QColor BoundaryEdgeColour(0x40, 0x40, 0x40);

}  // namespace

// --- TCharacterBoard ------------------------------------------------------------

TCharacterBoard::TCharacterBoard(QWidget* AParent) : QWidget(AParent) {
  setObjectName(QStringLiteral("DrawBoard"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setCursor(Qt::CrossCursor);
}

void TCharacterBoard::SetData(const QString& AData) {
  // Cell i is lit only when the string has a character at i and it is '1'; any other character, or
  // none, leaves it off. An empty string therefore clears the board, which ShowRow relies on when
  // nothing is selected.
  for (int i = 0; i < Side * Side; ++i) fCells[size_t(i)] = i < AData.size() && AData[i] == u'1';
  update();
}

QString TCharacterBoard::Data() const {
  // Always Side × Side characters, whatever SetData was given, so BoardDrawn's "name#bits" line
  // has a fixed length of bits.
  QString data(Side * Side, u'0');
  for (int i = 0; i < Side * Side; ++i)
    if (fCells[size_t(i)]) data[i] = u'1';
  return data;
}

void TCharacterBoard::SetDisplayCell(int AWidth, int AHeight) {
  // Clamped so the frame never reaches past the board; a zero in either direction hides the frame,
  // since paintEvent needs both above zero.
  fDisplayWidth = std::clamp(AWidth, 0, Side);
  fDisplayHeight = std::clamp(AHeight, 0, Side);
  update();
}

// With eight cells a side, a widget of 321 × 400 gives min 321, minus 1 is 320, and 320 / 8 is 40
// pixels per cell; the size hint of 321 is exactly such a board.
int TCharacterBoard::CellSize() const {
  // One pixel more than the cells, for the closing grid line.
  return std::max(0, std::min(width(), height()) - 1) / Side;
}

int TCharacterBoard::CellAt(const QPoint& APoint) const {
  const int cell = CellSize();
  // A cell of one pixel is all grid line (every coordinate modulo 1 is 0), so sizes below 2 give
  // no cell at all.
  if (cell < 2 || APoint.x() < 0 || APoint.y() < 0) return -1;
  const int column = APoint.x() / cell;
  const int row = APoint.y() / cell;
  if (column >= Side || row >= Side) return -1;
  // The grid lines lie on the multiples of the cell size.
  if (APoint.x() % cell == 0 || APoint.y() % cell == 0) return -1;
  return row * Side + column;
}

QPoint TCharacterBoard::CellCentre(int ACell) const {
  const int cell = CellSize();
  // The +1 steps past the grid line at the cell's left and top; with 40-pixel cells, cell 9 (row
  // 1, column 1) has its centre at 40 + 20 + 1 = 61 on both axes.
  return {(ACell % Side) * cell + cell / 2 + 1, (ACell / Side) * cell + cell / 2 + 1};
}

void TCharacterBoard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int cell = CellSize();
  const int side = cell * Side;
  // The whole widget takes the window colour first, so the area beside the square board matches
  // the page.
  painter.fillRect(rect(), palette().window());
  // The white square is one pixel wider than the cells, so that it covers the closing grid line at
  // side.
  painter.fillRect(QRect(0, 0, side + 1, side + 1), Qt::white);
  // A widget too small for one pixel per cell shows only the white corner.
  if (cell == 0) return;
  // Lit cells fill from one pixel inside the grid line and are cell − 1 wide, so the grid lines
  // stay visible; a disabled board, which has no selected character, draws them dark grey.
  for (int i = 0; i < Side * Side; ++i)
    if (fCells[size_t(i)])
      painter.fillRect(QRect((i % Side) * cell + 1, (i / Side) * cell + 1, cell - 1, cell - 1),
                       isEnabled() ? Qt::black : Qt::darkGray);
  painter.setPen(GridColour);
  // Side + 1 lines at the multiples of the cell size, the same positions CellAt treats as no cell.
  for (int k = 0; k <= Side; ++k) {
    painter.drawLine(k * cell, 0, k * cell, side);
    painter.drawLine(0, k * cell, side, k * cell);
  }
  // The part of the character the display shows.
  if (fDisplayWidth > 0 && fDisplayHeight > 0) {
    // Silver dots on a dark line, so the frame shows on white and on black cells.
    const QRect frame(0, 0, fDisplayWidth * cell, fDisplayHeight * cell);
    // The frame starts at the top-left corner and covers the first fDisplayWidth columns and
    // fDisplayHeight rows; this solid one-pixel line is what the gaps between the dots show.
    painter.setPen(QPen(BoundaryEdgeColour, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(BoundaryColour, 3, Qt::DotLine, Qt::FlatCap));
    painter.drawRect(frame);
  }
}

// The left button wins when both are held; a move with neither button pressed changes nothing.
void TCharacterBoard::PaintAt(const QPoint& APoint, Qt::MouseButtons AButtons) {
  bool lit;
  if (AButtons & Qt::LeftButton)
    lit = true;
  else if (AButtons & Qt::RightButton)
    lit = false;
  else
    return;
  const int cell = CellAt(APoint);
  // A cell already in the wanted state is left alone, so dragging across it neither repaints nor
  // counts as a change of the stroke.
  if (cell < 0 || fCells[size_t(cell)] == lit) return;
  fCells[size_t(cell)] = lit;
  fStrokeChanged = true;
  update();
}

void TCharacterBoard::mousePressEvent(QMouseEvent* AEvent) {
  // Each press starts a new stroke, so Drawn reports only what this stroke changed.
  fStrokeChanged = false;
  PaintAt(AEvent->position().toPoint(), AEvent->buttons());
}

void TCharacterBoard::mouseMoveEvent(QMouseEvent* AEvent) {
  PaintAt(AEvent->position().toPoint(), AEvent->buttons());
}

void TCharacterBoard::mouseReleaseEvent(QMouseEvent* AEvent) {
  // The other button may still paint.
  if (AEvent->buttons() & (Qt::LeftButton | Qt::RightButton)) return;
  if (fStrokeChanged) {
    fStrokeChanged = false;
    // One signal per stroke, however many cells changed; the page then reads the whole board
    // through Data.
    Q_EMIT Drawn();
  }
}

// --- TCharacterGeneratorPage ------------------------------------------------------

TCharacterGeneratorPage::TCharacterGeneratorPage(TPixmoraClass& AEngine,
                                                 TScriptCollection& ACollection,
                                                 TUserInterface& AUserInterface, QWidget* AParent)
    : QWidget(AParent), fEngine(AEngine), fCollection(ACollection), fUserInterface(AUserInterface) {
  setObjectName(QStringLiteral("CharacterGeneratorPage"));
  // The default dialogs; the members are public so that other code can put its own chooser in
  // their place.
  ChooseOpenFile = [this](const QString& AStart) {
    return QFileDialog::getOpenFileName(this, tr("Open character set"), AStart, CharacterFilter);
  };
  ChooseSaveFile = [this](const QString& AStart) {
    return QFileDialog::getSaveFileName(this, tr("Save character set"), AStart, CharacterFilter);
  };

  // Makes a named button with a tooltip whose click runs AAction on this page.
  const auto button = [this](const QString& AName, const QString& AText, const QString& ATip,
                             auto AAction) {
    auto* b = new QPushButton(AText);
    b->setObjectName(AName);
    b->setToolTip(ATip);
    connect(b, &QPushButton::clicked, this, AAction);
    return b;
  };

  // The file row.
  fFile = new QLineEdit;
  fFile->setObjectName(QStringLiteral("CharGFile"));
  // Only SetFilename and Refresh write this box; it shows the file of the set and the placeholder
  // until one is saved.
  fFile->setReadOnly(true);
  fFile->setPlaceholderText(tr("(not saved yet)"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(tr("File:")));
  fileRow->addWidget(fFile, 1);
  fileRow->addWidget(button(QStringLiteral("CharGNew"), tr("New"), tr("Start a new character set"),
                            [this] { NewSet(); }));
  fileRow->addWidget(button(QStringLiteral("CharGOpen"), tr("Open…"), tr("Open a character set"),
                            [this] { OpenSet(); }));
  fileRow->addWidget(button(QStringLiteral("CharGSave"), tr("Save…"), tr("Save the character set"),
                            [this] { Save(); }));
  fileRow->addWidget(button(QStringLiteral("CharGWrite"), tr("Write to display"),
                            tr("Send every character to the display, the first to position 0"),
                            [this] { WriteToDisplay(); }));

  // The characters with their names.
  fList = new QListWidget;
  fList->setObjectName(QStringLiteral("CharGList"));
  fList->setToolTip(tr("Hold Ctrl and drag a character to move it"));
  // The filter on the viewport carries out the Ctrl+drag reordering in eventFilter.
  fList->viewport()->installEventFilter(this);
  fTitle = new QLineEdit;
  fTitle->setObjectName(QStringLiteral("chargtitle"));
  fTitle->setPlaceholderText(tr("Name (Enter renames)"));
  // Add and Delete are kept as members because Refresh and ShowRow enable them according to the
  // limit and the selection.
  fAdd = button(QStringLiteral("CharGAdd"), tr("Add"), tr("Add an empty character"),
                [this] { AddCharacter(); });
  fDelete = button(QStringLiteral("CharGDel"), tr("Delete"), tr("Delete the character"),
                   [this] { DeleteCharacter(); });
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(fAdd);
  listButtons->addWidget(fDelete);
  auto* characters = new QVBoxLayout;
  characters->addWidget(fList, 1);
  characters->addWidget(fTitle);
  characters->addLayout(listButtons);

  fBoard = new TCharacterBoard;
  auto* hint =
      new QLabel(tr("Left button: pixel on · right button: pixel off · dotted frame: the part the "
                    "display shows"));
  hint->setWordWrap(true);
  auto* drawing = new QVBoxLayout;
  drawing->addWidget(fBoard, 1);
  drawing->addWidget(hint);

  auto* body = new QHBoxLayout;
  body->addLayout(characters, 1);
  body->addLayout(drawing, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(fileRow);
  layout->addLayout(body, 1);

  // Rows set by the page itself are shown afterwards through Refresh, so only the user's row
  // changes show the row here.
  connect(fList, &QListWidget::currentRowChanged, this, [this](int ARow) {
    if (!fFilling) ShowRow(ARow);
  });
  // A name takes effect only on Enter; typing without it leaves the set as it was.
  connect(fTitle, &QLineEdit::returnPressed, this, [this] { RenameCharacter(fTitle->text()); });
  connect(fBoard, &TCharacterBoard::Drawn, this, &TCharacterGeneratorPage::BoardDrawn);
  // With an empty set this disables the name box, Delete and the board and leaves Add enabled.
  Refresh(true);
}

QString TCharacterGeneratorPage::Text(const QString& AKey, const QString& AFallback) const {
  // A key with no text in the collection gives an empty string, and then the built-in fallback is
  // used.
  const QString text = fCollection.Text(AKey);
  return text.isEmpty() ? AFallback : text;
}

QString TCharacterGeneratorPage::ScriptFolder() const {
  return fEngine.Config().Session()->Path.UserSpecific.Script;
}

int TCharacterGeneratorPage::SelectedRow() const {
  const int row = fList->currentRow();
  // The list can briefly hold a different number of rows than fLines, so a current row counts only
  // when it also indexes fLines.
  return row >= 0 && row < fLines.size() ? row : -1;
}

void TCharacterGeneratorPage::UpdateDisplayCell() {
  const TOutputDevice& device = fEngine.OutputDevice();
  // Only a device with custom characters gets a frame; its character size is capped at the board's
  // side before it is passed on.
  if (device.Capabilities() & dcCustomChar) {
    const TControllerInterfaceResolution cell = device.TextModeCharacterResolution();
    fBoard->SetDisplayCell(int(std::min<uint32_t>(cell.Width, TCharacterBoard::Side)),
                           int(std::min<uint32_t>(cell.Height, TCharacterBoard::Side)));
  } else {
    fBoard->SetDisplayCell(0, 0);
  }
}

void TCharacterGeneratorPage::Refresh(bool ARedrawList) {
  if (ARedrawList) {
    // The selection is remembered by name and by row before the list is rebuilt from the names of
    // fLines.
    const int oldRow = fList->currentRow();
    const QString selected = fList->currentItem() ? fList->currentItem()->text() : QString();
    const bool hadSelection = fList->currentItem() != nullptr;
    fFilling = true;
    fList->clear();
    for (const QString& line : fLines) fList->addItem(TCustomCharacters::GetCCharID(line));
    int row = -1;
    if (hadSelection) {
      for (int i = 0; i < fList->count() && row < 0; ++i)
        if (fList->item(i)->text() == selected) row = i;
      // When the name is gone the old row is kept, capped at the new last row: row 5 of a list
      // refilled with three names becomes row 2, and an empty list gives -1.
      if (row < 0) row = std::min(oldRow, fList->count() - 1);
    }
    fList->setCurrentRow(row);
    fFilling = false;
  }
  // Without a usable row the first character is chosen, quietly, so that ShowRow runs only once
  // below.
  if (SelectedRow() < 0 && !fLines.isEmpty()) {
    fFilling = true;
    fList->setCurrentRow(0);
    fFilling = false;
  }
  ShowRow(SelectedRow());
  fFile->setText(fFilename);
  // At MaxCharacters the Add button is disabled, matching the check in AddCharacter.
  fAdd->setEnabled(fLines.size() < MaxCharacters);
  UpdateDisplayCell();
}

void TCharacterGeneratorPage::ShowRow(int ARow) {
  const bool selected = ARow >= 0 && ARow < fLines.size();
  fDelete->setEnabled(selected);
  fTitle->setEnabled(selected);
  fBoard->setEnabled(selected);
  // With no character selected the name box and the board are cleared and cannot be edited.
  if (!selected) {
    fTitle->clear();
    fBoard->SetData(QString());
    return;
  }
  fTitle->setText(TCustomCharacters::GetCCharID(fLines[ARow]));
  fBoard->SetData(TCustomCharacters::GetCCharData(fLines[ARow]));
}

void TCharacterGeneratorPage::SelectCharacter(int ARow) {
  if (ARow < 0 || ARow >= fList->count()) return;
  fList->setCurrentRow(ARow);
}

void TCharacterGeneratorPage::SetSaveNeeded(bool AValue) {
  fSaveNeeded = AValue;
  // A new change asks again on leaving the page, because ConfirmLeave skips the question only
  // while fLeaveAsked is set.
  if (AValue) fLeaveAsked = false;
  if (OnStateChanged) OnStateChanged();
}

void TCharacterGeneratorPage::SetFilename(const QString& AFilename) {
  fFilename = AFilename;
  fFile->setText(fFilename);
  if (OnStateChanged) OnStateChanged();
}

void TCharacterGeneratorPage::BoardDrawn() {
  const int row = SelectedRow();
  if (row < 0) return;
  // The line is rebuilt from the current name and the full board.
  const QString line = TCustomCharacters::GetCCharID(fLines[row]) + u'#' + fBoard->Data();
  // A stroke that lit and then cleared the same cells leaves the line equal, and the set is not
  // marked dirty.
  if (line == fLines[row]) return;
  fLines[row] = line;
  SetSaveNeeded(true);
}

void TCharacterGeneratorPage::AddCharacter() {
  if (fLines.size() >= MaxCharacters) return;
  QSet<QString> names;
  for (const QString& line : fLines) names.insert(TCustomCharacters::GetCCharID(line));
  int number = 0;
  while (names.contains(QStringLiteral("Unnamed Char %1").arg(number))) ++number;
  const QString name = QStringLiteral("Unnamed Char %1").arg(number);
  // A new character has every bit off, TCharacterFile::CharacterDataLength zeros after the '#'.
  fLines.append(name + u'#' + QString(TCharacterFile::CharacterDataLength, u'0'));
  fFilling = true;
  fList->addItem(name);
  fList->setCurrentRow(fList->count() - 1);
  fFilling = false;
  // Refresh(false) shows the new row on the board and disables Add once the limit is reached.
  Refresh(false);
  SetSaveNeeded(true);
}

void TCharacterGeneratorPage::DeleteCharacter() {
  const int row = SelectedRow();
  if (row < 0) return;
  fLines.removeAt(row);
  fFilling = true;
  delete fList->takeItem(row);
  // The row that moved into the deleted one's place is selected, or the new last row; -1 when the
  // set is now empty.
  fList->setCurrentRow(std::min(row, fList->count() - 1));
  fFilling = false;
  Refresh(false);
  if (!fLines.isEmpty()) SetSaveNeeded(true);
}

bool TCharacterGeneratorPage::RenameCharacter(const QString& ATitle) {
  const int row = SelectedRow();
  if (row < 0) return false;
  const QString caption =
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"), tr("Hint"));
  if (ATitle.isEmpty()) {
    fUserInterface.ShowHint(
        caption, Text(QStringLiteral("Message_CCharTileNull"), tr("The character needs a name.")));
    return false;
  }
  // A name is one line of the file.
  if (ATitle.contains(u'\n') || ATitle.contains(u'\r')) return false;
  const QString current = TCustomCharacters::GetCCharID(fLines[row]);
  if (ATitle != current) {
    // Only a changed name is checked against the others, and the character's own row is skipped.
    for (int i = 0; i < fLines.size(); ++i)
      if (i != row && TCustomCharacters::GetCCharID(fLines[i]) == ATitle) {
        fUserInterface.ShowHint(caption, Text(QStringLiteral("Message_CCharTileExists"),
                                              tr("A character with this name exists already.")));
        return false;
      }
  }
  fLines[row] = ATitle + u'#' + TCustomCharacters::GetCCharData(fLines[row]);
  // The list item and the name box are updated directly, so the selection and the board stay as
  // they are.
  fList->item(row)->setText(ATitle);
  fTitle->setText(ATitle);
  // Entering the same name again rewrites the line but does not mark the set dirty.
  if (ATitle != current) SetSaveNeeded(true);
  return true;
}

void TCharacterGeneratorPage::MoveCharacter(int AFrom, int ATo) {
  if (AFrom < 0 || AFrom >= fLines.size()) return;
  // The target is clamped to the set: with five characters, a target of 9 becomes 4.
  const int to = std::clamp(ATo, 0, int(fLines.size()) - 1);
  if (to == AFrom) return;
  // QList::move puts the line at index to and shifts the rows between by one; the list item is
  // taken and reinserted at the same index, so both stay in step.
  fLines.move(AFrom, to);
  fFilling = true;
  QListWidgetItem* item = fList->takeItem(AFrom);
  fList->insertItem(to, item);
  fList->setCurrentRow(to);
  fFilling = false;
  Refresh(false);
  SetSaveNeeded(true);
}

bool TCharacterGeneratorPage::eventFilter(QObject* AObject, QEvent* AEvent) {
  if (AObject != fList->viewport()) return QWidget::eventFilter(AObject, AEvent);
  switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
      auto* event = static_cast<QMouseEvent*>(AEvent);
      // Only Ctrl with the left button picks a character up; every other press goes on to the list
      // as usual.
      if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier)) break;
      const int row = fList->indexAt(event->position().toPoint()).row();
      if (row < 0) break;
      // Picked up: the list keeps its selection until the character is put down.
      fDragRow = row;
      SelectCharacter(row);
      fList->viewport()->setCursor(Qt::DragMoveCursor);
      // Consuming the press keeps the list from starting its own selection or drag.
      return true;
    }
    case QEvent::MouseMove:
      // While a character is held, moves are swallowed so the list does not change its selection.
      if (fDragRow >= 0) return true;
      break;
    case QEvent::MouseButtonRelease: {
      if (fDragRow < 0) break;
      auto* event = static_cast<QMouseEvent*>(AEvent);
      const QPoint point = event->position().toPoint();
      int row = fList->indexAt(point).row();
      // A release outside every item goes to row 0 when above the first item and to the last row
      // otherwise; the list cannot be empty here, because the press hit an item.
      if (row < 0) {
        // Beyond the ends: the first or the last row.
        const QRect first = fList->visualItemRect(fList->item(0));
        row = point.y() < first.top() ? 0 : fList->count() - 1;
      }
      const int from = fDragRow;
      fDragRow = -1;
      fList->viewport()->unsetCursor();
      MoveCharacter(from, row);
      // The release is consumed as well, and the held row is cleared before the move, so a later
      // press starts afresh.
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(AObject, AEvent);
}

void TCharacterGeneratorPage::NewSet() {
  // Unless the security messages are switched off, the user must agree, and the default answer is
  // no; ConfirmLeave is not used here.
  if (!fEngine.Config().Application()->SkipSecurityMessage() &&
      !fUserInterface.AskYesNo(
          QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Question"), tr("Question")),
          Text(QStringLiteral("Message_NewCCharEdit"),
               tr("Start a new character set? Characters not saved are lost.")),
          false))
    return;
  fLines.clear();
  fFilename.clear();
  Refresh(true);
  // An empty set with no file counts as saved.
  SetSaveNeeded(false);
}

bool TCharacterGeneratorPage::OpenSet(const QString& AFilename) {
  // The set in hand is not dropped unsaved without asking.
  if (!ConfirmLeave(true)) return false;
  QString filename = AFilename;
  // Without a given name the dialog opens in the user's script folder; a cancelled dialog loads
  // nothing.
  if (filename.isEmpty() && ChooseOpenFile) filename = ChooseOpenFile(ScriptFolder());
  if (filename.isEmpty()) return false;
  filename = TCustomCharacters::LocateFile(filename, ScriptFolder());
  QStringList lines;
  QString error;
  const QString caption =
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error"));
  if (!TCharacterFile::Read(filename, lines, error)) {
    fUserInterface.ShowError(caption, error);
    return false;
  }
  // A file with too many lines is refused as a whole and the current set stays as it was.
  if (lines.size() > MaxCharacters) {
    fUserInterface.ShowError(caption, tr("%1: the file holds %2 lines; a character set holds at "
                                         "most %3 characters.")
                                          .arg(filename)
                                          .arg(lines.size())
                                          .arg(MaxCharacters));
    return false;
  }
  fLines = lines;
  // The list is cleared before Refresh(true) so that no old selection is carried over; Refresh
  // then selects the first character of the new set.
  fFilling = true;
  fList->clear();
  fFilling = false;
  SetFilename(filename);
  Refresh(true);
  SetSaveNeeded(false);
  // Each successful load is also sent to the display at once.
  WriteToDisplay();
  return true;
}

bool TCharacterGeneratorPage::Save() {
  if (!ChooseSaveFile) return false;
  // The dialog starts at the current file, or in the script folder when the set has no file yet.
  const QString filename = ChooseSaveFile(fFilename.isEmpty() ? ScriptFolder() : fFilename);
  if (filename.isEmpty()) return false;
  return SaveTo(filename);
}

bool TCharacterGeneratorPage::SaveTo(const QString& AFilename) {
  QString error, written;
  if (!TCharacterFile::Save(AFilename, fLines, error, &written)) {
    fUserInterface.ShowError(
        QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
        tr("The character set was not saved.") + QStringLiteral("\r\n") + error);
    return false;
  }
  // The name the file was actually written under is kept, which SaveTo's caller may have given
  // without the extension.
  SetFilename(written);
  SetSaveNeeded(false);
  return true;
}

void TCharacterGeneratorPage::WriteToDisplay() {
  // The device pads what it is given to its number of characters: it gets a
  // copy, so the set keeps exactly the user's characters.
  QStringList characters = fLines;
  fEngine.CustomCharacters().WriteCharsToLCD(characters, -1, 0);
}

bool TCharacterGeneratorPage::ConfirmLeave(bool AQuitting) {
  // On leaving the page the question is asked once per change; on quitting it is asked whenever
  // there are unsaved changes.
  if (!fSaveNeeded || (!AQuitting && fLeaveAsked)) return true;
  fLeaveAsked = true;
  const TMessageBoxResult answer = fUserInterface.MessageBox(
      QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Question"), tr("Question")),
      Text(QStringLiteral("Message_CCharSave"),
           tr("The character set has unsaved changes. Save them first?")),
      AQuitting ? mbbSaveDiscardCancel : mbbYesNo, mbiQuestion, mbrYes);
  // Cancel stops the caller, any answer other than Yes goes on without saving, and Yes runs the
  // save dialog, whose cancel also stops the caller.
  if (answer == mbrCancel) return false;
  if (answer != mbrYes) return true;
  return Save();
}
