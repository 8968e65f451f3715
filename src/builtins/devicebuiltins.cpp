// The script functions that control the device: backlight, brightness,
// contrast, outports and symbols, and the reading of input codes. Each takes
// its arguments as numbers; a text that is no whole number makes the call do
// nothing, as a failed conversion aborts it.

#include "builtins/builtinreading.h"
#include "device/codebuffer.h"
#include "device/devicecontrol.h"
#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

bool ReadNumber(TPixmoraClass& AEngine, const QString& AText, int64_t& AValue) {
  return AEngine.Parser().FloatConversionFormatSetting().TryTextToInt64(AText, AValue);
}

// Evaluates the one argument as a number and hands it to AAction.
template <typename TAction>
QString WithNumber(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse,
                   TAction AAction) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  int64_t value = 0;
  if (ReadNumber(AEngine, call.TakeRest(), value)) AAction(AEngine.DeviceControl(), value);
  return call.Finish();
}

// %LCD.Light(on)
QString EvaluateLightControl(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return WithNumber(e, tmp, spaces, cse,
                    [](TDeviceControl& d, int64_t v) { d.ScriptLightControl(v != 0); });
}

// %LCD.Brightness(step): the step is cut to 32 bits.
QString EvaluateBrightness(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return WithNumber(e, tmp, spaces, cse, [](TDeviceControl& d, int64_t v) {
    d.ScriptBrightnessStep(static_cast<uint32_t>(v));
  });
}

// %LCD.ContrastControl(on)
QString EvaluateContrastControl(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return WithNumber(e, tmp, spaces, cse,
                    [](TDeviceControl& d, int64_t v) { d.ScriptContrastControl(v != 0); });
}

// %LCD.Contrast(step)
QString EvaluateContrast(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return WithNumber(e, tmp, spaces, cse, [](TDeviceControl& d, int64_t v) {
    d.ScriptContrastStep(static_cast<uint32_t>(v));
  });
}

// %LCD.Outports(mask): bit i switches outport i.
QString EvaluateOutports(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  return WithNumber(e, tmp, spaces, cse, [](TDeviceControl& d, int64_t v) {
    d.ScriptOutportMask(static_cast<uint32_t>(v));
  });
}

// %LCD.Symbol(index, state): the state's low byte goes to the device.
QString EvaluateSetSymbol(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(e.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString indexText = call.Next();
  const QString stateText = call.TakeRest();
  int64_t index = 0, state = 0;
  if (ReadNumber(e, indexText, index) && ReadNumber(e, stateText, state))
    e.DeviceControl().ScriptSymbol(index, state);
  return call.Finish();
}

// %Input.Code(command): GetCode, ReadCode, GetCodeEncoded, ReadCodeEncoded or
// BufferSize. "Get" takes the oldest code away, "Read" leaves it; "Encoded"
// keeps the device number in the top four bits.
QString EvaluateInput(TPixmoraClass& e, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(e.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString command = call.TakeRest();
  TCodeBuffer& codes = e.CodeBuffer();
  const int count = codes.Count();
  if (command == u"BufferSize") return call.Finish(QString::number(count));
  const bool get = command == u"GetCode" || command == u"GetCodeEncoded";
  const bool read = command == u"ReadCode" || command == u"ReadCodeEncoded";
  if (!get && !read) return call.Finish();
  if (count == 0) return call.Finish(QStringLiteral("0"));
  const uint32_t code = codes.At(0);
  if (get) codes.RemoveAt(0);
  if (command.endsWith(u"Encoded")) return call.Finish(QString::number(static_cast<int32_t>(code)));
  return call.Finish(QString::number(TCodeBuffer::DeviceCodeOf(code)));
}

}  // namespace

void RegisterDeviceBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateLightControl", &EvaluateLightControl},
      {"EvaluateBrightness", &EvaluateBrightness},
      {"EvaluateContrastControl", &EvaluateContrastControl},
      {"EvaluateContrast", &EvaluateContrast},
      {"EvaluateOutports", &EvaluateOutports},
      {"EvaluateSetSymbol", &EvaluateSetSymbol},
      {"EvaluateInput", &EvaluateInput},
  });
}
