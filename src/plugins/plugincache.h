#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "plugins/plugin.h"
#include "script/scriptenginetree.h"
#include "script/scriptlibrarybinding.h"

class TDisplayAreaTable;
class TDisplayBuffer;
class TScriptApplication;

// Every plugin library loaded, one per library file, shared by all script
// elements that name it. Owns the libraries: they are unloaded when the cache
// is cleared or freed.
class TPluginCache final : public TScriptPluginBinder {
 public:
  // ALog receives the loading failures of the libraries.
  explicit TPluginCache(TScriptAddLogCallBack ALog = {});
  ~TPluginCache() override;
  TPluginCache(const TPluginCache&) = delete;
  TPluginCache& operator=(const TPluginCache&) = delete;

  // The first plugin whose folder and file name is AFilename, compared
  // without regard to case; null when none.
  TPlugin* Find(const QString& AFilename) const;
  int Count() const { return int(fPlugins.size()); }
  TPlugin* Item(int AIndex) const { return fPlugins.at(size_t(AIndex)).get(); }
  // Unloads every library.
  void Clear() { fPlugins.clear(); }

  // TScriptPluginBinder: the cached plugin or a newly loaded one; null when
  // the library did not load (it stays in the cache all the same, so it is
  // tried and logged once).
  TPlugin* AcquirePlugin(const QString& ALibraryPath, QString& ATitle) override;
  TScriptFunctionImplementation GetPluginExport(TPlugin* APlugin, const QString& AName) override;

  // Cleans up every plugin used since the last clean-up, with the display
  // buffer (may be null) and the list of changed rectangles, whose count
  // becomes 0 afterwards.
  void CleanUpPluginUsage(TDisplayBuffer* ADisplayBuffer, TDisplayAreaTable& APluginAreas);

 private:
  TScriptAddLogCallBack fLog;
  std::vector<std::unique_ptr<TPlugin>> fPlugins;
};

// The display's size as plugins get it (16 bits each, larger sizes clamped).
TConfigInfo PluginConfigInfo(const TDisplayBuffer* ADisplayBuffer);

// Plugin folders below AApplicationFolder/plugins hold a definition file
// "ScriptEngine.xml" (any case) next to at least one "*.so".
constexpr int MaximumPluginFolders = 256;
// Definition files of plugins larger than this are not read.
constexpr qint64 MaximumPluginDefinitionBytes = 4 * 1024 * 1024;
inline const QString PluginDefinitionFilename = QStringLiteral("ScriptEngine.xml");

// One folder below plugins/ and what was found in it.
struct TPluginFolder {
  QString Folder;          // the folder
  QString DefinitionFile;  // its ScriptEngine.xml; empty when it has none
  QStringList Libraries;   // the "*.so" files in it, by name
  // Whether the registry reads it: a definition file next to a library.
  bool Usable() const { return !DefinitionFile.isEmpty() && !Libraries.isEmpty(); }
};

// The visible subfolders of AApplicationFolder/plugins by name, at most
// MaximumPluginFolders.
std::vector<TPluginFolder> FindPluginFolders(const QString& AApplicationFolder);

// Reads the definition file of every usable plugin folder once into ATree,
// loading the libraries through ACache; with ACountOnly nothing is read. The
// result is the number of definition files (that would be) read. Oversized
// definition files are skipped with a status-log line.
int GetPlugins(TScriptEngineTree& ATree, TScriptApplication& AApplication, TPluginCache& ACache,
               bool ACountOnly, const TScriptAddLogCallBack& ALog);
