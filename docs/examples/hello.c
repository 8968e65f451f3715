/* hello: the smallest useful plugin. %Hello.Greet(name) gives "Hello, name!". */
#define PIXMORA_PLUGIN_LIBRARY
#include <stdio.h>

#include "pixmora/plugin.h"

PIXMORA_EXPORT void PIXMORA_CALL GetID(TPluginData* AResult) {
  snprintf(AResult->data, sizeof(AResult->data), "hello 1.0");
}

PIXMORA_EXPORT void PIXMORA_CALL GetData(TPluginData* AResult, const char* AParameter) {
  /* The result is script text: a string literal keeps its blanks. */
  snprintf(AResult->data, sizeof(AResult->data), "'Hello, %s!'", AParameter);
}
