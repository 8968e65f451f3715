#include "script/scriptinterpreter.h"

#include <algorithm>
#include <vector>

#include "platform/addressmasking.h"
#include "platform/tickcount.h"
#include "script/basetree.h"
#include "script/scriptenginetree.h"
#include "script/scriptparser.h"

namespace {

bool IsOrdinary(QChar c) {
  return c.unicode() > 32 && c != u'%' && c != u'\'' && !TScriptParser::IsCommentDelimiter(c);
}

// Takes the literal at the front of ACode ("'…'") off it and appends its
// content to AOutput, each doubled quote as one; a literal that is never closed
// takes the rest of the text as it stands.
void AppendStringLiteral(const TScriptParser& AParser, TScanMemo& AMemo, QStringView& ACode,
                         QString& AOutput) {
  const QStringView text = ACode.mid(1);
  const auto end = uint32_t(AMemo.Scan(TScanMemo::skStringEnd, text,
                                       [&] { return AParser.SearchStringEnd(text, 0, true); }));
  if (end == 0) {
    AOutput += text;
    ACode = ACode.last(0);
    return;
  }
  const QStringView content = text.left(end - 1);
  ACode = ACode.mid(end + 1);
  // Every quote inside the content is the first of a doubled pair.
  qsizetype from = 0;
  for (qsizetype quotes; (quotes = TScriptParser::IndexOf(content, u'\'', from)) >= 0;
       from = quotes + 2)
    AOutput += content.mid(from, quotes - from + 1);
  AOutput += content.mid(from);
}

}  // namespace

TScriptInterpreter::TScriptInterpreter(TScriptParser& AParser, TScriptEngineTree& ATree)
    : fParser(AParser), fTree(ATree) {}

TScriptBaseFunctionParameterMode TScriptInterpreter::CurrentParameterMode() const {
  if (HeaderContext) return pmHeaderMode;
  if (GfxContext) return pmGfxMode;
  return pmTextMode;
}

void TScriptInterpreter::CheckAntiHangUp() {
  if (!AntiHangUpProtection) return;
  const uint32_t elapsed = pixmora::platform::GetTickCount() - BlockStartTick;
  if (elapsed > uint32_t(AntiHangUpProtectionDelay) * 1000u) {
    DecodingStopped = true;
    SkipRefresh = true;
  }
}

void TScriptInterpreter::AddScriptError(const QString& msg, int setype, uint32_t pos) {
  const int row = (PositionToLine ? PositionToLine(pos) : 0) + 1;
  // An address in a script may hold a password: it is never shown.
  ScriptErrorList.append(QString::number(row) + u',' + QString::number(setype) + u'#' +
                         se_messages.Row + u' ' + QString::number(row) + QStringLiteral(" - ") +
                         pixmora::platform::MaskPasswords(msg));
}

