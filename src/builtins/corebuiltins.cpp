// The built-ins of the interpreter core: arithmetic, the frame interval,
// evaluation of computed text, import of code from another screen and the
// display's configuration values.

#include <cmath>
#include <limits>

#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

// The operation a shared arithmetic handler performs; each wrapper below picks one.
enum TOperation { opDivide, opMultiply, opAdd, opSubtract, opModulo };

// Rounds to the nearest integer, halves to the even neighbour; throws when the
// value does not fit in 64 bits.
int64_t RoundToInt64(double AValue) {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  const double rounded = std::nearbyint(AValue);  // default rounding mode: ties to even
  // The bound is 2 to the 63rd; NaN and infinities fail isfinite and throw as well.
  if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2233720368547758e18)
    throw TScriptRuntimeError("integer overflow");
  return int64_t(rounded);
}

bool DoOperation(TOperation AOperation, double x1, double x2, double& res) {
  switch (AOperation) {
    case opDivide:
      // A zero divisor yields 0 instead of an infinity or NaN, with no error.
      res = x2 == 0 ? 0 : x1 / x2;
      return true;
    case opMultiply:
      res = x1 * x2;
      return true;
    case opAdd:
      res = x1 + x2;
      return true;
    case opSubtract:
      res = x1 - x2;
      return true;
    // Both operands are rounded first, divisor before dividend: 7.4 mod 2.6 becomes 7 % 3 = 1, and
    // the result keeps the dividend's sign, so -7 mod 3 is -1.
    case opModulo: {
      const int64_t divisor = RoundToInt64(x2);
      if (divisor == 0) throw TScriptRuntimeError("modulo by zero");
      const int64_t dividend = RoundToInt64(x1);
      // Any number mod -1 is 0; answering directly also keeps the smallest int64 out of an
      // overflowing division.
      res = (divisor == -1) ? 0 : double(dividend % divisor);
      return true;
    }
  }
  // Reached only by a value outside the enumeration.
  return false;
}

QString EvaluateOperation(TPixmoraClass& AEngine, QStringView& tmp, TOperation AOperation,
                          bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  bool separator = false;
  // NextRaw reports whether a separator ended the first argument, and Evaluate is told so.
  const QStringView first = call.NextRaw(&separator);
  const QString a = call.Evaluate(first, separator);
  // The second operand is everything after the first separator, so any further commas belong to
  // it.
  const QStringView second = call.Remaining();
  const QString b = call.Evaluate(second, false);

  const TScriptNumberFormat& format = AEngine.Parser().FloatConversionFormatSetting();
  double x1 = 0, x2 = 0, result = 0;
  // When either text is no number, or the operation throws, the result stays or becomes 0, so
  // "abc" + 1 and 5 mod 0 both give "0" without a script error.
  if (format.TryTextToFloat(a, x1) && format.TryTextToFloat(b, x2)) {
    try {
      DoOperation(AOperation, x1, x2, result);
    } catch (const TScriptRuntimeError&) {
      result = 0;
    }
  }
  return call.Finish(format.FloatToText(result));
}

// Each wrapper only selects the operation for the handler name it is registered under.
QString EvaluateMul(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateOperation(e, tmp, opMultiply, spaces, cse);
}
QString EvaluateInc(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateOperation(e, tmp, opAdd, spaces, cse);
}
QString EvaluateDec(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateOperation(e, tmp, opSubtract, spaces, cse);
}
QString EvaluateDiv(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateOperation(e, tmp, opDivide, spaces, cse);
}
QString EvaluateMod(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateOperation(e, tmp, opModulo, spaces, cse);
}

// %Script.Priority(milliseconds): the frame interval until the next screen change.
QString EvaluatePriority(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString value = call.Evaluate(call.Arguments());
  int32_t interval = 0;
  if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(value, interval)) {
    // Negative intervals count as their magnitude, so -50 sets 50; widening to 64 bits keeps the
    // absolute value of the smallest int32 in range.
    AEngine.FrameTimer().SetFrameInterval(uint32_t(std::abs(int64_t(interval))));
  } else {
    // The message shows the raw argument and what it evaluated to.
    call.Error(AEngine.Interpreter().se_messages.notanumber + QStringLiteral(" (") +
                   call.Arguments().toString() + QStringLiteral(" -> ") + value + u')',
               1);
  }
  return call.Finish();
}

