#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "config/customconfigurationitem.h"
#include "device/outputdevice.h"
#include "script/scriptcompletion.h"

class TConfigSyntaxHighlighting;
class TConfigSyntaxHighlightingItem;
class TScriptParser;

// How one character of the editor is drawn, and what the colouring learned
// about it: its lexical class (Tag, a TScriptCharacterKind) and the block it
// lies in (Tag2: 1 header, 2 text mode, 3 graphic mode, 4 code, 0 outside).
struct TCharProperty {
  QColor BackColor;
  QColor Color;
  TFontStyles Style;
  bool ForceStyle = false;
  int Tag = 0;
  int Tag2 = 0;
  bool operator==(const TCharProperty&) const = default;
};

// Colours script text by the rules of the language: the areas of the blocks
// (only the first header, text-mode and graphic-mode block, every code block),
// strings, comments, calls and brackets inside them, and the partner of a
// bracket or delimiter next to the cursor. It works on the whole text and
// gives one property per character; the editor paints them.
class TSyntaxColoring {
 public:
  TSyntaxColoring(const TScriptParser& AParser, const TConfigSyntaxHighlighting& AStyles)
      : fParser(AParser), fStyles(AStyles) {}

  // The properties of every character of AText. Without AEnabled the whole
  // text is plain; the text-mode and graphic-mode areas are coloured only
  // when the display has that mode.
  std::vector<TCharProperty> Colour(const QString& AText, bool AEnabled,
                                    TOutputDeviceCapabilities ACapabilities) const;
  // Gives the partner pair around ACursor (a 0-based text position) the
  // marker style. Returns the marked positions (none or two).
  std::vector<int> MarkPartners(const QString& AText, int ACursor,
                                std::vector<TCharProperty>& AProperties) const;

  // The block mode at ACursor, as completion and snippets need it.
  static TEditBlockMode BlockModeAt(const QString& AText, int ACursor) {
    return ScriptBlockModeAt(AText, ACursor);
  }

  // A style item resolved against the editor font and background.
  TCharProperty Resolve(const TConfigSyntaxHighlightingItem* AItem, bool AForceStyle,
                        int ABlockMode, int AClass) const;
  // The plain property: the editor font's colour on the editor background.
  TCharProperty Plain(int ABlockMode) const;
  QColor FontColor() const;
  QColor EditorBackground() const;

  // A colour word (red + green × 256 + blue × 65536) as a colour.
  static QColor ColorFromWord(int AValue);

 private:
  void ColourArea(const QString& AText, int ABlockMode, int AFirst, int AEnd,
                  std::vector<TCharProperty>& AProperties) const;
  void SetRange(std::vector<TCharProperty>& AProperties, int AFirst, int AEnd,
                const TCharProperty& AProperty) const;
  bool MarkForward(const QString& AText, int AIndex, int APairIndex,
                   std::vector<TCharProperty>& AProperties, std::vector<int>& AMarked) const;
  bool MarkBackward(const QString& AText, int AIndex, int APairIndex,
                    std::vector<TCharProperty>& AProperties, std::vector<int>& AMarked) const;

  const TScriptParser& fParser;
  const TConfigSyntaxHighlighting& fStyles;
};
