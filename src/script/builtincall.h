#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

#include "script/scriptinterpreter.h"

// One call of a built-in, as every built-in handles it:
//
//   % Name ( argument, argument … ) rest
//            ^ tmp starts here
//
// The argument text runs up to the ")" found at depth zero outside strings and
// comments. Arguments are taken one by one (split at top-level commas) and
// evaluated, or taken literally; each evaluated argument followed by a comma
// moves the error position one further. Finishing the call consumes the
// argument text and the ")" from tmp and leaves the error position just
// behind the call. A call that is not finished explicitly finishes when it
// goes out of scope.
class TBuiltinCall {
 public:
  // How arguments are split: with SearchChar (the usual way), SearchCharEx
  // (depth-zero commas outside strings and comments only, no fallback), or
  // SearchChar's scan without its fallback to the first comma anywhere, so a
  // comma inside a nested call never splits (and an optional argument exists
  // only when a top-level comma announces it).
  enum TSplitMode { smSearchChar, smSearchCharEx, smSearchCharAtDepthZero };

  TBuiltinCall(TScriptInterpreter& AInterpreter, QStringView& tmp, bool spaces, bool cse,
               TSplitMode ASplitMode = smSearchChar);
  TBuiltinCall(const TBuiltinCall&) = delete;
  TBuiltinCall& operator=(const TBuiltinCall&) = delete;
  ~TBuiltinCall() { Finish(); }

  QStringView Arguments() const { return fArguments; }  // the whole argument text
  // tmp as it was on entry: the argument text, the ")" and everything after it.
  QStringView Rest() const { return fRest; }
  QStringView Remaining() const { return fRemaining; }  // not taken yet
  uint32_t EntryPosition() const { return fEntryPosition; }
  bool Spaces() const { return fSpaces; }
  bool Cse() const { return fCse; }
  TScriptInterpreter& Interpreter() { return fInterpreter; }

  // Nothing left to take.
  bool AtEnd() const { return fRemaining.isEmpty() && !fPendingEmpty; }
  // The next argument, literally; also tells whether a comma followed it.
  QStringView NextRaw(bool* AFollowedBySeparator = nullptr);
  // The next argument, evaluated.
  QString Next();
  // Everything not taken yet as one argument (commas included), evaluated.
  QString TakeRest();
  // Evaluates a piece of script text in this call's context.
  QString Evaluate(QStringView APiece, bool AFollowedBySeparator = false);
  // Evaluates a piece of Rest() (a view into it) with the error position set
  // to the piece's own position in the script.
  QString EvaluateAt(QStringView APiece);
  // The script position of a view into Rest().
  uint32_t PositionOf(QStringView APiece) const;

  // Reports a script error at the call's entry position while a check runs.
  void Error(const QString& AMessage, int AType);

  // Consumes the call from tmp and returns AResult.
  QString Finish(const QString& AResult = QString());
  // Consumes the first ALength characters of Rest() instead (calls that own
  // the text after their ")", like the blocks of conditions and loops).
  QString FinishConsuming(qsizetype ALength, const QString& AResult = QString());

 private:
  TScriptInterpreter& fInterpreter;
  QStringView& fTmp;
  QStringView fRest;
  QStringView fArguments;
  QStringView fRemaining;
  uint32_t fEntryPosition;
  bool fSpaces;
  bool fCse;
  TSplitMode fSplitMode;
  bool fPendingEmpty = false;  // a trailing comma leaves one empty argument
  bool fFinished = false;
};
