// pixmoractl plugins [--app DIR]: the plugin folders of an application folder
// (default: the folder of pixmoractl), each library with its identification,
// its exports and its script functions, and the libraries that did not load.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <algorithm>
#include <map>

#include "ctl/ctlcommand.h"
#include "engine/pixmoraclass.h"
#include "plugins/plugincache.h"

namespace {

int Usage(QTextStream& AError, const QString& AProblem) {
  AError << "pixmoractl plugins: " << AProblem << Qt::endl
         << "usage: pixmoractl plugins [--app DIR]" << Qt::endl;
  return CtlExitUsage;
}

// Lists the entry points the library exports, always in this fixed order, joined by blanks; "none"
// when it has none.
QString Exports(const TPlugin& APlugin) {
  QStringList names;
  if (APlugin.HasInit()) names << QStringLiteral("Init");
  if (APlugin.HasGetID()) names << QStringLiteral("GetID");
  if (APlugin.HasGetData()) names << QStringLiteral("GetData");
  if (APlugin.HasGetDataEx()) names << QStringLiteral("GetDataEx");
  if (APlugin.HasCleanUp()) names << QStringLiteral("CleanUp");
  if (APlugin.HasCleanUpEx()) names << QStringLiteral("CleanUpEx");
  return names.isEmpty() ? QStringLiteral("none") : names.join(u' ');
}

int RunPluginsCommand(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream error(stderr);
  QString applicationFolder = QCoreApplication::applicationDirPath();
  for (int i = 0; i < AArguments.size(); ++i) {
    // "--app" with a value is the only option. Anything else, or "--app" as the last word, ends
    // the command with the usage text.
    if (AArguments[i] == u"--app" && i + 1 < AArguments.size())
      applicationFolder = AArguments[++i];
    else
      return Usage(error, QStringLiteral("unknown argument \"%1\"").arg(AArguments[i]));
  }
  // The folder is made absolute, so the printed paths and the relativeFilePath calls below refer
  // to the same base.
  applicationFolder = QDir(applicationFolder).absolutePath();
  const std::vector<TPluginFolder> folders = FindPluginFolders(applicationFolder);
  if (folders.empty()) {
    error << "No plugin folders below " << applicationFolder << "/plugins" << Qt::endl;
    return CtlExitFailure;
  }
  out << "Plugin folders below " << applicationFolder << "/plugins:" << Qt::endl;
  for (const TPluginFolder& folder : folders) {
    out << "  " << QDir(folder.Folder).dirName();
    // A folder without a definition file is reported as lacking ScriptEngine.xml. Otherwise an
    // unusable folder is reported as having no library.
    if (!folder.Usable())
      out << "  (not used: "
          << (folder.DefinitionFile.isEmpty() ? "no ScriptEngine.xml" : "no *.so library") << ')';
    out << Qt::endl;
  }

  // Read as Pixmora reads them at start-up; loading failures go to the status log.
  TPixmoraClass engine(applicationFolder);
  engine.ReadScriptDefinitions();
  std::map<const TPlugin*, QStringList> functions;
  // Walks the engine's leaf list and groups every plugin function by the plugin that owns it.
  // Elements that are not plugin functions make As return null and are skipped.
  for (TLeafReference* ref = engine.ScriptEngineTree().LeafReference(); ref; ref = ref->Next)
    if (auto* function =
            static_cast<TScriptEngineElement*>(ref->Leaf.get())->As<TScriptPluginFunction>())
      functions[function->Plugin()].append(function->Name());

  TPluginCache& cache = engine.PluginCache();
  QStringList failures;
  // Libraries without a handle are collected as failures and printed after all loaded ones; loaded
  // ones are printed as they come in the cache.
  for (int i = 0; i < cache.Count(); ++i) {
    TPlugin& plugin = *cache.Item(i);
    const QString file =
        QDir(applicationFolder).relativeFilePath(plugin.Path() + plugin.Filename());
    if (!plugin.Handle()) {
      failures << file + QStringLiteral(": ") + plugin.LoadError();
      continue;
    }
    const QString id = plugin.GetID();
    out << Qt::endl << file << Qt::endl;
    out << "  ID         " << (id.isEmpty() ? QStringLiteral("(none)") : id) << Qt::endl;
    out << "  Exports    " << Exports(plugin) << Qt::endl;
    // operator[] yields an empty list for a plugin without functions. The copy is sorted without
    // regard to case, so the map stays unchanged.
    QStringList names = functions[&plugin];
    names.sort(Qt::CaseInsensitive);
    out << "  Functions  " << (names.isEmpty() ? QStringLiteral("(none)") : names.join(u' '))
        << Qt::endl;
  }
  if (!failures.isEmpty()) {
    out << Qt::endl << "Not loaded:" << Qt::endl;
    for (const QString& failure : failures) out << "  " << failure << Qt::endl;
  }
  // Libraries that failed to load still give exit code 0; only the lack of any plugin folder gives
  // 1.
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("plugins", "[--app DIR]",
                   "list the plugin folders, each library's ID, exports and functions, and "
                   "the libraries that did not load",
                   &RunPluginsCommand);
PIXMORACTL_COMMAND_HELP(
    "plugins",
    "Loads each plugin library named by the ScriptEngine.xml of a folder below\n"
    "DIR/plugins/ as Pixmora does at start-up and shows what it adds.\n"
    "\n"
    "  --app DIR          the application folder (default: the folder of pixmoractl)\n"
    "\n"
    "example: pixmoractl plugins\n");
