// The built-ins with which scripts define, change and free their own elements:
// variables, lists, colours and user functions.
//
//   %Var.Def( name [, scope] [= value] )
//   %List.Def( name [, scope] )
//   %Func.Def( name [, scope [, parameter …]] = body )
//   %Color.Def( name [, scope] = red, green, blue )
//   %Var.Set( name, value )          %Color.Set( name, red, green, blue )
//   %Var.Free( name )  (also List.Free, Func.Free, Color.Free)
//
// Blocks run on every frame, so a definition that finds its element already
// there is refused and the element keeps its value: that is how scripts keep
// counters and lists from frame to frame.

#include <vector>

#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

const QString GlobalScope = QStringLiteral("Global");

enum TDefinitionVerdict {
  dvCarryOut,   // no such element yet, or only one of an outer depth
  dvRefused,    // the element exists at this depth (or both are global)
  dvOtherKind,  // the newest element of that name is of another kind: ignored silently
};

// The redefinition rule of variables, lists and user functions.
TDefinitionVerdict CheckRedefinition(TPixmoraClass& AEngine, const QString& AName,
                                     TScriptEngineElementClass AKind, bool AGlobal) {
  const TScriptEngineElement* existing = AEngine.ScriptEngineTree().Find(AName);
  if (!existing) return dvCarryOut;
  if (!existing->InheritsFrom(AKind)) return dvOtherKind;
  if (existing->ContextID < AEngine.Interpreter().ContextDepth && !(existing->Global && AGlobal))
    return dvCarryOut;
  return dvRefused;
}

// A definition's text: the head before the first "=" at depth zero outside
// strings and the value (or body) after it. Without "=" the value text is the
// whole argument text.
struct TDefinitionText {
  QStringView Head;
  QStringView Value;
  bool HasValue = false;
};

TDefinitionText SplitDefinition(TPixmoraClass& AEngine, QStringView AArguments) {
  const int32_t equals = AEngine.Parser().SearchCharEx(u'=', AArguments, 0, false);
  if (equals <= 0) return {AArguments, AArguments, false};
  return {AArguments.left(equals - 1), AArguments.mid(equals), true};
}

// Splits at every comma at depth zero outside strings and comments.
std::vector<QStringView> SplitItems(TPixmoraClass& AEngine, QStringView AText) {
  std::vector<QStringView> items;
  for (int32_t comma; (comma = AEngine.Parser().SearchCharEx(u',', AText, 0, false)) > 0;) {
    items.push_back(AText.left(comma - 1));
    AText = AText.mid(comma);
  }
  items.push_back(AText);
  return items;
}

struct TNameAndScope {
  QString Name;
  bool Global = false;
};

// "name" or "name, scope": both evaluated; only the exact scope "Global" counts.
TNameAndScope ReadNameAndScope(TPixmoraClass& AEngine, TBuiltinCall& ACall, QStringView AHead) {
  TNameAndScope result;
  const int32_t comma = AEngine.Parser().SearchCharEx(u',', AHead, 0, false);
  if (comma > 0) {
    result.Name = ACall.EvaluateAt(AHead.left(comma - 1));
    result.Global = ACall.EvaluateAt(AHead.mid(comma)) == GlobalScope;
  } else {
    result.Name = ACall.EvaluateAt(AHead);
  }
  return result;
}

QString RegisterFailedText(TPixmoraClass& AEngine, const QString& AName) {
  return QString(AEngine.Interpreter().se_messages.registerscriptelementfailed)
      .replace(u'%', AName);
}

QString DoubleDefText(TPixmoraClass& AEngine, const QString& AName) {
  return AEngine.Interpreter().se_messages.DoubleDef + QStringLiteral(" (") + AName + u')';
}

template <typename T>
std::unique_ptr<T> NewElement(TPixmoraClass& AEngine, const TNameAndScope& ADefinition) {
  auto element = std::make_unique<T>();
  element->SetName(ADefinition.Name);
  element->UserDefined = true;
  element->Global = ADefinition.Global;
  element->ContextID = ADefinition.Global ? 0 : AEngine.Interpreter().ContextDepth;
  return element;
}

