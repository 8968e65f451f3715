// Every family of built-ins registers its handlers here, so that definition
// files can bind script names to them.
#include "shell/pixmoraclass.h"

void RegisterCoreBuiltins(TScriptHandlerTable& ATable);

void RegisterAllBuiltins(TScriptHandlerTable& ATable) {
  RegisterCoreBuiltins(ATable);
}
