// The built-ins that make screen content from values: word wrap of a text into
// the rows of a block, and progress bars on text and graphic displays.

#include <QLocale>
#include <algorithm>

#include "builtins/builtinreading.h"
#include "builtins/graphicsmeasure.h"
#include "builtins/keptforasecond.h"
#include "device/outputdevice.h"
#include "engine/pixmoraclass.h"
#include "render/bars.h"
#include "render/customcharacters.h"
#include "render/graphicsdrawing.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"
#include "render/textlayout.h"
#include "render/wordwrap.h"
#include "script/builtincall.h"

namespace {

// The integer reading; true only when the whole text is an integer.
bool ReadInteger(TPixmoraClass& AEngine, const QString& AText, int32_t& AValue) {
  AValue = 0;
  return NumberFormat(AEngine).TryTextToInt(AText, AValue);
}

// Bar values are read the way the user's system writes numbers (its decimal
// separator), not in the script's fixed format; anything else reads as 0.
double ReadRegionalReal(const QString& AText) {
  TScriptNumberFormat regional;
  // Asking the system locale is slow; its answer is kept for a second.
  thread_local TKeptForASecond<QString> kept;
  const QString& separator = kept.Get([] { return QString(QLocale::system().decimalPoint()); });
  if (!separator.isEmpty()) regional.DecimalSeparator = separator.at(0);
  double value = 0;
  if (!regional.TryTextToFloat(AText, value)) value = 0;
  return value;
}

// %Format.WordWrap(text [, width [, indent [, ellipsis [, maximum lines]]]])
QString EvaluateWordWrap(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TScriptInterpreter& interpreter = AEngine.Interpreter();
  TTextEffects& effects = AEngine.TextEffects();
  const QString text = call.Next();
  TWordWrap wrap;
  int32_t value = 0;
  wrap.Width = effects.Context().BlockWidth;
  if (!call.AtEnd() && ReadInteger(AEngine, call.Next(), value)) wrap.Width = value;
  wrap.Width = std::max(wrap.Width, 1);
  if (!call.AtEnd()) {
    if (ReadInteger(AEngine, call.Next(), value)) wrap.Indent = value;
    if (interpreter.HeaderContext) {
      effects.TextOffsetUsed = true;
      effects.GfxOffsetUsed = true;
    } else if (effects.Context().GraphicSet) {
      effects.GfxOffsetUsed = true;
    } else {
      effects.TextOffsetUsed = true;
    }
  }
  if (!call.AtEnd()) wrap.Ellipsis = call.Next();
  if (!call.AtEnd() && ReadInteger(AEngine, call.Next(), value)) wrap.MaxLines = value;
  wrap.FirstRow = effects.Context().CurrentRow;

  const bool pixels = interpreter.GfxContext;
  const bool characters = interpreter.TextContext;
  if (pixels) SelectMeasuringFont(AEngine);
  const TDrawObject& drawObject = AEngine.Composition().DrawObject();
  wrap.Measure = [&](const QString& ALine) {
    int64_t measure = 0;
    if (pixels) measure += drawObject.TextWidth(ALine);
    if (characters) measure += ALine.size();
    return measure;
  };
  const QString script = wrap.Generate(text, effects.CurrentSet());
  // The new-line calls in the script advance the rows and give them the
  // current alignment, exactly as hand-written ones.
  return call.Finish(AEngine.DecodeScript(script, true, cse));
}

// A bar of bar characters: "Horizontal" returns it, "Vertical" writes it
// upward from the current row through overlay entries.
QString TextBar(TPixmoraClass& AEngine, TBuiltinCall& ACall) {
  const QString direction = ACall.Next();
  int32_t length = 0;
  const bool lengthRead = ReadInteger(AEngine, ACall.Next(), length);
  const double minimum = ReadRegionalReal(ACall.Next());
  double maximum = ReadRegionalReal(ACall.Next());
  double value = ReadRegionalReal(ACall.Next());
  int32_t count = 4;
  if (!ACall.AtEnd() && (!ReadInteger(AEngine, ACall.Next(), count) || count < 4)) count = 4;
  // A count past the limit cannot have more characters than cells anyway.
  count = std::min(count, MaxTextBarLength);
  QString entries(count, QChar());
  for (int32_t k = 0; k < count && !ACall.AtEnd(); ++k) {
    const QString character = k + 1 < count ? ACall.Next() : ACall.TakeRest();
    if (!character.isEmpty()) entries[k] = character.at(0);
  }
  TCustomCharacters& customCharacters = AEngine.CustomCharacters();
  for (int32_t k = 0; k < count; ++k)
    if (entries.at(k).isNull()) entries[k] = customCharacters.CharacterOf(k);

  if (maximum <= minimum) maximum = minimum + 1;
  value = std::clamp(value, minimum, maximum);
  if (!lengthRead || maximum <= 0 || minimum < 0 || value < 0 || length <= 0 ||
      length > MaxTextBarLength)
    return {};
  const TControllerInterfaceResolution cell = AEngine.OutputDevice().TextModeCharacterResolution();
  if (direction == QLatin1String("Horizontal"))
    return TextBarCells(length, maximum, value, int32_t(cell.Width), entries);
  if (direction != QLatin1String("Vertical")) return {};
  const QString cells = TextBarCells(length, maximum, value, int32_t(cell.Height), entries);
  TTextEffects& effects = AEngine.TextEffects();
  const int row = effects.Context().CurrentRow - 1;
  const int32_t column = effects.TextSet().XOffset(row);
  const int32_t top = effects.TextSet().YOffset(row) + row;
  for (int32_t j = 0; j < length; ++j)
    effects.OverlayEntries().append(MakeOverlayEntry(
        QString::number(column), QString::number(top + j), QString(cells.at(length - j - 1))));
  return {};
}

// A framed bar drawn into the display buffer.
void GraphicBar(TPixmoraClass& AEngine, TBuiltinCall& ACall) {
  const QString direction = ACall.Next();
  int32_t width = 0, height = 0, border = 0, padding = 0, x = 0, y = 0;
  bool read = ReadInteger(AEngine, ACall.Next(), width);
  read = ReadInteger(AEngine, ACall.Next(), height) && read;
  const double minimum = ReadRegionalReal(ACall.Next());
  double maximum = ReadRegionalReal(ACall.Next());
  double value = ReadRegionalReal(ACall.Next());
  read = ReadInteger(AEngine, ACall.Next(), border) && read;
  read = ReadInteger(AEngine, ACall.Next(), padding) && read;
  read = ReadInteger(AEngine, ACall.Next(), x) && read;
  read = ReadInteger(AEngine, ACall.Next(), y) && read;
  if (maximum <= minimum) maximum = minimum + 1;
  value = std::clamp(value, minimum, maximum);
  if (!read || maximum <= 0 || minimum < 0 || value < 0 || width <= 0) return;
  DrawGraphicBar(AEngine, AEngine.Graphics(), direction, width, height, minimum, maximum, value,
                 border, padding, x, y);
}

// %Format.Bar: text blocks (direction, length, minimum, maximum, value
// [, character count [, characters …]]) or graphic blocks (direction, width,
// height, minimum, maximum, value, border, padding, x, y).
QString EvaluateBar(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TScriptInterpreter& interpreter = AEngine.Interpreter();
  if (interpreter.GfxContext && !interpreter.TextContext) {
    GraphicBar(AEngine, call);
    return call.Finish();
  }
  return call.Finish(TextBar(AEngine, call));
}

}  // namespace

void RegisterLayoutBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateWordWrap", &EvaluateWordWrap},
      {"EvaluateBar", &EvaluateBar},
  });
}
