// The built-in that removes input codes the script has dealt with.

#include "device/codebuffer.h"
#include "engine/pixmoraclass.h"
#include "script/builtincall.h"

namespace {

// %Input.Clear(index): "All" or nothing empties the buffer, "Last" removes the
// newest code, a number removes the code at that 0-based position; anything
// else leaves the buffer as it is.
QString EvaluateCleanUpBuffer(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, TBuiltinCall::smSearchCharAtDepthZero);
  const QString argument = call.TakeRest();
  TCodeBuffer& buffer = AEngine.CodeBuffer();
  if (argument.isEmpty() || argument == u"All") {
    buffer.Clear();
  } else if (argument == u"Last") {
    buffer.RemoveLast();
  } else {
    int32_t index = 0;
    if (AEngine.Parser().FloatConversionFormatSetting().TryTextToInt(argument, index)) {
      buffer.RemoveAt(index);
    }
  }
  return call.Finish();
}

}  // namespace

void RegisterCodeBufferBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({{"EvaluateCleanUpBuffer", &EvaluateCleanUpBuffer}});
}
