#pragma once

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

// The completion list: a borderless list inside the editor. It never takes
// the key focus: what is typed goes into the editor, and the editor hands the
// list its keys (see TScriptEditor::keyPressEvent). The name typed after the
// list opened selects the first entry that begins with it, or none.
class TCompletionPopup : public QListWidget {
  Q_OBJECT
 public:
  explicit TCompletionPopup(TScriptEditor& AEditor);
  // The skin's completion picture of a name ("variable.png"); empty when it has none.
  std::function<QString(const QString& AName)> SkinPicture;
  // Opens the list for the entries; AStart is the text position where the
  // name being completed begins (the cursor, just after the trigger).
  void Show(std::vector<TCompletionEntry> AEntries, const QRect& ACursorRect, int AStart);
  const std::vector<TCompletionEntry>& Entries() const { return fEntries; }
  // The position where the name being completed begins.
  int Start() const { return fStart; }
  // Selects the first entry whose name begins with APrefix (without regard
  // to case); selects nothing when none does.
  void Match(const QString& APrefix);
  // The selected entry, or null when nothing is selected.
  const TCompletionEntry* Selected() const;

  // The largest number of rows shown at once.
  static constexpr int MaxVisibleRows = 10;

 private:
  QIcon IconFor(const TCompletionEntry& AEntry) const;

  TScriptEditor& fEditor;
  std::vector<TCompletionEntry> fEntries;
  int fStart = 0;
};

// The editor's left margin with the row numbers (errors are given by row).
class TLineNumberArea : public QWidget {
  Q_OBJECT
 public:
  explicit TLineNumberArea(TScriptEditor& AEditor);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TScriptEditor& fEditor;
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
  // Replaces the name typed since the completion list opened by a chosen
  // entry's code and closes the list.
  void InsertCompletion(const TCompletionEntry& AEntry);

  TCompletionPopup& CompletionPopup() { return *fPopup; }
  TLineNumberArea& LineNumbers() { return *fLineNumbers; }
  // The width of the row-number margin: room for the largest row number.
  int LineNumberWidth() const;
  void PaintLineNumbers(QPaintEvent* AEvent);
  const std::vector<TCharProperty>& Properties() const { return fHighlighter->Properties; }
  QString LastParameterTip() const { return fLastTip; }

  static constexpr int TabWidth = 2;

 Q_SIGNALS:
  // The user asked for the help page of a script name.
  void HelpRequested(const QString& AName);

 protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  // The keys while the completion list is open; true when the key was used up.
  bool CompletionKey(QKeyEvent* AEvent);
  // The name typed since the list opened.
  QString CompletionPrefix() const;
  // Lets the list follow the name being typed; closes it when the cursor
  // leaves that name.
  void FollowCompletion();
  // Letters, digits and "_": what a name is made of.
  static bool IsNameCharacter(QChar AChar);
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
  TLineNumberArea* fLineNumbers;
  std::vector<TCharProperty> fBaseProperties;
  std::vector<int> fMarked;
  QString fLastTip;
  bool fUpdating = false;
};