// %Script.Eval(text): evaluates the argument, then its result as script.
QString EvaluateEval(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString code = call.Evaluate(call.Arguments());
  return call.Finish(AEngine.DecodeScript(code, false, false));
}

// The code a screen offers for import: its script without line breaks, cut to
// the "#Code" section when it has one.
QString ImportableCode(const QString& AScript) {
  // Only CR LF pairs are removed; a lone line feed stays.
  QString text = AScript;
  text.remove(QStringLiteral("\r\n"));
  const qsizetype begin = text.indexOf(QStringLiteral("#Code"));
  const qsizetype end = text.indexOf(QStringLiteral("#EndCode"));
  if (begin >= 0 && end >= 0) {
    // Skips the five characters of "#Code". With only one marker the whole script is kept; with
    // "#EndCode" before the section start the code is empty.
    const qsizetype from = begin + 5;
    text = end > from ? text.mid(from, end - from) : QString();
  }
  return text;
}

// %Script.Import(screen): runs the code of another screen (by index or title).
QString EvaluateImport(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString target = call.Evaluate(call.Arguments());
  const TScriptScreenList& screens = AEngine.ScreenList();
  int index = -1;
  int32_t number = 0;
  if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(target, number)) {
    // A number picks a screen by its absolute value when that is in range: -2 selects screen 2,
    // and 3 among three screens selects none.
    index = int(std::abs(int64_t(number)) < screens.ScreenCount() ? std::abs(int64_t(number)) : -1);
  } else {
    // Otherwise the first screen whose title equals the text exactly is taken.
    for (int i = 0; i < screens.ScreenCount() && index < 0; ++i)
      if (screens.ScreenTitle(i) == target) index = i;
  }
  // The current screen itself is refused with the same not-found error as an unknown one.
  if (index < 0 || index == screens.CurrentScreenIndex()) {
    call.Error(
        AEngine.Interpreter().se_messages.importnotfound + QStringLiteral(" (") + target + u')', 1);
    return call.Finish();
  }
  const QString code = ImportableCode(screens.ScreenScript(index));
  return call.Finish(AEngine.DecodeScript(code, spaces, true));
}

// %LCD.Config(key): sizes and abilities of the display.
QString EvaluateConfig(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse);
  const QString key = call.Evaluate(call.Arguments());
  const TScriptDisplayProperties d = AEngine.Display().DisplayProperties();
  const auto number = [](int AValue) { return QString::number(AValue); };
  const auto flag = [](bool AValue) { return AValue ? QStringLiteral("1") : QStringLiteral("0"); };
  QString result;
  // Keys are compared case sensitively, and an unknown key gives empty text. Text sizes read 0
  // without text mode and pixel sizes 0 without graphic mode. Vertical output swaps width and
  // height, so a 128 by 64 display reports a width of 64.
  if (key == u"LCDCols")
    result = number(d.TextMode ? d.TextColumns : 0);
  else if (key == u"LCDRows")
    result = number(d.TextMode ? d.TextRows : 0);
  else if (key == u"LCDWidth")
    result = number(d.GraphicMode ? (d.VerticalOutput ? d.GraphicHeight : d.GraphicWidth) : 0);
  else if (key == u"LCDHeight")
    result = number(d.GraphicMode ? (d.VerticalOutput ? d.GraphicWidth : d.GraphicHeight) : 0);
  else if (key == u"CustomChars")
    result = number(d.CustomCharCount);
  else if (key == u"isTextLCD")
    result = flag(d.TextMode);
  else if (key == u"isGraphicLCD")
    result = flag(d.GraphicMode);
  else if (key == u"DrawOrientation")
    result = flag(d.VerticalOutput);
  else if (key == u"BrightnessIntervalCount")
    result = number(d.BacklightSliderIntervalCount);
  else if (key == u"ContrastIntervalCount")
    result = number(d.ContrastSliderIntervalCount);
  return call.Finish(result);
}

}  // namespace

// Binds the nine handler names of the core family.
void RegisterCoreBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateMul", &EvaluateMul},
      {"EvaluateInc", &EvaluateInc},
      {"EvaluateDec", &EvaluateDec},
      {"EvaluateDiv", &EvaluateDiv},
      {"EvaluateMod", &EvaluateMod},
      {"EvaluatePriority", &EvaluatePriority},
      {"EvaluateEval", &EvaluateEval},
      {"EvaluateImport", &EvaluateImport},
      {"EvaluateConfig", &EvaluateConfig},
  });
}
