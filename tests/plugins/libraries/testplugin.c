/* A plugin built in several variants (PLUGIN_GETDATA, PLUGIN_GETDATAEX, …
 * choose the exports) that does what its parameter's first field asks, so the
 * tests can make it behave well and badly:
 *   echo,TEXT      TEXT (up to the next comma)
 *   abc            "ABC" followed by zeros
 *   e9             the byte 233
 *   full           65536 times "x": no zero anywhere
 *   count          "inits.cleanups.calls" so far
 *   cwd            the current folder as a string literal
 *   which          "GetData" or "GetDataEx", the export that answered
 *   draw,X,Y       (GetDataEx) lights pixel X, Y and reports it as an area
 *   wild           (GetDataEx) reports rectangles far outside the display, count 1000
 *   negative       (GetDataEx) sets the area count to -7
 *   scribble       (GetDataEx) writes every byte of the picture */
#define _POSIX_C_SOURCE 200809L
#define PIXMORA_PLUGIN_LIBRARY
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pixmora/plugin.h"

/* Counters of the calls so far (not static: the variant without exports has no user). */
int gInits, gCleanUps, gCalls;

/* Present in every variant, so that even "noexports" exports something. */
PIXMORA_EXPORT int PIXMORA_CALL TestPluginVariant(void) {
  return 1;
}

#if defined(PLUGIN_GETDATA) || defined(PLUGIN_GETDATAEX)
static int Is(const char* AParameter, const char* ACommand) {
  const size_t n = strlen(ACommand);
  return strncmp(AParameter, ACommand, n) == 0 && (AParameter[n] == 0 || AParameter[n] == ',');
}

static void Answer(TPluginData* AResult, const char* AParameter, const char* AExport) {
  ++gCalls;
  if (Is(AParameter, "echo")) {
    const char* text = AParameter[4] ? AParameter + 5 : "";
    snprintf(AResult->data, sizeof(AResult->data), "%.*s", (int)strcspn(text, ","), text);
  } else if (Is(AParameter, "abc")) {
    memcpy(AResult->data, "ABC", 3);
  } else if (Is(AParameter, "e9")) {
    AResult->data[0] = (char)233;
  } else if (Is(AParameter, "full")) {
    memset(AResult->data, 'x', sizeof(AResult->data));
  } else if (Is(AParameter, "count")) {
    snprintf(AResult->data, sizeof(AResult->data), "%d.%d.%d", gInits, gCleanUps, gCalls);
  } else if (Is(AParameter, "cwd")) {
    char folder[4096];
    if (getcwd(folder, sizeof(folder)))
      snprintf(AResult->data, sizeof(AResult->data), "'%s'", folder);
  } else if (Is(AParameter, "which")) {
    snprintf(AResult->data, sizeof(AResult->data), "%s", AExport);
  }
}
#endif

#ifdef PLUGIN_INIT
PIXMORA_EXPORT void PIXMORA_CALL Init(void) {
  ++gInits;
}
#endif

#ifdef PLUGIN_GETID
PIXMORA_EXPORT void PIXMORA_CALL GetID(TPluginData* AResult) {
  snprintf(AResult->data, sizeof(AResult->data), "test plugin %s", PLUGIN_VARIANT);
}
#endif

#ifdef PLUGIN_GETDATA
PIXMORA_EXPORT void PIXMORA_CALL GetData(TPluginData* AResult, const char* AParameter) {
  Answer(AResult, AParameter, "GetData");
}
#endif

#ifdef PLUGIN_GETDATAEX
PIXMORA_EXPORT void PIXMORA_CALL GetDataEx(TPluginData* AResult, const char* AParameter,
                                           TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo) {
  Answer(AResult, AParameter, "GetDataEx");
  if (Is(AParameter, "draw")) {
    int x = 0, y = 0;
    if (sscanf(AParameter, "draw,%d,%d", &x, &y) == 2 && x >= 0 && y >= 0 &&
        x < PIXMORA_PLUGIN_VRAM_SIDE && y < PIXMORA_PLUGIN_VRAM_SIDE) {
      ABitmap->Pixels[y * PIXMORA_PLUGIN_VRAM_SIDE + x] = 0xFF;
      if (*AAreaCount >= 0 && *AAreaCount < PIXMORA_PLUGIN_AREA_CAPACITY) {
        TPluginArea area = {x, y, x, y};
        AAreas->Areas[(*AAreaCount)++] = area;
      }
    }
    snprintf(AResult->data, sizeof(AResult->data), "%ux%u", AConfigInfo.gLCDx, AConfigInfo.gLCDy);
  } else if (Is(AParameter, "wild")) {
    TPluginArea first = {-50, -50, 99999, 99999};
    TPluginArea second = {5000, 10, -3, 20};
    AAreas->Areas[0] = first;
    AAreas->Areas[1] = second;
    for (int i = 2; i < PIXMORA_PLUGIN_AREA_CAPACITY; ++i) AAreas->Areas[i] = second;
    *AAreaCount = 1000;
  } else if (Is(AParameter, "negative")) {
    *AAreaCount = -7;
  } else if (Is(AParameter, "scribble")) {
    memset(ABitmap->Pixels, 0x5A, sizeof(ABitmap->Pixels));
  }
}
#endif

#ifdef PLUGIN_CLEANUP
PIXMORA_EXPORT void PIXMORA_CALL CleanUp(void) {
  ++gCleanUps;
}
#endif

#ifdef PLUGIN_CLEANUPEX
PIXMORA_EXPORT void PIXMORA_CALL CleanUpEx(TVRAMBitmap* ABitmap, TAreas* AAreas,
                                           int32_t* AAreaCount, TConfigInfo AConfigInfo) {
  (void)ABitmap;
  (void)AAreas;
  (void)AAreaCount;
  (void)AConfigInfo;
  ++gCleanUps;
}
#endif

#ifdef PLUGIN_COMMAND
/* A script-function implementation: the first argument with "!" after it. */
PIXMORA_EXPORT const char16_t* PIXMORA_CALL
Shout(const TScriptFunctionImplementationParameter* AParameter) {
  static char16_t result[256];
  size_t out = 0;
  if (AParameter->ParameterCount > 0 && AParameter->ParameterList[0].Value)
    for (const char16_t* c = AParameter->ParameterList[0].Value; *c && out < 250; ++c)
      result[out++] = *c;
  result[out++] = u'!';
  result[out] = 0;
  return result;
}
#endif