QString TScriptInterpreter::DecodeScript(QStringView sl, bool dospaces, bool se) {
  // Text without calls in the screen's own blocks gives what it gave before.
  // It runs nothing, so the clock is read only for every 64th such text (a
  // loop over it still ends when the block has run too long).
  if (!sl.isEmpty() && !SkipRefresh && !fNestingExceeded && fNestingDepth < MaxNestingDepth) {
    if (const TScanMemo::TAnswer* known = fScanMemo.Find(TScanMemo::skText, sl)) {
      if (++fKnownTextsUnchecked == 64) {
        fKnownTextsUnchecked = 0;
        CheckAntiHangUp();
        if (SkipRefresh) return QString();
      }
      ErrorPosition += uint32_t(known->Value);
      return known->Text;
    }
  }
  CheckAntiHangUp();
  if (fNestingExceeded) return QString();
  if (fNestingDepth >= MaxNestingDepth) {
    fNestingExceeded = true;
    if (se) AddScriptError(se_messages.nestingtoodeep, 0, ErrorPosition);
    return QString();
  }
  if (!sl.isEmpty() && !SkipRefresh) {
    // Text of ordinary characters only (a number, a word) is its own output.
    if (std::all_of(sl.begin(), sl.end(), IsOrdinary)) {
      ErrorPosition += uint32_t(sl.size());
      QString text = sl.toString();
      if (fScanMemo.Active())
        fScanMemo.Remember(TScanMemo::skText, sl, {sl.size(), nullptr, 0, text});
      return text;
    }
  }
  struct TNestingLevel {
    TScriptInterpreter& Self;
    explicit TNestingLevel(TScriptInterpreter& ASelf) : Self(ASelf) { ++Self.fNestingDepth; }
    ~TNestingLevel() {
      if (--Self.fNestingDepth == 0) Self.fNestingExceeded = false;
    }
  } level(*this);
  QString output;
  QStringView rest = sl;
  const uint32_t start = ErrorPosition;
  try {
    while (!rest.isEmpty() && !SkipRefresh && !fNestingExceeded) {
      const QChar c = rest[0];
      if (c == u'%') {
        DecodeCall(rest, output, dospaces, se);
      } else if (TScriptParser::IsCommentDelimiter(c)) {
        ErrorPosition += fParser.DecodeComment(rest) + 1;
      } else if (c == TScriptParser::StringDelimiter) {
        const qsizetype before = rest.size();
        AppendStringLiteral(fParser, fScanMemo, rest, output);
        ErrorPosition += uint32_t(before - rest.size());
      } else {
        // A run of blanks and control characters (dropped) or of ordinary characters.
        const bool blank = TScriptParser::IsBlankOrControl(c);
        qsizetype n = 1;
        while (n < rest.size() &&
               (blank ? TScriptParser::IsBlankOrControl(rest[n]) : IsOrdinary(rest[n])))
          ++n;
        if (!blank) output += rest.left(n);
        ErrorPosition += uint32_t(n);
        rest = rest.mid(n);
      }
    }
  } catch (...) {
    // Whatever failed inside this text empties it; the caller goes on.
    return QString();
  }
  // Text nested too deeply empties the outermost text, as a failing call does.
  if (fNestingExceeded) return QString();
  // Text without calls runs the same every time: its output and the length it
  // moved the position on by are kept for the screen's own blocks.
  if (!SkipRefresh && fScanMemo.Holds(sl) && TScriptParser::IndexOf(sl, u'%') < 0)
    fScanMemo.Remember(TScanMemo::skText, sl, {int64_t(ErrorPosition - start), nullptr, 0, output});
  return output;
}

int32_t TScriptInterpreter::SearchCallClose(QStringView AArguments) {
  return fScanMemo.Scan(
      TScanMemo::skCharEx | TScriptParser::FunctionClose.unicode(), AArguments,
      [&] { return fParser.SearchCharEx(TScriptParser::FunctionClose, AArguments, 0, false); });
}

QStringView TScriptInterpreter::ArgumentsBeforeClose(QStringView rest) {
  const int32_t close = SearchCallClose(rest);
  return close > 0 ? rest.left(close - 1) : QStringView();
}

// Whether the call at the front of ARest ("%Name(…") has a well-formed name:
// its "(" comes before the first blank that SearchChar finds. A name of plain
// characters followed by "(" and more text always has; only then is the scan
// of the whole rest of the text (which the blank search needs) spared.
bool TScriptInterpreter::PlainCallName(QStringView ARest, qsizetype AOpen) {
  if (AOpen < 0 || AOpen + 1 >= ARest.size()) return false;
  for (qsizetype i = 1; i < AOpen; ++i) {
    const QChar c = ARest[i];
    if (TScriptParser::IsBlankOrControl(c) || c == TScriptParser::StringDelimiter ||
        TScriptParser::IsCommentDelimiter(c) || c == TScriptParser::FunctionClose)
      return false;
  }
  return true;
}

