// The conditional and the two loops. Unlike every other built-in they own the
// text after their ")": the block (or two) in braces that they control.
//
//   %If( condition ) [Then] { code } [Else { code }]
//   %For( variable, from, to [, step] ) { code }
//   %While( condition ) { code }
//
// A block ends at the "}" that balances its "{", counting braces only: braces
// inside strings must be balanced too. During a script check conditions do not
// decide: every block runs exactly once, so that all of its errors are found.

#include <algorithm>

#include "engine/pixmoraclass.h"
#include "script/builtincall.h"
#include "script/scripttextroutines.h"

namespace {

// A block found in a call's rest: its code, where its "{" stands and where the
// text after its "}" begins (offsets into the rest).
struct TCodeBlock {
  QStringView Code;
  qsizetype Open = 0;
  qsizetype End = 0;
};

// The block at the first "{" from AFrom on. Without a "{" or a closing "}" the
// block is empty or cut short and ends where the brace search stopped. Found
// once for the blocks in the screen's own text.
TCodeBlock FindBlock(TScanMemo& AMemo, QStringView ARest, qsizetype AFrom) {
  const QStringView after = ARest.mid(AFrom);
  qsizetype open;
  int32_t close;
  if (const TScanMemo::TAnswer* known = AMemo.Find(TScanMemo::skBlock, after)) {
    open = qsizetype(uint64_t(known->Value) >> 32);
    close = int32_t(uint32_t(uint64_t(known->Value)));
  } else {
    open = std::max<qsizetype>(after.indexOf(TScriptParser::BlockOpen), 0);
    close = SearchCmpCloseParenthesis(after.mid(open));
    AMemo.Remember(TScanMemo::skBlock, after,
                   {int64_t((uint64_t(open) << 32) | uint32_t(close)), nullptr, 0, {}});
  }
  const QStringView x = after.mid(open);
  TCodeBlock block;
  block.Code = close >= 2 ? x.mid(1, close - 2) : QStringView();
  block.Open = AFrom + open;
  block.End = AFrom + open + close;
  return block;
}

// Whether AText, stripped as Strip does, begins with AWord.
bool StartsWithAfterStrip(QStringView AText, QStringView AWord) {
  qsizetype i = 0;
  while (i < AText.size() && AText[i] == u' ') ++i;
  if (i < AText.size() && AText[i] == TScriptParser::StringDelimiter) ++i;
  // Trailing stripping cannot reach into a word that ends in a letter.
  return AText.mid(i).startsWith(AWord);
}

// Interprets a block with the error position at its "{".
QString RunBlock(TBuiltinCall& ACall, const TCodeBlock& ABlock) {
  TScriptInterpreter& interpreter = ACall.Interpreter();
  interpreter.ErrorPosition = ACall.PositionOf(ACall.Rest().mid(ABlock.Open));
  return interpreter.DecodeScript(ABlock.Code, ACall.Spaces(), ACall.Cse());
}

QString EvaluateCompare(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TScriptInterpreter& interpreter = AEngine.Interpreter();
  TBuiltinCall call(interpreter, tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const QStringView rest = call.Rest();
  const QStringView condition = call.Arguments().trimmed();

  // Everything up to the first "Then" that follows, wherever it stands, is skipped.
  qsizetype position = call.Arguments().size() + 1;
  const QStringView afterArguments = rest.mid(position);
  const qsizetype then = interpreter.ScanMemo().Scan(
      TScanMemo::skThen, afterArguments, [&] { return afterArguments.indexOf(u"Then"); });
  if (then >= 0) position += then + 4;

  const TCodeBlock first = FindBlock(interpreter.ScanMemo(), rest, position);
  position = first.End;
  TCodeBlock second;
  const bool hasElse = StartsWithAfterStrip(rest.mid(position), u"Else");
  if (hasElse) {
    second = FindBlock(interpreter.ScanMemo(), rest, position);
    position = second.End;
  }

  const bool holds = AEngine.Parser().EvaluateComparison(condition, cse);
  QString result;
  if (interpreter.ErrorCheckRunning) {
    result = RunBlock(call, first);
    if (hasElse) result += RunBlock(call, second);
  } else if (holds) {
    result = RunBlock(call, first);
  } else if (hasElse) {
    result = RunBlock(call, second);
  }
  return call.FinishConsuming(position, result);
}

// The loop variable: the newest variable of that name, created at the current
// depth when there is none. Null when it cannot be registered.
TScriptVariable* LoopVariable(TPixmoraClass& AEngine, TBuiltinCall& ACall, const QString& AName) {
  TScriptEngineTree& tree = AEngine.ScriptEngineTree();
  if (auto* variable = tree.Find<TScriptVariable>(AName)) return variable;
  auto variable = std::make_unique<TScriptVariable>();
  variable->SetName(AName);
  variable->ContextID = AEngine.Interpreter().ContextDepth;
  variable->UserDefined = true;
  if (TScriptVariable* added = tree.Add(std::move(variable))) return added;
  ACall.Error(
      QString(AEngine.Interpreter().se_messages.registerscriptelementfailed).replace(u'%', AName),
      1);
  return nullptr;
}

QString EvaluateFor(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TScriptInterpreter& interpreter = AEngine.Interpreter();
  const TScriptNumberFormat& format = AEngine.Parser().FloatConversionFormatSetting();
  TBuiltinCall call(interpreter, tmp, spaces, cse);
  const QString name = call.EvaluateAt(call.NextRaw());
  const QString start = call.EvaluateAt(call.NextRaw());
  const QStringView limits = call.Remaining();
  const int32_t comma = AEngine.Parser().SearchCharEx(u',', limits, 0, false);
  const QString end = call.EvaluateAt(comma > 0 ? limits.left(comma - 1) : limits);
  int32_t step = 1;
  if (comma > 0 && !format.TryTextToInt(call.EvaluateAt(limits.mid(comma)), step)) step = 1;
  const TCodeBlock block =
      FindBlock(interpreter.ScanMemo(), call.Rest(), call.Arguments().size() + 1);

  int32_t from = 0, to = 0;
  const bool startIsInteger = format.TryTextToInt(start, from);
  const bool endIsInteger = format.TryTextToInt(end, to);
  if (interpreter.ErrorCheckRunning) {
    // Once, whatever the limits read as.
    if (TScriptVariable* variable = LoopVariable(AEngine, call, name)) {
      variable->Value = QString::number(std::min(from, to));
      RunBlock(call, block);
    }
    return call.FinishConsuming(block.End);
  }
  if (!startIsInteger || !endIsInteger) return call.FinishConsuming(block.End);
  TScriptVariable* variable = LoopVariable(AEngine, call, name);
  if (!variable) return call.FinishConsuming(block.End);
  variable->Value = start;

  const auto running = [&](int64_t ACounter) {
    return step > 0 ? from <= ACounter && ACounter <= to : to <= ACounter && ACounter <= from;
  };
  TScriptEngineTree& tree = AEngine.ScriptEngineTree();
  QString result;
  for (int64_t counter = from; running(counter);) {
    // The block may free the variable: it is looked up again at every step.
    if (!(variable = tree.Find<TScriptVariable>(name))) break;
    variable->Value = QString::number(counter);
    result += RunBlock(call, block);
    if (interpreter.SkipRefresh) break;
    if (!(variable = tree.Find<TScriptVariable>(name))) break;
    // The block may have moved the counter on.
    int32_t current = 0;
    if (!format.TryTextToInt(variable->Value, current))
      throw TScriptRuntimeError("The loop variable is no whole number");
    counter = int64_t(current) + step;
  }
  return call.FinishConsuming(block.End, result);
}

QString EvaluateWhile(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TScriptInterpreter& interpreter = AEngine.Interpreter();
  const TScriptParser& parser = AEngine.Parser();
  TBuiltinCall call(interpreter, tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const QStringView condition = call.Arguments();
  const TCodeBlock block = FindBlock(interpreter.ScanMemo(), call.Rest(), condition.size() + 1);

  if (interpreter.ErrorCheckRunning) {
    parser.EvaluateComparison(condition, cse);
    RunBlock(call, block);
    return call.FinishConsuming(block.End);
  }
  // No pass limit: only the anti-hang-up check ends a condition that stays true.
  QString result;
  while (!interpreter.SkipRefresh) {
    interpreter.ErrorPosition = 0;
    if (!parser.EvaluateComparison(condition, cse)) break;
    result += RunBlock(call, block);
  }
  return call.FinishConsuming(block.End, result);
}

}  // namespace

void RegisterControlFlowBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateCompare", &EvaluateCompare},
      {"EvaluateFor", &EvaluateFor},
      {"EvaluateWhile", &EvaluateWhile},
  });
}
