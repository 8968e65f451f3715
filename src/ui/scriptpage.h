#pragma once

#include <QWidget>
#include <functional>

class QFileDialog;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TPixmoraClass;
class TScriptCollection;
class TScriptEditor;
class TToolPanel;
class TUserInterface;

// The script page: the collection's screens (add, delete, rename, move), the
// editor of the selected screen, the tree of script names, and the error list
// of the last check. The collection's file operations are here too.
class TScriptPage : public QWidget {
  Q_OBJECT
 public:
  TScriptPage(TPixmoraClass& AEngine, TScriptCollection& ACollection,
              TUserInterface& AUserInterface, QWidget* AParent = nullptr);

  // Fills the screen list and the function tree from the loaded collection.
  void Reload();
  // Selects screen AIndex in the list and shows its script.
  void SelectScreen(int AIndex);
  int SelectedScreen() const;

  // The script check of the selected screen; the error lines.
  QStringList CheckScript();
  // The row of the editor that an error position (characters without line
  // breaks, as the composition counts them) lies on.
  static int PositionToLine(const QString& AScript, uint32_t APosition);

  // Collection operations; the open and save dialogs live here.
  void NewCollection();
  bool OpenCollection(const QString& AFilename = QString());
  // The Open dialog: starts beside the open collection and offers the user's
  // script folder and the program's examples. Empty when cancelled.
  QString ChooseCollection();
  // Called with the result of a check in words (the window's status bar).
  std::function<void(const QString&)> OnCheckResult;
  // Called with the Open dialog before it shows (tests and screenshots).
  std::function<void(QFileDialog&)> OnChooseCollection;
  bool SaveCollection();
  bool SaveCollectionAs(const QString& AFilename = QString());
  void ImportScripts();
  void ExportScripts();
  void AddScreen();
  void DeleteScreen();
  void RenameScreen(const QString& ATitle);
  void MoveScreen(int ADelta);
  // Asks whether unsaved changes may go; true when the caller may go on.
  bool ConfirmDiscard();
  // Opens AFilename without questions or boxes (the caller asked about unsaved
  // changes); false with the reason when it cannot be read.
  bool LoadCollectionFile(const QString& AFilename, QString* AErrorMessage = nullptr);

  // The search panel's search (its button and F3); false when nothing was found.
  bool Search();
  // Selects the whole script, from its start to the end of its last line.
  void SelectWholeScript();
  // Saves the editor's selection as a code definition (file, group and name asked).
  bool AddCodeDefinition(const QString& AFilename = QString(), const QString& AGroup = QString(),
                         const QString& AName = QString());

  TScriptEditor& Editor() { return *fEditor; }
  QListWidget& ScreenList() { return *fScreenList; }
  QListWidget& ErrorList() { return *fErrors; }
  QTreeWidget& FunctionTree() { return *fFunctionTree; }
  TToolPanel& ToolPanel() { return *fToolPanel; }

  // The user asked for help on a script name.
  std::function<void(const QString& AName)> OnHelp;
  // The collection was replaced or its screens changed.
  std::function<void()> OnCollectionChanged;

 private:
  // The collection was opened: the engine, the list and the listeners hear of it.
  void CollectionReplaced();
  void ScreenSelected(int ARow);
  void EditorChanged();
  void ErrorClicked(QListWidgetItem* AItem);
  void FillFunctionTree();
  void FunctionTreeActivated(QTreeWidgetItem* AItem);
  void UpdateErrorList();
  QString Text(const QString& AKey, const QString& AFallback) const;

  TPixmoraClass& fEngine;
  TScriptCollection& fCollection;
  TUserInterface& fUserInterface;
  QListWidget* fScreenList;
  TScriptEditor* fEditor;
  QListWidget* fErrors;
  QTreeWidget* fFunctionTree;
  TToolPanel* fToolPanel;
  bool fLoading = false;
  // The tool panel's captions are localized on the first reload (after start-up).
  bool fTextsApplied = false;
  // The screen whose errors the list shows, or -1.
  int fCheckedScreen = -1;
  QStringList fErrorLines;
};
