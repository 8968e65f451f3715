// The built-ins that register and clean up the rectangles the refresh sends
// (text, refresh and invert areas) and that clear the pixel frame.

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "script/builtincall.h"
#include "script/numberformat.h"

namespace {

// Four evaluated integers, failures ignored (the digits read so far count).
struct TCorners {
  // Zero is the value each corner holds when it is handed to TryTextToInt.
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// Reads the corners in X1, Y1, X2, Y2 order from the call's cursor, so the four reads must stay in
// this order; the corners are passed on as read, not sorted.
TCorners ReadCorners(TPixmoraClass& AEngine, TBuiltinCall& ACall) {
  const TScriptNumberFormat& format = AEngine.Parser().FloatConversionFormatSetting();
  TCorners c;
  format.TryTextToInt(ACall.Next(), c.X1);
  format.TryTextToInt(ACall.Next(), c.Y1);
  format.TryTextToInt(ACall.Next(), c.X2);
  // TakeRest rather than Next: anything past the third separator, further commas included, becomes
  // the text of Y2.
  format.TryTextToInt(ACall.TakeRest(), c.Y2);
  return c;
}

// "All" or nothing empties the table, "Last" drops the last rectangle, an
// index drops that one.
QString CleanUpAreas(TPixmoraClass& AEngine, TDisplayAreaTable& ATable, QStringView& tmp,
                     bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString argument = call.TakeRest();
  int32_t index = 0;
  // Checked in this order and case sensitively: empty or "All", then "Last", then a number; text
  // such as "all" or "first" matches none of them and leaves the table as it is.
  if (argument.isEmpty() || argument == QLatin1String("All"))
    ATable.Clear();
  else if (argument == QLatin1String("Last"))
    ATable.RemoveLast();
  else if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(argument, index))
    ATable.Remove(index);
  return call.Finish();
}

QString EvaluateTextArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TCorners c = ReadCorners(AEngine, call);
  AEngine.Refresh().AddTextArea(c.X1, c.Y1, c.X2, c.Y2);
  return call.Finish();
}

QString EvaluateRefreshArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TCorners c = ReadCorners(AEngine, call);
  AEngine.Refresh().AddRefreshArea(c.X1, c.Y1, c.X2, c.Y2, false, 0);
  return call.Finish();
}

// The three clean-up built-ins share CleanUpAreas and differ only in the table they pass.
QString EvaluateCleanUpTextArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return CleanUpAreas(AEngine, AEngine.Refresh().TextAreas(), tmp, spaces, cse);
}

QString EvaluateCleanUpRefreshArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                   bool cse) {
  return CleanUpAreas(AEngine, AEngine.Refresh().RefreshAreas(), tmp, spaces, cse);
}

QString EvaluateCleanUpInvertArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return CleanUpAreas(AEngine, AEngine.Refresh().InvertAreas(), tmp, spaces, cse);
}

// %Gfx.Clear(): an empty frame, sent whole.
QString EvaluateCleanUpVRAM(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  // No argument is read; the call is built only for Finish's result.
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TDisplayRefresh& refresh = AEngine.Refresh();
  refresh.ClearGfxVRAM();
  // Both the previous and the current refresh lists are emptied first, so the full-frame rectangle
  // added below is the only one queued.
  refresh.PreviousRefreshAreas().SetCount(0);
  refresh.RefreshAreas().SetCount(0);
  const TDisplayBuffer& buffer = AEngine.DisplayBuffer();
  // Corners are inclusive, hence the minus one: a 128 by 64 buffer gives the rectangle 0,0 to
  // 127,63.
  refresh.AddRefreshArea(
      TDisplayBufferArea{0, 0, int32_t(buffer.Width()) - 1, int32_t(buffer.Height()) - 1}, 0);
  return call.Finish();
}

}  // namespace

// Binds the six handler names that definition files refer to.
void RegisterAreaBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateTextArea", &EvaluateTextArea},
      {"EvaluateRefreshArea", &EvaluateRefreshArea},
      {"EvaluateCleanUpTextArea", &EvaluateCleanUpTextArea},
      {"EvaluateCleanUpRefreshArea", &EvaluateCleanUpRefreshArea},
      {"EvaluateCleanUpInvertArea", &EvaluateCleanUpInvertArea},
      {"EvaluateCleanUpVRAM", &EvaluateCleanUpVRAM},
  });
}
