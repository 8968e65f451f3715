// A plugin folder's definition file (ScriptEngine.xml), read as at start-up
// into a fresh registry, next to a real plugin library it may name
// (plugins/fuzz/libtextfx.so).
#include <dlfcn.h>

#include <QDir>

#include "fuzzengine.h"
#include "plugins/plugincache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  FuzzApplication();
  static const QString application = [] {
    const QString folder = FuzzFolder() + QStringLiteral("/app");
    QDir().mkpath(folder + QStringLiteral("/plugins/fuzz"));
    const QString library = folder + QStringLiteral("/plugins/fuzz/libtextfx.so");
    QFile::copy(QStringLiteral(PIXMORA_APP_DIR) + QStringLiteral("/plugins/textfx/libtextfx.so"),
                library);
    // Kept mapped for the whole run: libFuzzer reads the coverage counters of
    // every instrumented library it has seen, and the engine unloads its
    // plugins after each input.
    dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NODELETE);
    return folder;
  }();
  QFile file(application + QStringLiteral("/plugins/fuzz/ScriptEngine.xml"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(AData), qint64(ASize));
  file.close();
  TPixmoraClass engine(application);
  GetPlugins(engine.ScriptEngineTree(), engine, engine.PluginCache(), false, {});
  // What was bound can be called.
  engine.DecodeScript(QStringLiteral("%Fuzz.Call(center, 10, x)%Fuzz.Reverse(abc)"), false, false);
  engine.CleanUpPluginUsage();
  return 0;
}
