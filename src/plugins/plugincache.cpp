/*
 * Keeps one entry per cleaned library path, so each plugin library is loaded and its failure
 * logged at most once, and hands the script binding either the plugin or a function pointer from
 * it. CleanUpPluginUsage gives every initialized plugin the display size from PluginConfigInfo and
 * the changed areas, then empties the area table. FindPluginFolders scans the folders below
 * plugins, and GetPlugins either counts the usable ones or reads their definition files into the
 * engine tree, passing this cache as the binder for that read.
 */
#include "plugins/plugincache.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "render/displayareatable.h"
#include "render/displaybuffer.h"
#include "script/scriptapplication.h"

TPluginCache::TPluginCache(TScriptAddLogCallBack ALog) : fLog(std::move(ALog)) {}

TPluginCache::~TPluginCache() = default;

TPlugin* TPluginCache::Find(const QString& AFilename) const {
  // A linear search that joins Path() and Filename() as they are, with no separator added, so
  // AFilename must be spelled the same way up to case; the first match wins.
  for (const auto& plugin : fPlugins)
    if ((plugin->Path() + plugin->Filename()).compare(AFilename, Qt::CaseInsensitive) == 0)
      return plugin.get();
  return nullptr;
}

TPlugin* TPluginCache::AcquirePlugin(const QString& ALibraryPath, QString& ATitle) {
  // Cleaning maps spellings such as "lib//a/./x.so" to "lib/a/x.so", so they share one cache
  // entry; symbolic links are not resolved.
  const QString path = QDir::cleanPath(ALibraryPath);
  TPlugin* plugin = Find(path);
  if (!plugin) {
    // The entry is kept even when loading fails, so a broken library is not loaded again; the
    // pointer stays valid as the vector grows because each plugin lives in its own heap object.
    fPlugins.push_back(std::make_unique<TPlugin>(path, fLog));
    plugin = fPlugins.back().get();
    // ATitle is set only on a first successful load; a cache hit leaves it untouched.
    if (plugin->Handle()) ATitle = plugin->GetID();
  }
  return plugin->Handle() ? plugin : nullptr;
}

TScriptFunctionImplementation TPluginCache::GetPluginExport(TPlugin* APlugin,
                                                            const QString& AName) {
  // A null plugin gives null without calling Export.
  return APlugin ? reinterpret_cast<TScriptFunctionImplementation>(APlugin->Export(AName))
                 : nullptr;
}

void TPluginCache::CleanUpPluginUsage(TDisplayBuffer* ADisplayBuffer,
                                      TDisplayAreaTable& APluginAreas) {
  // The size is computed once, and every initialized plugin gets the same value.
  const TConfigInfo info = PluginConfigInfo(ADisplayBuffer);
  for (const auto& plugin : fPlugins)
    if (plugin->Initialized()) plugin->CleanUp(ADisplayBuffer, info, APluginAreas);
  // The count is cleared only after the loop, so each plugin sees the full list of areas.
  APluginAreas.SetCount(0);
}

TConfigInfo PluginConfigInfo(const TDisplayBuffer* ADisplayBuffer) {
  if (!ADisplayBuffer) return {0, 0};
  // The size is clamped before narrowing: a width of 70000 becomes 65535 rather than wrapping to
  // 4464.
  return {uint16_t(std::min<uint32_t>(ADisplayBuffer->Width(), 0xFFFF)),
          uint16_t(std::min<uint32_t>(ADisplayBuffer->Height(), 0xFFFF))};
}

std::vector<TPluginFolder> FindPluginFolders(const QString& AApplicationFolder) {
  std::vector<TPluginFolder> folders;
  const QDir plugins(QDir(AApplicationFolder).filePath(QStringLiteral("plugins")));
  // Hidden folders are left out, as are "." and "..".
  const QFileInfoList entries =
      plugins.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    // The cap is checked before each folder is added and counts unusable folders too, so a usable
    // folder sorted after 256 others is not returned.
    if (int(folders.size()) >= MaximumPluginFolders) break;
    TPluginFolder folder;
    folder.Folder = entry.absoluteFilePath();
    const QDir dir(folder.Folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
      // Files come in name order, so when several names match up to case, the first one sorted is
      // kept.
      if (file.fileName().compare(PluginDefinitionFilename, Qt::CaseInsensitive) == 0) {
        if (folder.DefinitionFile.isEmpty()) folder.DefinitionFile = file.absoluteFilePath();
      } else if (file.suffix() == u"so") {
        folder.Libraries.append(file.fileName());
      }
    }
    folders.push_back(std::move(folder));
  }
  return folders;
}

int GetPlugins(TScriptEngineTree& ATree, TScriptApplication& AApplication, TPluginCache& ACache,
               bool ACountOnly, const TScriptAddLogCallBack& ALog) {
  int count = 0;
  for (const TPluginFolder& folder : FindPluginFolders(AApplication.ApplicationDirectory())) {
    if (!folder.Usable()) continue;
    ++count;
    // Counting happens before the size check and the read, so oversized or unreadable definition
    // files are still counted.
    if (ACountOnly) continue;
    if (QFileInfo(folder.DefinitionFile).size() > MaximumPluginDefinitionBytes) {
      if (ALog)
        ALog(TPlugin::LoaderLogSource,
             folder.DefinitionFile + QStringLiteral(": larger than %1 bytes, not read")
                                         .arg(MaximumPluginDefinitionBytes),
             ekError);
      continue;
    }
    // A failed read is logged, and the folder still counts.
    if (!ATree.ReadFromXML(&AApplication, &ACache, nullptr, nullptr, folder.DefinitionFile, ALog) &&
        ALog)
      ALog(TPlugin::LoaderLogSource,
           folder.DefinitionFile + QStringLiteral(": not a readable definition file"), ekError);
  }
  return count;
}
