// The comparison evaluator of TScriptParser: the condition text of "If" and
// "While", read character by character into operands and operators.
//
//   condition := operand [relop operand] { (AND|OR|XOR) condition-part }
//   relop     := "=" | "!" | "<" | "<=" | ">" | ">="
//
// Logical operators apply strictly from left to right; brackets group.

#include "script/scriptparser.h"

namespace {
// Trims both ends only, so " True " still reads as true, but "true" does not because the match is
// case-sensitive.
QStringView TrimBlanksAndControls(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && TScriptParser::IsBlankOrControl(s[b])) ++b;
  while (e > b && TScriptParser::IsBlankOrControl(s[e - 1])) --e;
  return s.mid(b, e - b);
}
}  // namespace

// The operands are compared as numbers only when both read as floats in the script format, and as
// case-sensitive text otherwise: "10" against "9" gives 10 > 9, while "10" against "9a" compares
// text and gives "10" < "9a" because '1' < '9'.
bool TScriptParser::CompareOperands(const QString& ALeft, TScriptParserRelationalOperator AOperator,
                                    const QString& ARight) const {
  if (AOperator == roUnknown) return false;
  double left = 0, right = 0;
  int order;
  if (fFloatConversionFormatSetting.TryTextToFloat(ALeft, left) &&
      fFloatConversionFormatSetting.TryTextToFloat(ARight, right)) {
    order = left < right ? -1 : (left > right ? 1 : 0);
    if (left != right && !(left < right) && !(left > right)) order = 2;  // NaN: nothing holds
  } else {
    const int c = QStringView(ALeft).compare(QStringView(ARight), Qt::CaseSensitive);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  // order is -1, 0 or 1, or 2 when a NaN left the numbers unordered; for 2, only roNotEqual yields
  // true.
  switch (AOperator) {
    case roEqual:
      return order == 0;
    case roBelow:
      return order == -1;
    case roGreater:
      return order == 1;
    case roBelowOrEqual:
      return order == -1 || order == 0;
    case roGreaterOrEqual:
      return order == 1 || order == 0;
    case roNotEqual:
      return order != 0;
    default:
      return false;
  }
}

// Without a relational operator, the operand alone decides, and it is true only when its trimmed
// text is exactly "True".
bool TScriptParser::PendingComparisonValue(const TParsingState& AState) const {
  if (AState.RelationalComparison.CurrentElement)
    return CompareOperands(AState.RelationalComparison.LeftOperand,
                           AState.RelationalComparison.Operator, AState.UnspecificOperandValue);
  return TrimBlanksAndControls(AState.UnspecificOperandValue) == u"True";
}

void TScriptParser::FoldPendingComparison(TParsingState& AState) const {
  const bool value = PendingComparisonValue(AState);
  if (!AState.LogicalComparison.CurrentElement) {
    AState.Result = value;
    return;
  }
  // There is no precedence: "A OR B AND C" folds A, then A||B, then (A||B)&&C at the end.
  switch (AState.LogicalComparison.Operator) {
    case lorAnd:
      AState.Result = AState.Result && value;
      break;
    case lorOr:
      AState.Result = AState.Result || value;
      break;
    case lorXor:
      AState.Result = AState.Result != value;
      break;
    default:
      AState.Result = value;
      break;
  }
}

// A code matches only when at least one character follows it and that character is a blank,
// FunctionOpen or "%", so a code at the very end of the text or glued to more letters stays
// operand text.
TScriptParserLogicalOperator TScriptParser::MatchLogicalOperator(QStringView ARest) const {
  for (int op = lorAnd; op <= lorXor; ++op) {
    auto& info = fLogicalOperatorInfo[op - 1];
    info.CodeLength = int32_t(info.Code.size());
    if (ARest.size() <= info.CodeLength || !ARest.startsWith(info.Code, Qt::CaseSensitive))
      continue;
    const QChar follower = ARest[info.CodeLength];
    if (follower == u' ' || follower == FunctionOpen || follower == u'%')
      return TScriptParserLogicalOperator(op);
  }
  return lorUnknown;
}

// Operand text builds up in UnspecificOperandValue. A relational character moves it into
// LeftOperand, a logical operator folds the pending comparison into Result, and strings, calls and
// bracketed sub-conditions add their values to the operand.
bool TScriptParser::EvaluateComparison(QStringView ACode, bool AScriptErrorCheckRunning) const {
  TParsingState state;
  QChar previous;  // none yet
  const qsizetype length = ACode.size();
  qsizetype i = 0;

  const auto setRelational = [&](TScriptParserRelationalOperator op) {
    state.RelationalComparison.Operator = op;
    state.RelationalComparison.LeftOperand = state.UnspecificOperandValue;
    state.RelationalComparison.CurrentElement = true;
    state.UnspecificOperandValue.clear();
  };

  while (i < length) {
    const QChar c = ACode[i];
    const QChar next = i + 1 < length ? ACode[i + 1] : QChar();

    if (c == u'=' || c == u'!' || c == u'<' || c == u'>') {
      if (c == u'=') {
        setRelational(roEqual);
      } else if (c == u'!') {
        setRelational(roNotEqual);
      } else if (next == u'=') {
        setRelational(c == u'<' ? roBelowOrEqual : roGreaterOrEqual);
        previous = next;
        i += 2;
        continue;
      } else {
        setRelational(c == u'<' ? roBelow : roGreater);
      }
      previous = c;
      ++i;
      continue;
    }

    // Operators are only looked for after a blank or a closing bracket, and only once the operand
    // has text, so operator letters at the start of a condition or inside a word are kept as
    // operand text.
    if ((previous == u' ' || previous == FunctionClose) &&
        !state.UnspecificOperandValue.isEmpty()) {
      const TScriptParserLogicalOperator op = MatchLogicalOperator(ACode.mid(i));
      if (op != lorUnknown) {
        FoldPendingComparison(state);
        state.LogicalComparison.Operator = op;
        state.LogicalComparison.CurrentElement = true;
        state.RelationalComparison.CurrentElement = false;
        state.UnspecificOperandValue.clear();
        i += fLogicalOperatorInfo[op - 1].CodeLength;
        previous = ACode[i - 1];
        continue;
      }
    }

    if (IsBlankOrControl(c)) {
      previous = c;
      ++i;
    } else if (IsCommentDelimiter(c)) {
      QStringView rest = ACode.mid(i);
      DecodeComment(rest);
      i = length - rest.size();
      previous = ACode[i - 1];
    } else if (c == StringDelimiter) {
      QStringView rest = ACode.mid(i);
      state.UnspecificOperandValue += DecodeString(rest);
      i = length - rest.size();
      previous = ACode[i - 1];
    } else if (c == u'%') {
      const QStringView afterPercent = ACode.mid(i + 1);
      const int32_t open = SearchCharEx(FunctionOpen, afterPercent, 0, false);
      const int32_t close =
          open > 0 ? SearchCharEx(FunctionClose, afterPercent.mid(open), 0, false) : -1;
      if (close > 0) {
        const qsizetype callLength = 1 + open + close;  // "%" … ")"
        if (fCallEvaluator)
          state.UnspecificOperandValue +=
              fCallEvaluator(ACode.mid(i, callLength).toString(), AScriptErrorCheckRunning);
        i += callLength;
        previous = FunctionClose;
      } else {
        previous = c;  // the "%" is dropped
        ++i;
      }
    } else if (c == FunctionOpen) {
      const QStringView inner = ACode.mid(i + 1);
      const int32_t close = SearchCharEx(FunctionClose, inner, 0, false);
      if (close > 0) {
        const bool sub = EvaluateComparison(inner.left(close - 1), AScriptErrorCheckRunning);
        state.UnspecificOperandValue = sub ? QStringLiteral("True") : QStringLiteral("False");
        i += 1 + close;
        previous = FunctionClose;
      } else {
        previous = c;  // the "(" is dropped
        ++i;
      }
    } else {
      state.UnspecificOperandValue += c;
      previous = c;
      ++i;
    }
  }
  // The last operand has no logical operator after it, so it is folded here.
  FoldPendingComparison(state);
  return state.Result;
}
