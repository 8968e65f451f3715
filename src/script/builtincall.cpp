/*
 * Walks the arguments of a built-in call. The constructor finds the closing bracket, NextRaw
 * splits off one argument at a comma with the parser's search in the chosen mode, remembered in
 * the interpreter's scan memo, and Evaluate decodes it. Finish or FinishConsuming then moves the
 * caller's view past what the call used and sets the error position.
 */
#include "script/builtincall.h"

#include "script/scriptparser.h"

TBuiltinCall::TBuiltinCall(TScriptInterpreter& AInterpreter, QStringView& tmp, bool spaces,
                           bool cse, TSplitMode ASplitMode)
    : fInterpreter(AInterpreter),
      fTmp(tmp),
      fRest(tmp),
      fEntryPosition(AInterpreter.ErrorPosition),
      fSpaces(spaces),
      fCse(cse),
      fSplitMode(ASplitMode) {
  // The result is 1-based: a close of 4 makes the arguments the first 3 characters.
  const int32_t close = AInterpreter.SearchCallClose(tmp);
  // Without a closing bracket there is no argument text.
  fArguments = close > 0 ? tmp.left(close - 1) : QStringView();
  fRemaining = fArguments;
}

QStringView TBuiltinCall::NextRaw(bool* AFollowedBySeparator) {
  const TScriptParser& parser = fInterpreter.Parser();
  if (fRemaining.isEmpty()) {
    fPendingEmpty = false;
    if (AFollowedBySeparator) *AFollowedBySeparator = false;
    return QStringView();
  }
  TScanMemo& memo = fInterpreter.ScanMemo();
  const QStringView remaining = fRemaining;
  int32_t comma;
  if (fSplitMode == smSearchChar) {
    comma = memo.Scan(TScanMemo::skChar | u',', remaining,
                      [&] { return parser.SearchChar(u',', remaining); });
    if (comma > 0 && fRemaining[comma - 1] != u',') comma = -1;  // the length: no comma
  } else if (fSplitMode == smSearchCharAtDepthZero) {
    comma = memo.Scan(TScanMemo::skCharAtDepthZero | u',', remaining,
                      [&] { return parser.SearchCharAtDepthZero(u',', remaining); });
  } else {
    comma = memo.Scan(TScanMemo::skCharEx | u',', remaining,
                      [&] { return parser.SearchCharEx(u',', remaining, 0, false); });
  }
  QStringView piece;
  if (comma > 0) {
    // comma is 1-based too: in "x,y" it is 2, giving the piece "x" and leaving "y".
    piece = fRemaining.left(comma - 1);
    fRemaining = fRemaining.mid(comma);
    // A trailing comma, as in "x,", leaves an empty argument still to come.
    fPendingEmpty = fRemaining.isEmpty();
  } else {
    piece = fRemaining;
    fRemaining = QStringView();
    fPendingEmpty = false;
  }
  if (AFollowedBySeparator) *AFollowedBySeparator = comma > 0;
  return piece;
}

QString TBuiltinCall::Next() {
  bool separator = false;
  const QStringView piece = NextRaw(&separator);
  return Evaluate(piece, separator);
}

QString TBuiltinCall::TakeRest() {
  const QStringView rest = fRemaining;
  fRemaining = QStringView();
  fPendingEmpty = false;
  // Commas in the rest are not split.
  return Evaluate(rest, false);
}

QString TBuiltinCall::Evaluate(QStringView APiece, bool AFollowedBySeparator) {
  QString value = fInterpreter.DecodeScript(APiece, fSpaces, fCse);
  // One more for the comma the piece was split at.
  if (AFollowedBySeparator) ++fInterpreter.ErrorPosition;
  return value;
}

uint32_t TBuiltinCall::PositionOf(QStringView APiece) const {
  // The offset of APiece inside the call's text, so only views into that text give a meaningful
  // position.
  return fEntryPosition + uint32_t(APiece.data() - fRest.data());
}

QString TBuiltinCall::EvaluateAt(QStringView APiece) {
  fInterpreter.ErrorPosition = PositionOf(APiece);
  return fInterpreter.DecodeScript(APiece, fSpaces, fCse);
}

void TBuiltinCall::Error(const QString& AMessage, int AType) {
  // Errors are recorded only when fCse is set, and always at the call's start.
  if (fCse) fInterpreter.AddScriptError(AMessage, AType, fEntryPosition);
}

QString TBuiltinCall::Finish(const QString& AResult) {
  // Only the first finish moves the view; later calls just return AResult.
  if (!fFinished) {
    fFinished = true;
    // Plus 1 for the closing bracket: arguments "a,b" starting at position 10 leave it at 14.
    fInterpreter.ErrorPosition = fEntryPosition + uint32_t(fArguments.size()) + 1;
    fTmp = fTmp.mid(fArguments.size() + 1);
  }
  return AResult;
}

QString TBuiltinCall::FinishConsuming(qsizetype ALength, const QString& AResult) {
  if (!fFinished) {
    fFinished = true;
    // Measured from the call's start, not from after the bracket, with the length clamped to the
    // text there.
    ALength = qBound(qsizetype(0), ALength, fRest.size());
    fInterpreter.ErrorPosition = fEntryPosition + uint32_t(ALength);
    fTmp = fRest.mid(ALength);
  }
  return AResult;
}