// Hands AElement to the registry; reports when that fails (the element is gone then).
template <typename T>
void RegisterElement(TPixmoraClass& AEngine, TBuiltinCall& ACall, std::unique_ptr<T> AElement) {
  const QString name = AElement->Name();
  if (!AEngine.ScriptEngineTree().Add(std::move(AElement)))
    ACall.Error(RegisterFailedText(AEngine, name), 1);
}

// Reads a colour component: an integer (the digits read so far when the text
// is no integer), low 8 bits.
uint8_t ColorComponent(TPixmoraClass& AEngine, const QString& AText) {
  int32_t value = 0;
  AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(AText, value);
  return uint8_t(uint32_t(value) & 0xFF);
}

QString EvaluateDefVar(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const TDefinitionText text = SplitDefinition(AEngine, call.Arguments());
  const TNameAndScope definition = ReadNameAndScope(AEngine, call, text.Head);
  switch (
      CheckRedefinition(AEngine, definition.Name, &TScriptVariable::ClassInfo, definition.Global)) {
    case dvOtherKind:
      break;
    case dvRefused:
      call.Error(DoubleDefText(AEngine, definition.Name), 1);
      break;
    case dvCarryOut: {
      // The value is evaluated only when the variable is created.
      const QString value = call.EvaluateAt(text.Value);
      auto variable = NewElement<TScriptVariable>(AEngine, definition);
      variable->Value = value;
      RegisterElement(AEngine, call, std::move(variable));
      break;
    }
  }
  return call.Finish();
}

QString EvaluateDefList(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const TNameAndScope definition = ReadNameAndScope(AEngine, call, call.Arguments());
  switch (CheckRedefinition(AEngine, definition.Name, &TScriptList::ClassInfo, definition.Global)) {
    case dvOtherKind:
      break;
    case dvRefused:
      call.Error(RegisterFailedText(AEngine, definition.Name), 1);
      break;
    case dvCarryOut:
      RegisterElement(AEngine, call, NewElement<TScriptList>(AEngine, definition));
  }
  return call.Finish();
}

// The parameter modes a function gets from the block that defines it: all of
// them in the header, else the graphic or the text block's own mode.
TScriptBaseFunctionParameterModeSet DefinitionModes(const TScriptInterpreter& AInterpreter) {
  if (AInterpreter.HeaderContext) return {pmHeaderMode, pmTextMode, pmGfxMode, pmCodeMode};
  if (AInterpreter.GfxContext) return {pmGfxMode};
  if (AInterpreter.TextContext) return {pmTextMode};
  return {};
}

QStringView TrimBlanksAndControls(QStringView AText) {
  qsizetype begin = 0, end = AText.size();
  while (begin < end && TScriptParser::IsBlankOrControl(AText[begin])) ++begin;
  while (end > begin && TScriptParser::IsBlankOrControl(AText[end - 1])) --end;
  return AText.mid(begin, end - begin);
}

QString EvaluateDefFunc(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const TDefinitionText text = SplitDefinition(AEngine, call.Arguments());
  QStringList items;
  for (QStringView item : SplitItems(AEngine, text.Head)) items << call.EvaluateAt(item);
  TNameAndScope definition;
  definition.Name = items.value(0);
  definition.Global = items.size() > 1 && items[1] == GlobalScope;
  // The body is kept as written; it runs at every call.
  const QString body = text.HasValue ? TrimBlanksAndControls(text.Value).toString() : QString();

  switch (CheckRedefinition(AEngine, definition.Name, &TScriptUserdefinedFunction::ClassInfo,
                            definition.Global)) {
    case dvOtherKind:
      break;
    case dvRefused:
      call.Error(RegisterFailedText(AEngine, definition.Name), 1);
      break;
    case dvCarryOut: {
      auto function = NewElement<TScriptUserdefinedFunction>(AEngine, definition);
      function->ScriptCode = body;
      const TScriptBaseFunctionParameterModeSet modes = DefinitionModes(AEngine.Interpreter());
      function->SetMode(modes);
      for (int mode = 0; mode < ScriptBaseFunctionParameterModeCount; ++mode) {
        const auto m = TScriptBaseFunctionParameterMode(mode);
        if (!modes.Contains(m)) continue;
        for (qsizetype i = 2; i < items.size(); ++i) {
          auto parameter = std::make_unique<TScriptBaseFunctionParameter>(m);
          parameter->Kind = pkDefault;
          parameter->Format = pfReservedWord;
          parameter->Name = items[i];
          function->ParameterList(m).Add(std::move(parameter));
        }
      }
      RegisterElement(AEngine, call, std::move(function));
      break;
    }
  }
  return call.Finish();
}

