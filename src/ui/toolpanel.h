#pragma once

#include <QWidget>
#include <functional>

#include "ui/textsearch.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

// The tool panel beside the script editor: the function tree, the list of
// installed fonts or the search panel, one of them at a time, chosen through
// the pop-up of its tools button.
class TToolPanel : public QWidget {
  Q_OBJECT
 public:
  enum TPanel { tpFunctionTree, tpFontList, tpSearch };
  // The most font families the list shows (the system may have installed any number).
  static constexpr int MaxListedFonts = 2000;
  // The point size each font name is drawn in.
  static constexpr int FontListPointSize = 12;

  using TText = std::function<QString(const QString& AKey, const QString& AFallback)>;
  // Captions are English until ApplyTexts gives the localized ones.
  explicit TToolPanel(QTreeWidget* AFunctionTree, QWidget* AParent = nullptr);
  // The captions in the user's language (once the package file is known).
  void ApplyTexts(const TText& AText);

  void ShowPanel(TPanel APanel);
  TPanel Panel() const { return fPanel; }
  bool SearchVisible() const { return fPanel == tpSearch; }
  // Opens the search panel with its text focused and selected.
  void OpenSearch();
  // Back to the function tree or the font list, whichever showed before the search.
  void LeaveSearch();

  QString SearchText() const;
  TSearchOptions SearchOptions() const;
  QListWidget& FontList();
  // Fills the font list (once; the fonts are read when the list is first shown).
  void FillFontList();

  // The search button (or F3).
  std::function<void()> OnSearch;
  // A font name was double-clicked.
  std::function<void(const QString& AFamily)> OnFontChosen;

 private:
  TPanel fPanel = tpFunctionTree;
  TPanel fBeforeSearch = tpFunctionTree;
  QToolButton* fTools;
  QStackedWidget* fStack;
  QListWidget* fFonts;
  QLineEdit* fSearchText;
  QCheckBox* fCaseSensitive;
  QCheckBox* fInScripts;
  QRadioButton* fUp;
  QRadioButton* fDown;
  bool fFontsFilled = false;
};