void TScriptInterpreter::DecodeCall(QStringView& rest, QString& output, bool dospaces, bool se) {
  // A call in the screen's own text was seen before: its name ends where it
  // did, and its element is the same while no registry changed.
  const bool remembering = fScanMemo.Active();
  const TScanMemo::TAnswer* known = remembering ? fScanMemo.Find(TScanMemo::skCall, rest) : nullptr;
  const uint64_t change = remembering ? TreeChangeCount() : 0;
  qsizetype open;
  bool plain = true;
  if (known) {
    open = qsizetype(known->Value);
  } else {
    open = TScriptParser::IndexOf(rest, TScriptParser::FunctionOpen);
    plain = PlainCallName(rest, open);
  }
  if (!plain) {
    const int32_t blank = fParser.SearchChar(u' ', rest);
    if (open < 0 || open + 1 >= blank) {
      if (se)
        AddScriptError(se_messages.CallErrorParenthesis + QStringLiteral(" (") +
                           rest.left(blank).trimmed().toString() + u')',
                       0, ErrorPosition);
      ErrorPosition += uint32_t(blank);
      rest = rest.mid(blank);
      return;
    }
  }
  // A view into the text being run, which outlives the call.
  const QStringView name = rest.mid(1, open - 1);
  TScriptEngineElement* element = nullptr;
  if (known && known->Change == change) {
    element = static_cast<TScriptEngineElement*>(const_cast<void*>(known->Element));
  } else {
    element = fTree.Find(name);
    if (plain && remembering) fScanMemo.Remember(TScanMemo::skCall, rest, {open, element, change});
  }
  ErrorPosition += uint32_t(open + 1);
  rest = rest.mid(open + 1);

  // A call whose ")" never comes takes the rest of the text as its arguments;
  // the check says so instead of letting it pass.
  if (se && SearchCallClose(rest) <= 0)
    AddScriptError(se_messages.CallErrorParenthesis + QStringLiteral(" (") + name.toString() +
                       QStringLiteral(": no closing \")\")"),
                   0, ErrorPosition);

  if (!element) {
    if (se)
      AddScriptError(se_messages.FuncNotFound + QStringLiteral(" (") + name.toString() + u')', 0,
                     ErrorPosition);
    const int32_t close = fParser.SearchChar(TScriptParser::FunctionClose, rest);
    ErrorPosition += uint32_t(close);
    rest = rest.mid(close);
    return;
  }
  if (auto* builtin = element->As<TScriptInternalFunction>()) {
    // Copy the handler: the call may free the element (a script can free names).
    const TScriptInternalFunctionPointer handler = builtin->MethodPointer;
    if (handler) output += handler(rest, dospaces, se);
  } else if (auto* library = element->As<TScriptFunctionImplementationFunction>()) {
    output += DecodeScriptFunctionImplementation(library, library->ImplementationPointer, rest,
                                                 dospaces, se);
  } else if (auto* plugin = element->As<TScriptPluginFunction>()) {
    output += CallPlugin(plugin, rest, dospaces, se);
  } else {
    DecodeValueElement(element, name.toString(), rest, output, dospaces, se);
  }
}

void TScriptInterpreter::DecodeValueElement(TScriptEngineElement* AElement, const QString& AName,
                                            QStringView& rest, QString& output, bool dospaces,
                                            bool se) {
  const uint32_t e = ErrorPosition;
  const bool takesArguments = AElement->As<TScriptColor>() || AElement->As<TScriptList>() ||
                              AElement->As<TScriptUserdefinedFunction>();
  const QStringView a = takesArguments ? ArgumentsBeforeClose(rest) : QStringView();

  if (auto* color = AElement->As<TScriptColor>()) {
    const TControllerInterfaceBitmapPixel pixel = color->Data;
    const QString k = DecodeScript(a, dospaces, se);
    if (k == u"Red")
      output += QString::number(pixel.Red);
    else if (k == u"Green")
      output += QString::number(pixel.Green);
    else if (k == u"Blue")
      output += QString::number(pixel.Blue);
    else {
      const uint32_t value = uint32_t(pixel.Alpha) * 16777216u + uint32_t(pixel.Red) * 65536u +
                             uint32_t(pixel.Green) * 256u + pixel.Blue;
      if (ColorModeSupported && ColorModeSupported())
        output += QString::number(value);
      else
        output += value != 0 ? u'1' : u'0';
    }
  } else if (auto* list = AElement->As<TScriptList>()) {
    const QString k = DecodeScript(a, dospaces, se);
    // The list may have been freed while its index was evaluated.
    if (auto* current = fTree.Find<TScriptList>(AName); current == list) {
      const QStringList& items = list->List();
      if (k == u"Last") {
        if (!items.isEmpty()) output += items.last();
      } else {
        // A failed reading counts with the digits read so far ("abc" is item 0).
        int32_t index = 0;
        fParser.FloatConversionFormatSetting().TryTextToInt(k, index);
        if (index >= 0 && index < items.size()) output += items[index];
      }
    }
  } else if (auto* variable = AElement->As<TScriptVariable>()) {
    output += variable->Value;
  } else if (auto* function = AElement->As<TScriptUserdefinedFunction>()) {
    output += CallUserFunction(function, AName, a, dospaces, se);
  } else if (se) {
    const QString& text = AName.contains(QStringLiteral("->Para")) ? se_messages.FuncNotFound
                                                                   : se_messages.VarNotFound;
    AddScriptError(text + QStringLiteral(" (") + AName + u')', 0, ErrorPosition);
  }
  ErrorPosition = e + uint32_t(a.size()) + 1;
  rest = rest.mid(a.size() + 1);
}

