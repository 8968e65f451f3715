#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A file an editor has open, as the language server sees it: its lines, the
// screens it holds with the lines each spans, the blocks of every screen, the
// faults of its layout and the names its scripts define. Positions are
// 0-based lines and columns counted in UTF-16 code units, as the protocol
// counts them and QString stores them.

struct TLspPosition {
  int Line = 0;
  int Column = 0;
  bool operator==(const TLspPosition&) const = default;
};

struct TLspRange {
  TLspPosition Start;
  TLspPosition End;
  bool operator==(const TLspRange&) const = default;
};

// A fault of the file's layout (not of a script).
struct TLspLayoutProblem {
  int Line = 0;
  bool Error = false;
  QString Text;
};

// A block of a screen ("#Header" … "#EndHeader"), by the lines of its two keywords;
// EndLine is -1 when the block is not closed.
struct TLspBlock {
  QString Name;  // "Header", "TextMode", "GfxMode", "Code"
  TLspPosition Begin;
  TLspPosition End;
  bool Closed = false;
};

// One screen of the file.
struct TLspScreen {
  QString Title;
  int DefinitionLine = -1;  // the "//ScreenDef" line; -1 for a file that is one script
  int FirstLine = 0;        // the script's first line
  int LineCount = 0;        // the script's lines
  int EndLine = -1;         // the "//EndDef" line; -1 when there is none
  std::vector<TLspBlock> Blocks;
  // The last line that belongs to the screen (its //EndDef or its last script line).
  int LastLine() const { return EndLine >= 0 ? EndLine : FirstLine + LineCount - 1; }
};

// A name a script defines with Var.Def, List.Def, Color.Def or Func.Def.
struct TLspDefinition {
  enum TKind { dkVariable, dkList, dkColor, dkFunction };
  QString Name;
  TKind Kind = dkVariable;
  bool Global = false;
  int Screen = -1;  // the screen whose script defines it
  TLspRange Range;  // the name inside the definition call
  QString Call;     // the definition's line, trimmed, for hovers
};

class TLspDocument {
 public:
  // The largest document accepted, in characters: as large as the biggest
  // file the program reads.
  static constexpr qsizetype MaxSize = 16 * 1024 * 1024;
  // More screens than this are not indexed (their scripts are still checked).
  static constexpr int MaxIndexedNames = 100000;

  // AUri and AText as the editor sends them; ACollection: the file is a
  // collection (".sd"); else all of it (after the two header lines of a
  // code definition, ".def") is one script.
  TLspDocument(const QString& AUri, const QString& AText, int AVersion);

  const QString& Uri() const { return fUri; }
  const QString& Text() const { return fText; }
  int Version() const { return fVersion; }
  const QStringList& Lines() const { return fLines; }
  bool IsCollection() const { return fCollection; }
  // The lines of the file as a collection reader reads them.
  QStringList CollectionLines() const;
  // The file's path, from a "file:" URI; empty for other URIs.
  QString LocalPath() const;

  const std::vector<TLspScreen>& Screens() const { return fScreens; }
  const std::vector<TLspLayoutProblem>& LayoutProblems() const { return fLayoutProblems; }
  const std::vector<TLspDefinition>& Definitions() const { return fDefinitions; }

  // The screen whose script holds APosition; -1 outside every script.
  int ScreenAt(TLspPosition APosition) const;
  // The text of screen AScreen's script from its start to APosition, lines
  // joined by CR LF as the engine holds scripts.
  QString ScriptBefore(int AScreen, TLspPosition APosition) const;
  // The whole script of a screen, lines joined by CR LF.
  QString Script(int AScreen) const;

  // The name under APosition (letters, digits, "_" and "." around it) with
  // the "%" or "#" before it when there is one; empty when there is no name.
  struct TWord {
    QString Name;
    QChar Prefix;  // '%', '#' or none
    TLspRange Range;
  };
  TWord WordAt(TLspPosition APosition) const;

  // The definitions of AName (case-insensitive, as the engine finds names)
  // that a script of screen AScreen sees: its own first, then global ones,
  // then those of other screens.
  std::vector<const TLspDefinition*> FindDefinitions(const QString& AName, int AScreen) const;
  // Every place outside strings and comments where AName stands as a whole
  // name, in every script of the file.
  std::vector<TLspRange> FindReferences(const QString& AName) const;

  static bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

 private:
  void ReadLayout();
  void ReadBlocks(TLspScreen& AScreen);
  void ReadDefinitions(int AScreen);
  // Calls AVisit(line, column, character) for each character of the script of
  // AScreen that lies outside strings and comments.
  template <typename F>
  void ForEachCodeCharacter(int AScreen, F AVisit) const;

  QString fUri;
  QString fText;
  int fVersion = 0;
  QStringList fLines;
  bool fCollection = true;
  std::vector<TLspScreen> fScreens;
  std::vector<TLspLayoutProblem> fLayoutProblems;
  std::vector<TLspDefinition> fDefinitions;
};
