// The built-ins that compute with numbers: roots and squares, trigonometry in
// degrees, rounding and truncating to decimals, bit shifts and random numbers.
// None of them reports a script error: unreadable input gives a fallback.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "platform/randomgenerator.h"
#include "script/builtincall.h"

namespace {

// Decimals beyond these add only zeros (rounding, and truncating, which
// formats one decimal more before it cuts it off).
constexpr int MaxRoundDecimals = 18;
constexpr int MaxTruncDecimals = 17;

constexpr double DegreesToRadians = std::numbers::pi / 180;
constexpr double RadiansToDegrees = 180 / std::numbers::pi;

// Evaluates the one argument, applies AFunction and writes a finite result in
// the general format; an unreadable argument or a result that is no finite
// number (a negative root, an overflow) gives an empty text.
template <typename TFunction>
QString EvaluateFunction(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse,
                         TFunction AFunction) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString argument = call.TakeRest();
  double x = 0;
  if (!NumberFormat(AEngine).TryTextToFloat(argument, x)) return call.Finish();
  const double result = AFunction(x);
  if (!std::isfinite(result)) return call.Finish();
  return call.Finish(NumberFormat(AEngine).FloatToText(result));
}

// %Math.Sqrt(x)
QString EvaluateSqrt(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse, [](double x) { return std::sqrt(x); });
}
// %Math.Sqr(x)
QString EvaluateSqr(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse, [](double x) { return x * x; });
}
// %Math.Sin(degrees)
QString EvaluateSin(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse,
                          [](double x) { return std::sin(x * DegreesToRadians); });
}
// %Math.Cos(degrees)
QString EvaluateCos(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse,
                          [](double x) { return std::cos(x * DegreesToRadians); });
}
// %Math.ArcSin(value): degrees; NaN outside -1 to 1 gives the empty fallback.
QString EvaluateArcSin(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse,
                          [](double x) { return std::asin(x) * RadiansToDegrees; });
}
// %Math.ArcCos(value): degrees.
QString EvaluateArcCos(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return EvaluateFunction(e, tmp, spaces, cse,
                          [](double x) { return std::acos(x) * RadiansToDegrees; });
}

// %Math.Pi(): the argument text, if any, is skipped without being evaluated.
QString EvaluatePi(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(NumberFormat(AEngine).FloatToText(std::numbers::pi));
}

// The x and optional decimals of Round and Trunc. Absent, negative or
// unreadable decimals count as 0; more than AMaxDecimals as AMaxDecimals.
struct TDecimalsArguments {
  QString X;
  int Decimals = 0;
};
TDecimalsArguments ReadDecimalsArguments(TPixmoraClass& AEngine, TBuiltinCall& ACall,
                                         int AMaxDecimals) {
  TDecimalsArguments arguments;
  bool decimalsFollow = false;
  const QStringView x = ACall.NextRaw(&decimalsFollow);
  arguments.X = ACall.Evaluate(x, decimalsFollow);
  if (decimalsFollow) {
    int32_t decimals = 0;
    if (NumberFormat(AEngine).TryTextToInt(ACall.TakeRest(), decimals))
      arguments.Decimals = std::clamp(decimals, 0, AMaxDecimals);
  }
  return arguments;
}

// %Math.Round(x [, decimals]): fixed format, halves away from zero.
QString EvaluateRound(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TDecimalsArguments arguments = ReadDecimalsArguments(AEngine, call, MaxRoundDecimals);
  double x = 0;
  if (!NumberFormat(AEngine).TryTextToFloat(arguments.X, x)) x = 0;
  return call.Finish(NumberFormat(AEngine).FloatToFixedText(x, arguments.Decimals));
}

// Largest magnitude that still cuts to a 64-bit integer (2^63 itself does not).
constexpr double Int64Bound = 9223372036854775808.0;

// %Math.Trunc(x [, decimals]): without decimals cut towards zero; with d
// decimals the fixed format with d + 1 decimals minus its last digit, so the
// digit after the last one kept is rounded before it is dropped.
QString EvaluateTrunc(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TDecimalsArguments arguments = ReadDecimalsArguments(AEngine, call, MaxTruncDecimals);
  const TScriptNumberFormat& format = NumberFormat(AEngine);
  const QString fallback = format.FloatToFixedText(0, arguments.Decimals);
  double x = 0;
  if (!format.TryTextToFloat(arguments.X, x)) return call.Finish(fallback);
  if (arguments.Decimals == 0) {
    const double cut = std::trunc(x);
    if (!(std::fabs(cut) < Int64Bound)) return call.Finish(fallback);
    return call.Finish(QString::number(int64_t(cut)));
  }
  QString text = format.FloatToFixedText(x, arguments.Decimals + 1);
  text.chop(1);
  return call.Finish(text);
}

// Shift counts are taken modulo the 32 bits of the value.
constexpr uint32_t ShiftCountMask = 31;

// %Math.Shl(value, count): shifted left in 32 bits, written signed.
QString EvaluateShl(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const uint32_t value = uint32_t(ReadIntegerSoFar(AEngine, call.Next()));
  const uint32_t count = uint32_t(ReadIntegerSoFar(AEngine, call.TakeRest())) & ShiftCountMask;
  return call.Finish(QString::number(int32_t(value << count)));
}

// %Math.Shr(value, count): the 32-bit pattern shifted right, zeros entering.
QString EvaluateShr(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const uint32_t value = uint32_t(ReadIntegerSoFar(AEngine, call.Next()));
  const uint32_t count = uint32_t(ReadIntegerSoFar(AEngine, call.TakeRest())) & ShiftCountMask;
  return call.Finish(QString::number(int32_t(value >> count)));
}

// %Math.Random(n): 0 to n - 1 (for a negative n, n + 1 to 0); "-1" when n is
// no integer.
QString EvaluateRandom(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  int32_t n = 0;
  if (!NumberFormat(AEngine).TryTextToInt(call.TakeRest(), n))
    return call.Finish(QStringLiteral("-1"));
  const uint32_t range = n < 0 ? uint32_t(0) - uint32_t(n) : uint32_t(n);
  const int64_t value = pixmora::platform::RandomBelow(range);
  return call.Finish(QString::number(n < 0 ? -value : value));
}

}  // namespace

void RegisterNumberBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateSqrt", &EvaluateSqrt},
      {"EvaluateSqr", &EvaluateSqr},
      {"EvaluateSin", &EvaluateSin},
      {"EvaluateCos", &EvaluateCos},
      {"EvaluateArcSin", &EvaluateArcSin},
      {"EvaluateArcCos", &EvaluateArcCos},
      {"EvaluatePi", &EvaluatePi},
      {"EvaluateRound", &EvaluateRound},
      {"EvaluateTrunc", &EvaluateTrunc},
      {"EvaluateShl", &EvaluateShl},
      {"EvaluateShr", &EvaluateShr},
      {"EvaluateRandom", &EvaluateRandom},
  });
}
