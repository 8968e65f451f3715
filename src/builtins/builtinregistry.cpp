// Every family of built-ins registers its handlers here, so that definition
// files can bind script names to them.
#include "engine/pixmoraclass.h"

// Each family's registration function is defined in that family's own file, and each adds its
// handlers to the one table passed in.
void RegisterCoreBuiltins(TScriptHandlerTable& ATable);
void RegisterStringBuiltins(TScriptHandlerTable& ATable);
void RegisterNumberBuiltins(TScriptHandlerTable& ATable);
void RegisterVariableBuiltins(TScriptHandlerTable& ATable);
void RegisterListBuiltins(TScriptHandlerTable& ATable);
void RegisterControlFlowBuiltins(TScriptHandlerTable& ATable);
void RegisterDeviceBuiltins(TScriptHandlerTable& ATable);
void RegisterTextModeBuiltins(TScriptHandlerTable& ATable);
void RegisterAreaBuiltins(TScriptHandlerTable& ATable);
void RegisterFrameBuiltins(TScriptHandlerTable& ATable);
void RegisterTextEffectBuiltins(TScriptHandlerTable& ATable);
void RegisterCodeBufferBuiltins(TScriptHandlerTable& ATable);
void RegisterSystemBuiltins(TScriptHandlerTable& ATable);
void RegisterCounterBuiltins(TScriptHandlerTable& ATable);
void RegisterMessageQueueBuiltins(TScriptHandlerTable& ATable);
void RegisterSoundAndMessageBuiltins(TScriptHandlerTable& ATable);
void RegisterGraphicsBuiltins(TScriptHandlerTable& ATable);
void RegisterLayoutBuiltins(TScriptHandlerTable& ATable);
void RegisterMediaBuiltins(TScriptHandlerTable& ATable);
void RegisterSpectrumBuiltins(TScriptHandlerTable& ATable);
void RegisterFileBuiltins(TScriptHandlerTable& ATable);
void RegisterProcessBuiltins(TScriptHandlerTable& ATable);

// Calls every family's registration once, on the same table; a new family needs both a declaration
// above and a call in this list, or its handler names stay unbound for definition files.
void RegisterAllBuiltins(TScriptHandlerTable& ATable) {
  RegisterCoreBuiltins(ATable);
  RegisterStringBuiltins(ATable);
  RegisterNumberBuiltins(ATable);
  RegisterVariableBuiltins(ATable);
  RegisterListBuiltins(ATable);
  RegisterControlFlowBuiltins(ATable);
  RegisterDeviceBuiltins(ATable);
  RegisterTextModeBuiltins(ATable);
  // The area family binds the handlers for text, refresh and invert areas and for clearing the
  // pixel frame.
  RegisterAreaBuiltins(ATable);
  RegisterFrameBuiltins(ATable);
  RegisterTextEffectBuiltins(ATable);
  RegisterCodeBufferBuiltins(ATable);
  RegisterSystemBuiltins(ATable);
  RegisterCounterBuiltins(ATable);
  RegisterMessageQueueBuiltins(ATable);
  RegisterSoundAndMessageBuiltins(ATable);
  RegisterGraphicsBuiltins(ATable);
  RegisterLayoutBuiltins(ATable);
  RegisterMediaBuiltins(ATable);
  RegisterSpectrumBuiltins(ATable);
  RegisterFileBuiltins(ATable);
  RegisterProcessBuiltins(ATable);
}
