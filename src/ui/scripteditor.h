#pragma once

#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <functional>
#include <memory>
#include <vector>

#include "script/scriptcompletion.h"
#include "ui/syntaxcoloring.h"

class TConfigScripting;
class TConfigSyntaxHighlighting;
class TScriptEditor;

// Paints the properties the colouring computed for the whole text.
class TScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TScriptHighlighter(QTextDocument* ADocument) : QSyntaxHighlighter(ADocument) {}
  std::vector<TCharProperty> Properties;

 protected:
  void highlightBlock(const QString& AText) override;
};

// The completion list: a borderless list inside the editor with the keys of
// the completion (Enter, Right or "(", ".", Backspace and Escape, type-ahead).
class TCompletionPopup : public QListWidget {
  Q_OBJECT
 public:
  explicit TCompletionPopup(TScriptEditor& AEditor);
  // The skin's completion picture of a name ("variable.png"); empty when it has none.
  std::function<QString(const QString& AName)> SkinPicture;
  void Show(std::vector<TCompletionEntry> AEntries, const QRect& ACursorRect);
  const std::vector<TCompletionEntry>& Entries() const { return fEntries; }

  // The largest number of rows shown at once.
  static constexpr int MaxVisibleRows = 10;
  // Keys further apart than this start a new type-ahead word.
  static constexpr int TypeAheadPause = 500;

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

 private:
  void TypeAhead(const QString& AText);
  QIcon IconFor(const TCompletionEntry& AEntry) const;

  TScriptEditor& fEditor;
  std::vector<TCompletionEntry> fEntries;
  QString fTypeAhead;
  QElapsedTimer fLastKey;
};

// The script editor: plain text editing plus what helps writing scripts:
// colouring by the language's rules, the partner of a bracket or delimiter at
// the cursor, comment toggle (Ctrl+/), completion after "#", "%" and ".",
// parameter tips after "(", the new-line snippet (Ctrl+Enter) and the help of
// the word under the cursor (F1).
class TScriptEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  TScriptEditor(TScriptEngineTree& ATree, const TScriptParser& AParser,
                const TConfigScripting& AScripting, const TConfigSyntaxHighlighting& AStyles,
                QWidget* AParent = nullptr);

  // The display's abilities decide which blocks are coloured.
  std::function<TOutputDeviceCapabilities()> Capabilities;
  // Whether the script being edited is the screen currently shown.
  std::function<bool()> EditingShownScreen;

  // Recolours the whole text (after a style or controller change).
  void Recolour();
  // Applies the font of the settings.
  void ApplyFont();
  // Puts the cursor at the start of a 0-based row.
  void GoToRow(int ARow);
  // Pastes a text at the cursor as the user would.
  void PasteStringToLine(const QString& AText);
  // The completion list for the character just typed (also for tests).
  void ShowCompletion(QChar ATrigger);
  // The parameter tip of the call at the cursor; AForced shows it also while
  // tips are switched off.
  void ShowParameterTip(bool AForced);
  void ToggleComment();
  void InsertNewLineSnippet();
  TEditBlockMode CurrentBlockMode() const;
  // Inserts a chosen completion entry; AUpToBracket inserts only up to its "(".
  void InsertCompletion(const TCompletionEntry& AEntry, bool AUpToBracket);

  TCompletionPopup& CompletionPopup() { return *fPopup; }
  const std::vector<TCharProperty>& Properties() const { return fHighlighter->Properties; }
  QString LastParameterTip() const { return fLastTip; }

  static constexpr int TabWidth = 2;

 Q_SIGNALS:
  // The user asked for the help page of a script name.
  void HelpRequested(const QString& AName);

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

 private:
  void TextChanged();
  void CursorMoved();
  QString TextBeforeCursor() const;

  TScriptEngineTree& fTree;
  const TScriptParser& fParser;
  const TConfigScripting& fScripting;
  const TConfigSyntaxHighlighting& fStyles;
  TSyntaxColoring fColoring;
  TCompletion fCompletion;
  TScriptHighlighter* fHighlighter;
  TCompletionPopup* fPopup;
  std::vector<TCharProperty> fBaseProperties;
  std::vector<int> fMarked;
  QString fLastTip;
  bool fUpdating = false;
};
