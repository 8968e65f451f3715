/*
 * Declares the script editor's settings section and its nested items as Qt properties, which the
 * serialization manager writes and reads by name, one XML element per property. Nested items are
 * read-only pointer properties, so they become child elements and are filled in place on reading.
 * Scalar values go through Assign, which ignores an unchanged value and otherwise reports the
 * change upward through OnChanged.
 */
#pragma once

#include "config/configencodedstring.h"
#include "config/configmanager.h"
#include "config/customconfigurationitem.h"

// The editor's font.
class TConfigFont : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(QString Name READ Name WRITE SetName)
  Q_PROPERTY(int Color READ Color WRITE SetColor)
  Q_PROPERTY(uint Size READ Size WRITE SetSize)
  Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)

 public:
  explicit TConfigFont(QObject* AParent = nullptr);
  void Reset() override;

  QString Name() const { return fName; }
  // Like every setter here, a value equal to the stored one returns without calling OnChanged.
  void SetName(const QString& AValue) { Assign(fName, AValue); }
  int Color() const { return fColor; }
  void SetColor(int AValue) { Assign(fColor, AValue); }
  // Stored as an unsigned integer; on reading, text that is not a number gives 0.
  uint Size() const { return fSize; }
  void SetSize(uint AValue) { Assign(fSize, AValue); }
  TFontStyles Style() const { return fStyle; }
  // A flags value: the file holds the names of the set members joined by commas, and reading
  // matches them without regard to case.
  void SetStyle(TFontStyles AValue) { Assign(fStyle, AValue); }

 private:
  // These zero initialisers hold only until Reset gives the real defaults.
  QString fName;
  int fColor = 0;
  uint fSize = 0;
  TFontStyles fStyle;
};

// Style and colours of one kind of script text in the editor.
class TConfigSyntaxHighlightingItem : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
  Q_PROPERTY(bool ForeColorEnabled READ ForeColorEnabled WRITE SetForeColorEnabled)
  Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
  Q_PROPERTY(bool BackColorEnabled READ BackColorEnabled WRITE SetBackColorEnabled)
  Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)

 public:
  explicit TConfigSyntaxHighlightingItem(QObject* AParent = nullptr);
  void Reset() override;
  // Sets both colours; the back colour is used only when BackColorEnabled is set.
  void SetColors(int AForeColor, int ABackColor);

  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles AValue) { Assign(fStyle, AValue); }
  bool ForeColorEnabled() const { return fForeColorEnabled; }
  void SetForeColorEnabled(bool AValue) { Assign(fForeColorEnabled, AValue); }
  int ForeColor() const { return fForeColor; }
  void SetForeColor(int AValue) { Assign(fForeColor, AValue); }
  // Among all the defaults, only the section's marker turns this on.
  bool BackColorEnabled() const { return fBackColorEnabled; }
  void SetBackColorEnabled(bool AValue) { Assign(fBackColorEnabled, AValue); }
  int BackColor() const { return fBackColor; }
  void SetBackColor(int AValue) { Assign(fBackColor, AValue); }

 private:
  TFontStyles fStyle;
  bool fForeColorEnabled = false;
  int fForeColor = 0;
  bool fBackColorEnabled = false;
  int fBackColor = 0;
};

// Colours of the completion list.
class TConfigSyntaxHighlightingIntelliSense : public TConfigItem {
  Q_OBJECT

  Q_PROPERTY(TConfigSyntaxHighlightingItem* Parenthesis READ Parenthesis)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* FunctionCall READ FunctionCall)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Parameter READ Parameter)

 public:
  explicit TConfigSyntaxHighlightingIntelliSense(QObject* AParent = nullptr);
  void Reset() override;

  // The constructor always creates the three children with this item as their Qt parent, so these
  // getters never return null.
  TConfigSyntaxHighlightingItem* Parenthesis() const { return fParenthesis; }
  TConfigSyntaxHighlightingItem* FunctionCall() const { return fFunctionCall; }
  TConfigSyntaxHighlightingItem* Parameter() const { return fParameter; }

 private:
  TConfigSyntaxHighlightingItem* fParenthesis = nullptr;
  TConfigSyntaxHighlightingItem* fFunctionCall = nullptr;
  TConfigSyntaxHighlightingItem* fParameter = nullptr;
};

// Font and colours of the script editor.
class TConfigSyntaxHighlighting : public TConfigManager {
  Q_OBJECT

  Q_PROPERTY(TConfigFont* Font READ Font)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* NoScriptArea READ NoScriptArea)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Comment READ Comment)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Command READ Command)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Parenthesis READ Parenthesis)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* BraceParenthesis READ BraceParenthesis)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Segment READ Segment)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Text READ Text)
  Q_PROPERTY(TConfigSyntaxHighlightingItem* Marker READ Marker)
  Q_PROPERTY(TConfigSyntaxHighlightingIntelliSense* IntelliSense READ IntelliSense)

 public:
  explicit TConfigSyntaxHighlighting(QObject* AParent = nullptr);
  QString GetSectionName() const override { return QStringLiteral("SyntaxHighlighting"); }
  void CreateItems() override;
  void SetDefaults() override;

  // These are null until CreateItems runs. The constructor calls Initialize, so a constructed
  // section has all ten filled.
  TConfigFont* Font() const { return fFont; }
  TConfigSyntaxHighlightingItem* NoScriptArea() const { return fNoScriptArea; }
  TConfigSyntaxHighlightingItem* Comment() const { return fComment; }
  TConfigSyntaxHighlightingItem* Command() const { return fCommand; }
  // This is a different object from IntelliSense()->Parenthesis(), and the two sit at different
  // levels of the file.
  TConfigSyntaxHighlightingItem* Parenthesis() const { return fParenthesis; }
  TConfigSyntaxHighlightingItem* BraceParenthesis() const { return fBraceParenthesis; }
  TConfigSyntaxHighlightingItem* Segment() const { return fSegment; }
  TConfigSyntaxHighlightingItem* Text() const { return fText; }
  // The marker is the one item whose defaults enable a back colour: white on red.
  TConfigSyntaxHighlightingItem* Marker() const { return fMarker; }
  TConfigSyntaxHighlightingIntelliSense* IntelliSense() const { return fIntelliSense; }

 private:
  TConfigFont* fFont = nullptr;
  TConfigSyntaxHighlightingItem* fNoScriptArea = nullptr;
  TConfigSyntaxHighlightingItem* fComment = nullptr;
  TConfigSyntaxHighlightingItem* fCommand = nullptr;
  TConfigSyntaxHighlightingItem* fParenthesis = nullptr;
  TConfigSyntaxHighlightingItem* fBraceParenthesis = nullptr;
  TConfigSyntaxHighlightingItem* fSegment = nullptr;
  TConfigSyntaxHighlightingItem* fText = nullptr;
  TConfigSyntaxHighlightingItem* fMarker = nullptr;
  TConfigSyntaxHighlightingIntelliSense* fIntelliSense = nullptr;
};
