#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The block modes a position of a script can be in; they index a function's Mode set.
enum TEditBlockMode { ebmHeader = 0, ebmTextMode = 1, ebmGfxMode = 2, ebmCode = 3 };

// The block mode at ACursor (a 0-based position of AText): graphic mode after
// the first "#GfxMode" and not after the first "#EndGfxMode", else the header
// or a code block by the same rule, else text mode. A block still being
// written runs to the end of the text.
TEditBlockMode ScriptBlockModeAt(const QString& AText, int ACursor);

class TScriptEngineElement;
class TScriptEngineTree;
class TScriptParser;

// One row of the completion list: the next name level of an element (or of a
// namespace that holds elements), what it shows and what choosing it inserts.
struct TCompletionEntry {
  TScriptEngineElement* ScriptElement = nullptr;
  QString Text;       // the name shown and matched against what is typed
  QString Parameter;  // the parameter list shown between parentheses
  QString Code;       // inserted; "§" stands for a line break
  bool IsNamespace = false;
  bool ShowParentesis = false;
};

// What an editor offers while a script is typed: the completion entries
// after "#", "%" or ".", and the parameter tip of the call being typed. Both
// read the element registry and nothing else.
class TCompletion {
 public:
  // The longest text before the cursor that completion and tips look at.
  static constexpr int MaxLookBehind = 4096;

  TCompletion(TScriptEngineTree& ATree, const TScriptParser& AParser)
      : fTree(ATree), fParser(AParser) {}

  // The entries for the text before the cursor (ABefore ends at the cursor).
  // ATrigger is the character just typed; AEditingShownScreen is false while
  // the script being edited is not the screen currently shown, and then only
  // global variables, lists and colours are offered.
  std::vector<TCompletionEntry> Entries(QStringView ABefore, QChar ATrigger, TEditBlockMode AMode,
                                        bool AEditingShownScreen, int ATabWidth) const;

  // The parameter tip for the call whose "(" is the last one before the cursor
  // outside strings and comments: caption (the function's name) and text (the
  // parameter list, and the description of the parameter being typed). Empty
  // when there is no such function.
  struct TParameterTip {
    QString Caption;
    QString Text;
    int ParameterIndex = -1;
  };
  TParameterTip ParameterTip(QStringView ABefore) const;

  // The function name under ACursor for the command help ("%" dropped), or
  // empty when the word there is no call or block.
  static QString WordForHelp(const QString& AText, int ACursor);

 private:
  TScriptEngineTree& fTree;
  const TScriptParser& fParser;
};
