// The built-ins of text screens: new rows, underlined text, switching text
// output, and custom characters (placing, loading, storing and animating them).

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "files/pathrules.h"
#include "render/customcharacters.h"
#include "render/framestate.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "script/builtincall.h"
#include "script/numberformat.h"

namespace {

// The integer reading; true only when the whole text is an integer.
bool ReadInteger(TPixmoraClass& AEngine, QStringView AText, int32_t& AValue) {
  AValue = 0;
  return AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(AText, AValue);
}

// %Common.CreateNewLine(count, x, y): count new rows (1 when absent or not a
// number); in a graphic block each new row starts at (x, y) when they are given.
QString EvaluateNewLine(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TScriptInterpreter& interpreter = AEngine.Interpreter();
  int32_t count = 1;
  if (!call.AtEnd()) {
    int32_t value = 0;
    const QString text = call.Next();
    if (!text.isEmpty() && ReadInteger(AEngine, text, value)) count = value;
  }
  QString marker;
  if (interpreter.GfxContext && !call.AtEnd()) {
    const QString x = call.Next();
    const QString y = call.AtEnd() ? QString() : call.Next();
    marker = QStringLiteral("#BDBO#") + x + QLatin1Char(',') + y + QStringLiteral("#BDEO#");
  }
  TBlockContext& block = AEngine.Composition().Block;
  const bool graphicSet = interpreter.GfxContext && !interpreter.TextContext;
  // A single line break shares the literal's text: nothing is allocated.
  const QString lineBreak = QStringLiteral("\r\n");
  QString result;
  for (int32_t i = 0; i < count && block.CurrentRow + 1 <= TBlockContext::MaxRows; ++i) {
    result += lineBreak;
    result += marker;
    ++block.CurrentRow;
    AEngine.RowEffects().AdvanceRow();
    AEngine.RowEffects().SetRowAlignment(graphicSet, block.CurrentRow - 1, block.CurrentAlignment);
  }
  return call.Finish(result);
}

// %Format.Underline(text): the text between two underline markers.
QString EvaluateUnderline(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.TakeRest();
  if (text.isEmpty()) return call.Finish();
  AEngine.Composition().UnderlineUsed = true;
  const QString& marker = TScreenComposition::UnderlineMarker;
  return call.Finish(marker + text + marker);
}

// %LCD.TextMode(flag): text output on for this frame with "1", off otherwise.
QString EvaluateTxtMode(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().TextOutputEnabled = call.TakeRest() == QLatin1String("1");
  return call.Finish();
}

// %Char.Custom(position): the character that shows a custom character.
QString EvaluateCustomChar(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  int32_t position = 0;
  if (!ReadInteger(AEngine, call.TakeRest(), position)) return call.Finish(QStringLiteral(" "));
  return call.Finish(QString(AEngine.CustomCharacters().CharacterOf(position)));
}

// %Char.Load(file): reads a character file for %Char.Store.
QString EvaluateCustomCharLoad(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString file = ExpandEnvironmentStrings(call.TakeRest());
  TCustomCharacters& characters = AEngine.CustomCharacters();
  characters.LoadSpecChars(file, characters.LoadedCustomChars, false, characters.ScriptFolder,
                           nullptr, true);
  return call.Finish();
}

// %Char.Store(index, position): puts character index of the loaded file into
// the screen's set; it is sent at the end of the frame.
QString EvaluateCustomCharStore(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  int32_t index = 0;
  int32_t position = 0;
  const bool indexRead = ReadInteger(AEngine, call.Next(), index);
  const bool positionRead = ReadInteger(AEngine, call.TakeRest(), position);
  if (!indexRead || !positionRead) return call.Finish();
  // A position or index beyond any device or file changes nothing.
  if (position < 0 || position > TCustomCharacters::MaxPosition ||
      index > TCustomCharacters::MaxFileIndex)
    return call.Finish();
  TCustomCharacters& characters = AEngine.CustomCharacters();
  TCustomCharacters::MergeCustomChars(characters.LoadedCustomChars, characters.CustomCharStore,
                                      position, index, index);
  const QString number = QString::number(position);
  if (!characters.ChangedCustomChars.contains(number)) characters.ChangedCustomChars << number;
  characters.CustomCharsRewrite = true;
  return call.Finish();
}

// %Char.Animate(file, frames, delay, position): steps a custom character
// through the first frames lines of a file, one step every delay frames.
QString EvaluateAnimChar(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString file = call.Next();
  int32_t frames = 1;
  int32_t delay = 1;
  int32_t position = 0;
  // The arguments are taken in order, each read whatever the others gave.
  bool read = ReadInteger(AEngine, call.Next(), frames);
  read = ReadInteger(AEngine, call.Next(), delay) && read;
  read = ReadInteger(AEngine, call.TakeRest(), position) && read;
  if (!read) {
    frames = 1;
    delay = 1;
    position = 0;
  }
  TCustomCharacters& characters = AEngine.CustomCharacters();
  // A position beyond any device, or a call past the frame's animation slots,
  // steps nothing.
  if (position < 0 || position > TCustomCharacters::MaxPosition ||
      characters.LockedPositions.size() >= TCustomCharacters::MaxAnimationSlots)
    return call.Finish(QString(characters.CharacterOf(position)));
  QStringList& state = characters.AnimState;
  const int slot = int(characters.LockedPositions.size());
  if (state.size() < 3 * slot + 1)
    state << QStringLiteral("0") << QStringLiteral("-1") << QStringLiteral("1");
  while (state.size() < 3 * slot + 3) state << QStringLiteral("0");
  int shown = state.at(3 * slot).toInt();
  const int sent = state.at(3 * slot + 1).toInt();
  int counter = state.at(3 * slot + 2).toInt();

  if (shown != sent && TCustomCharacters::LoadSpecOneChar(file, characters.AnimFrameScratch,
                                                          characters.ScriptFolder, shown)) {
    TCustomCharacters::MergeCustomChars(characters.AnimFrameScratch, characters.CustomCharStore,
                                        position, 0, 0);
    characters.WriteCharsToLCD(characters.CustomCharStore, position, position);
    state[3 * slot + 1] = QString::number(shown);
  }
  if (counter < delay) {
    ++counter;
  } else {
    shown = shown + 1 >= frames ? 0 : shown + 1;
    counter = 1;
  }
  state[3 * slot] = QString::number(shown);
  state[3 * slot + 2] = QString::number(counter);
  characters.LockedPositions << QString::number(position);
  return call.Finish(QString(characters.CharacterOf(position)));
}

}  // namespace

void RegisterTextModeBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateNewLine", &EvaluateNewLine},
      {"EvaluateUnderline", &EvaluateUnderline},
      {"EvaluateTxtMode", &EvaluateTxtMode},
      {"EvaluateCustomChar", &EvaluateCustomChar},
      {"EvaluateCustomCharLoad", &EvaluateCustomCharLoad},
      {"EvaluateCustomCharStore", &EvaluateCustomCharStore},
      {"EvaluateAnimChar", &EvaluateAnimChar},
  });
}
