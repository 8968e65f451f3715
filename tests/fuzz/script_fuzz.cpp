// Script text through the interpreter, as a block of a screen runs it.
#include "fuzzengine.h"
#include "platform/tickcount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TPixmoraClass& engine = FuzzEngine();
  TScriptInterpreter& interpreter = engine.Interpreter();
  const QString text = FuzzText(AData, ASize);
  for (const bool check : {false, true}) {
    interpreter.ErrorPosition = 1;
    interpreter.BlockStartTick = pixmora::platform::GetTickCount();
    interpreter.ErrorCheckRunning = check;
    interpreter.ScriptErrorList.clear();
    engine.DecodeScript(text, false, false);
  }
  interpreter.ErrorCheckRunning = false;
  return 0;
}
