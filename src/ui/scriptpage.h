#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TPixmoraClass;
class TScriptCollection;
class TScriptEditor;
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

  TScriptEditor& Editor() { return *fEditor; }
  QListWidget& ScreenList() { return *fScreenList; }
  QListWidget& ErrorList() { return *fErrors; }
  QTreeWidget& FunctionTree() { return *fFunctionTree; }

  // The user asked for help on a script name.
  std::function<void(const QString& AName)> OnHelp;
  // The collection was replaced or its screens changed.
  std::function<void()> OnCollectionChanged;

 private:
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
  bool fLoading = false;
  // The screen whose errors the list shows, or -1.
  int fCheckedScreen = -1;
  QStringList fErrorLines;
};
