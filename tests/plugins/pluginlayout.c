/* The plugin interface seen from C: the header compiles as C11 with the export
 * prototypes, and the records have the sizes the C++ side sees. */
#define PIXMORA_PLUGIN_LIBRARY
#include <stddef.h>

#include "pixmora/plugin.h"

size_t PixmoraPluginLayoutFromC(int AIndex);

size_t PixmoraPluginLayoutFromC(int AIndex) {
  const size_t layout[] = {
      sizeof(TPluginData), sizeof(TVRAMBitmap),          sizeof(TAreas),
      sizeof(TConfigInfo), offsetof(TConfigInfo, gLCDy), offsetof(TPluginArea, Y2)};
  return AIndex >= 0 && AIndex < (int)(sizeof(layout) / sizeof(layout[0])) ? layout[AIndex] : 0;
}
