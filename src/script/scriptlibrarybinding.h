#pragma once

#include <QString>

#include "pixmora/controller.h"

class TPlugin;

// What the definition-file reader asks of the loaded controller library when it
// binds the script functions a controller implements. The output device
// implements it.
class TScriptFunctionImplementationProvider {
 public:
  virtual ~TScriptFunctionImplementationProvider() = default;
  // The export of that name, or null when the library has none.
  virtual TScriptFunctionImplementation GetScriptFunctionImplementation(const QString& AName) = 0;
  // The folder of the loaded library, with its trailing separator.
  virtual QString LibraryPath() const = 0;
  virtual QString Filename() const = 0;  // the library's file name
};

// What the definition-file reader asks of the plugin cache when it binds plugin
// functions. The plugin cache implements it.
class TScriptPluginBinder {
 public:
  virtual ~TScriptPluginBinder() = default;
  // The plugin at ALibraryPath from the cache, else loaded now and cached.
  // ATitle receives the plugin's identification when this call loaded it.
  // Null when the library cannot be loaded.
  virtual TPlugin* AcquirePlugin(const QString& ALibraryPath, QString& ATitle) = 0;
  // An export of a loaded plugin, null when missing.
  virtual TScriptFunctionImplementation GetPluginExport(TPlugin* APlugin, const QString& AName) = 0;
};