QString EvaluateDefColor(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharEx);
  const TDefinitionText text = SplitDefinition(AEngine, call.Arguments());
  const TNameAndScope definition = ReadNameAndScope(AEngine, call, text.Head);
  // Only colours count, whatever their scope.
  const TScriptColor* existing = AEngine.ScriptEngineTree().Find<TScriptColor>(definition.Name);
  if (existing && existing->ContextID >= AEngine.Interpreter().ContextDepth) {
    call.Error(DoubleDefText(AEngine, definition.Name), 1);
    return call.Finish();
  }
  std::vector<uint8_t> parts;
  for (QStringView part : SplitItems(AEngine, text.Value))
    parts.push_back(ColorComponent(AEngine, call.EvaluateAt(part)));
  auto color = NewElement<TScriptColor>(AEngine, definition);
  // Three parts: red, green, blue; two: red only; one: black.
  color->Data = {0, 0, 0, 0};
  if (parts.size() >= 3) {
    color->Data.Red = parts[0];
    color->Data.Green = parts[1];
    color->Data.Blue = parts[2];
  } else if (parts.size() == 2) {
    color->Data.Red = parts[0];
  }
  RegisterElement(AEngine, call, std::move(color));
  return call.Finish();
}

QString EvaluateAssign(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QStringView written = call.NextRaw();
  const QString name = call.EvaluateAt(written);
  TScriptEngineTree& tree = AEngine.ScriptEngineTree();
  const TScriptEngineElement* element = tree.Find(name);
  const bool colorMode =
      AEngine.Interpreter().ColorModeSupported && AEngine.Interpreter().ColorModeSupported();

  if (element && element->As<TScriptVariable>()) {
    const QString value = call.EvaluateAt(call.Remaining());
    // Look again: evaluating the value may have freed the variable.
    if (auto* variable = tree.Find<TScriptVariable>(name)) variable->Value = value;
    return call.Finish();
  }
  if (element && element->As<TScriptColor>() && colorMode) {
    bool second = false, third = false;
    const QStringView red = call.NextRaw(&second);
    const QStringView green = call.NextRaw(&third);
    const QStringView blue = call.Remaining();
    if (second && third) {
      const uint8_t r = ColorComponent(AEngine, call.EvaluateAt(red));
      const uint8_t g = ColorComponent(AEngine, call.EvaluateAt(green));
      const uint8_t b = ColorComponent(AEngine, call.EvaluateAt(blue));
      if (auto* color = tree.Find<TScriptColor>(name)) color->Data = {b, g, r, 0};
    }
    return call.Finish();
  }
  call.Error(AEngine.Interpreter().se_messages.AssignVarNotFound + QStringLiteral(" (") +
                 written.toString() + QStringLiteral(" -> ") + name + u')',
             0);
  return call.Finish();
}

// Frees the script's own elements of that name at the current depth; outer
// depths, built-ins and definition-file elements are out of reach.
QString EvaluateFree(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  TScriptEngineMatchParameter match;
  match.Option = {moName, moContextID, moUserDefined};
  match.Name = call.EvaluateAt(call.Arguments());
  match.ContextID = AEngine.Interpreter().ContextDepth;
  match.UserDefined = true;
  AEngine.ScriptEngineTree().Remove(match);
  return call.Finish();
}

}  // namespace

void RegisterVariableBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateDefVar", &EvaluateDefVar},
      {"EvaluateDefList", &EvaluateDefList},
      {"EvaluateDefFunc", &EvaluateDefFunc},
      {"EvaluateDefColor", &EvaluateDefColor},
      {"EvaluateAssign", &EvaluateAssign},
      {"EvaluateFree", &EvaluateFree},
  });
}
