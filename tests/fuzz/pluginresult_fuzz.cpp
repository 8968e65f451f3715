// What a plugin library leaves in its result buffer: the text read from it,
// and the same text made a parameter again.
#include <algorithm>
#include <cstring>

#include "fuzzsupport.h"
#include "plugins/plugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static TPluginData* buffer = new TPluginData;
  std::memset(buffer->data, 0, sizeof(buffer->data));
  std::memcpy(buffer->data, AData, std::min(ASize, sizeof(buffer->data)));
  const QString text = PluginDataToText(*buffer);
  // One character per non-zero byte, each from U+0001 to U+00FF.
  if (text.size() > qsizetype(sizeof(buffer->data))) std::abort();
  for (const QChar c : text)
    if (c.unicode() == 0 || c.unicode() > 0xFF) std::abort();
  if (TextToPluginParameter(text).size() != text.size()) std::abort();
  TextToPluginParameter(FuzzText(AData, ASize));
  return 0;
}