QString TScriptInterpreter::CallUserFunction(TScriptUserdefinedFunction* AFunction,
                                             const QString& AName, QStringView AArguments,
                                             bool dospaces, bool se) {
  const uint32_t e = ErrorPosition;
  const QString body = AFunction->ScriptCode;  // the body may free its own function
  std::vector<const TScriptBaseFunctionParameter*> parameters;
  {
    const TScriptBaseFunctionParameterList& list = AFunction->ParameterList(CurrentParameterMode());
    for (int i = 0; i < list.Count(); ++i) parameters.push_back(list.Item(i));
  }
  const auto define = [&](const QString& AVariableName, const QString& AValue) {
    auto variable = std::make_unique<TScriptVariable>();
    variable->SetName(AVariableName);
    variable->Value = AValue;
    variable->ContextID = ContextDepth + 1;
    variable->UserDefined = true;
    variable->Global = false;
    if (!fTree.Add(std::move(variable))) {
      if (se)
        AddScriptError(
            QString(se_messages.registerscriptelementfailed).replace(u'%', AVariableName), 1, e);
    }
  };

  if (!AArguments.isEmpty()) {
    size_t index = 0;
    QStringView rest = AArguments;
    const auto pass = [&](QStringView APiece) {
      const QString value = DecodeScript(APiece, dospaces, se);
      define(index < parameters.size() ? parameters[index]->Name
                                       : AName + QStringLiteral("->Para") + QString::number(index),
             value);
      ++index;
    };
    for (int32_t comma; (comma = fParser.SearchCharEx(u',', rest, 0, false)) > 0;) {
      pass(rest.left(comma - 1));
      rest = rest.mid(comma);
    }
    if (!rest.isEmpty()) pass(rest);
    for (; index < parameters.size(); ++index)
      define(parameters[index]->Name, QStringLiteral("NotPassed"));
  }

  QString output;
  ++ContextDepth;
  if (ContextDepth <= MaxContextDepth) output = DecodeScript(body, dospaces, true);
  TScriptEngineMatchParameter local;
  local.Option = {moContextID, moGlobal, moUserDefined};
  local.ContextID = ContextDepth;
  local.Global = false;
  local.UserDefined = true;
  fTree.Remove(local);
  --ContextDepth;
  return output;
}

