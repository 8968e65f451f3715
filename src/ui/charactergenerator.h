#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

#include "render/customcharacters.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TPixmoraClass;
class TScriptCollection;
class TUserInterface;

// The 8 × 8 drawing board of one custom character. The left button paints a
// cell black (lit), the right button white; the grid lines between the cells
// take no paint. A dotted silver frame from the top-left corner shows the part
// of the cell the display really uses.
class TCharacterBoard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Side = TCustomCharacters::PatternSide;

  explicit TCharacterBoard(QWidget* AParent = nullptr);

  // The bit data shown: "0"/"1", eight per row, top row first; missing
  // digits are off, digits past the 64th are not shown.
  void SetData(const QString& AData);
  // The 64 cells row by row, "1" for a black cell.
  QString Data() const;
  // The display's cell size in pixels (0 × 0: no frame).
  void SetDisplayCell(int AWidth, int AHeight);
  int DisplayCellWidth() const { return fDisplayWidth; }
  int DisplayCellHeight() const { return fDisplayHeight; }

  // Screen pixels per cell: the board is square, its side a multiple of 8.
  int CellSize() const;
  // The cell (row × 8 + column) under a point of the widget; -1 on a grid
  // line or beside the board.
  int CellAt(const QPoint& APoint) const;
  // The middle of a cell, where a click paints it.
  QPoint CellCentre(int ACell) const;

  QSize sizeHint() const override { return {321, 321}; }
  QSize minimumSizeHint() const override { return {81, 81}; }

 Q_SIGNALS:
  // A stroke ended (mouse button released) and changed at least one cell.
  void Drawn();

 protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

 private:
  void PaintAt(const QPoint& APoint, Qt::MouseButtons AButtons);

  std::array<bool, Side * Side> fCells{};
  int fDisplayWidth = 0;
  int fDisplayHeight = 0;
  bool fStrokeChanged = false;
};

// The character-generator page: a set of custom characters (the edit list,
// one definition line "name#bits" per character, its index the position the
// character takes on the display), drawn on the board, named, ordered, tried
// on the display and kept in ".cd" files.
class TCharacterGeneratorPage : public QWidget {
  Q_OBJECT
 public:
  // The most characters a set holds: as many lines as scripts can address in
  // a character file. A longer file is refused.
  static constexpr int MaxCharacters = TCustomCharacters::MaxFileIndex + 1;

  TCharacterGeneratorPage(TPixmoraClass& AEngine, TScriptCollection& ACollection,
                          TUserInterface& AUserInterface, QWidget* AParent = nullptr);

  // Fills the page from the edit list; ARedrawList refills the list and keeps
  // the selected name selected (or the nearest row when it is gone).
  void Refresh(bool ARedrawList);

  // A new, empty set (after the question unless security messages are off).
  void NewSet();
  // Loads a ".cd" file (an open dialog when AFilename is empty) and sends it
  // to the display; false when nothing was loaded.
  bool OpenSet(const QString& AFilename = QString());
  // Saves the set under a name chosen in a save dialog (the current name
  // offered); false when cancelled or failed.
  bool Save();
  // Saves the set to AFilename (".cd" appended unless the name contains it).
  // A failed save keeps the old file and the set, and says why.
  bool SaveTo(const QString& AFilename);
  // Sends every character of the set to the display, the first at position 0.
  void WriteToDisplay();
  void AddCharacter();
  void DeleteCharacter();
  // Renames the selected character; false (with a message) for an empty name
  // or the name of another character.
  bool RenameCharacter(const QString& ATitle);
  // Moves a character to another row; the rows between shift by one.
  void MoveCharacter(int AFrom, int ATo);
  // Selects a row and shows its character.
  void SelectCharacter(int ARow);

  // Asks whether unsaved changes should be saved first; true when the caller
  // may go on. Leaving the page asks once per change; quitting always asks.
  bool ConfirmLeave(bool AQuitting);

  const QStringList& Lines() const { return fLines; }
  QString Filename() const { return fFilename; }
  bool SaveNeeded() const { return fSaveNeeded; }
  int SelectedRow() const;
  // The main window's title while the page is shown: the caption, "#" and the file name.
  QString WindowTitle(const QString& ACaption) const { return ACaption + u'#' + fFilename; }

  QListWidget& List() { return *fList; }
  QLineEdit& TitleBox() { return *fTitle; }
  QLineEdit& FileBox() { return *fFile; }
  TCharacterBoard& Board() { return *fBoard; }

  // The file dialogs; tests and scripted runs replace them. Both get the
  // folder (or file) to start in and give the chosen name, or empty.
  std::function<QString(const QString& AStart)> ChooseOpenFile;
  std::function<QString(const QString& AStart)> ChooseSaveFile;
  // The file name or the saved state changed (the window title shows them).
  std::function<void()> OnStateChanged;

 protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  void SetSaveNeeded(bool AValue);
  void SetFilename(const QString& AFilename);
  void BoardDrawn();
  void ShowRow(int ARow);
  void UpdateDisplayCell();
  QString ScriptFolder() const;
  QString Text(const QString& AKey, const QString& AFallback) const;

  TPixmoraClass& fEngine;
  TScriptCollection& fCollection;
  TUserInterface& fUserInterface;
  QStringList fLines;
  QString fFilename;
  bool fSaveNeeded = false;
  // Leaving the page asked about the current changes already.
  bool fLeaveAsked = false;
  bool fFilling = false;
  // The row picked up by a Ctrl+press for reordering, or -1.
  int fDragRow = -1;

  QListWidget* fList;
  QLineEdit* fTitle;
  QLineEdit* fFile;
  TCharacterBoard* fBoard;
  QPushButton* fDelete;
  QPushButton* fAdd;
};