QString TScriptInterpreter::CallPlugin(TScriptPluginFunction* AFunction, QStringView& rest,
                                       bool dospaces, bool se) {
  auto* command = AFunction->As<TScriptPluginScriptCommandImplementationFunction>();
  const QStringView a = ArgumentsBeforeClose(rest);
  const uint32_t e = ErrorPosition;
  QString parameters;
  if (!command) {
    QString v = DecodeScript(a, dospaces, se);
    const TScriptBaseFunctionParameterList& list = AFunction->ParameterList(CurrentParameterMode());
    TScriptBaseFunctionParameterValueLinkList links;
    for (int i = 0; i < list.Count(); ++i) {
      const TScriptBaseFunctionParameter* p = list.Item(i);
      if (p->Kind == pkHidden) {
        links.Add(p, p->Value);
        continue;
      }
      // Values split at every comma, even one inside an evaluated argument.
      const qsizetype comma = v.indexOf(u',');
      if (comma >= 0) {
        links.Add(p, v.left(comma));
        v = v.mid(comma + 1);
      } else {
        if (!v.isEmpty()) links.Add(p, v);
        v.clear();
      }
    }
    parameters = list.Compile(ctPluginParameter, CurrentParameterMode(), &links);
  }

  QString output;
  QString previousFolder;
  const bool entered = !PluginEnter || PluginEnter(AFunction, previousFolder);
  if (entered) {
    if (command) {
      // The implementation consumes its arguments itself.
      output = DecodeScriptFunctionImplementation(command, command->ImplementationPointer(), rest,
                                                  dospaces, se);
    } else if (PluginCall) {
      QString d = PluginCall(AFunction, parameters);
      if (AFunction->As<TScriptOldPluginFunction>() && d.size() >= 2 && d.startsWith(u'"') &&
          d.endsWith(u'"'))
        d = fParser.MakeString(QStringView(d).mid(1, d.size() - 2));
      output = DecodeScript(d, false, false);
    }
    if (PluginLeave) PluginLeave(previousFolder);
  }
  // A call that did not take place still consumes its arguments.
  if (!command || !entered) {
    ErrorPosition = e + uint32_t(a.size()) + 1;
    rest = rest.mid(a.size() + 1);
  }
  return output;
}

QString TScriptInterpreter::DecodeScriptFunctionImplementation(
    TScriptBaseFunction* AScriptElement, TScriptFunctionImplementation AImplementationPointer,
    QStringView& tmp, bool spaces, bool cse) {
  const uint32_t e = ErrorPosition;
  const QStringView a = ArgumentsBeforeClose(tmp);
  QString result;
  if (AScriptElement && AImplementationPointer) {
    const QString elementName = AScriptElement->Name();
    const TScriptBaseFunctionParameterList& list =
        AScriptElement->ParameterList(CurrentParameterMode());
    // The strings live here for the duration of the call.
    std::vector<QString> names, values;
    QStringView remaining = a;
    bool argumentsLeft = !a.isEmpty();
    for (int i = 0; i < list.Count(); ++i) {
      const TScriptBaseFunctionParameter* p = list.Item(i);
      names.push_back(p->Name);
      if (p->Kind == pkHidden) {
        values.push_back(p->Value);
      } else if (!argumentsLeft) {
        values.emplace_back();
      } else {
        const int32_t comma = fParser.SearchCharEx(u',', remaining, 0, false);
        if (comma > 0) {
          values.push_back(DecodeScript(remaining.left(comma - 1), spaces, cse));
          ++ErrorPosition;
          remaining = remaining.mid(comma);
        } else {
          values.push_back(DecodeScript(remaining, spaces, cse));
          argumentsLeft = false;
        }
      }
    }
    std::vector<TScriptFunctionParameter> records(names.size());
    for (size_t i = 0; i < names.size(); ++i)
      records[i] = {uint32_t(sizeof(TScriptFunctionParameter)),
                    reinterpret_cast<const char16_t*>(names[i].utf16()),
                    reinterpret_cast<const char16_t*>(values[i].utf16())};
    const TScriptFunctionImplementationParameter call{
        uint32_t(sizeof(TScriptFunctionImplementationParameter)),
        reinterpret_cast<const char16_t*>(elementName.utf16()), uint32_t(records.size()),
        records.empty() ? nullptr : records.data()};
    try {
      const char16_t* returned = AImplementationPointer(&call);
      const QString text = returned ? QString::fromUtf16(returned) : QString();
      result = DecodeScript(text, spaces, cse);
    } catch (const std::exception& error) {
      if (StatusLog) StatusLog(elementName, QString::fromLocal8Bit(error.what()), ekError);
      result = QStringLiteral("Error");
    } catch (...) {
      if (StatusLog) StatusLog(elementName, QStringLiteral("Unknown error"), ekError);
      result = QStringLiteral("Error");
    }
  }
  ErrorPosition = e + uint32_t(a.size()) + 1;
  tmp = tmp.mid(a.size() + 1);
  return result;
}
