// The built-ins that read and write text files and list folders.
//
//   %File.Read( name, line [, encoding [, line break [, interval]]] )
//   %File.Write( name, append, list [, variable] )
//   %File.List( pattern, list, hidden )      %File.Folders( folder, list, hidden )
//   %System.ExpandEnv( text )
//
// Files read by scripts stay in the engine's file cache until the next screen
// change: local files are read again when they change, online files (HTTP,
// HTTPS, FTP) are fetched again in the background at the script's interval.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "builtins/builtinreading.h"
#include "config/configbase.h"
#include "engine/pixmoraclass.h"
#include "files/filecache.h"
#include "files/filecacheonlinetextfile.h"
#include "files/filecachetextfile.h"
#include "files/pathrules.h"
#include "files/textfile.h"
#include "platform/filewriting.h"
#include "platform/tickcount.h"
#include "script/builtincall.h"

namespace {

// The line argument that asks for the number of lines.
const QString FileSizeRequest = QStringLiteral("FileSize");
// Names File.List and File.Folders add at most in one call: a folder with a
// million entries must not fill a script list without end.
constexpr int MaxListedEntries = 65536;
// The script-error type of a file that is not there.
constexpr int FileNotFoundErrorType = 1;

bool IsOnlineName(const QString& AName) {
  const QString upper = AName.toUpper();
  return upper.startsWith(QLatin1String("HTTP://")) ||
         upper.startsWith(QLatin1String("HTTPS://")) || upper.startsWith(QLatin1String("FTP://"));
}

// A script's file name as a path: found beside the current collection (or
// in the user's script folder), else as given; then environment variables.
QString ResolveLocalName(TPixmoraClass& AEngine, const QString& AName) {
  const QString name = ToInternalPath(AName);
  QString root = AEngine.CollectionFolder();
  if (root.isEmpty()) root = AEngine.Config().Session()->Path.UserSpecific.Script;
  return ExpandEnvironmentStrings(FindDirectory(name, root) + SeperateFilenameFromPath(name));
}

// The lines of an online file, fetching it again when the interval has passed.
TFileCacheTextFile& OnlineItem(TPixmoraClass& AEngine, const QString& AName,
                               TMyFileEncoding AEncoding, const QString& ALineBreak,
                               int AInterval) {
  TFileCache& cache = AEngine.FileCache();
  if (auto* item = cache.Find<TFileCacheOnlineTextFile>(AName)) {
    if (AInterval >= 0 &&
        pixmora::platform::GetTickCount() - item->LastReadCallTimeStamp() >= uint32_t(AInterval))
      item->ReadAsynchronous();
    return *item;
  }
  return cache.Add(std::make_unique<TFileCacheOnlineTextFile>(AName, AEncoding, ALineBreak));
}

TFileCacheTextFile& LocalItem(TPixmoraClass& AEngine, const QString& APath,
                              TMyFileEncoding AEncoding, const QString& ALineBreak) {
  TFileCache& cache = AEngine.FileCache();
  if (auto* item = cache.Find<TFileCacheLocalTextFile>(APath)) {
    item->Refresh();
    return *item;
  }
  return cache.Add(std::make_unique<TFileCacheLocalTextFile>(APath, AEncoding, ALineBreak));
}

QString EvaluateReadFile(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString name = call.Next();
  const QString lineText = call.Next();
  const QString encodingName = call.AtEnd() ? QStringLiteral("ANSI") : call.Next();
  QString lineBreak = call.AtEnd() ? TMyBaseFileIO::DefaultLineBreak : call.Next();
  if (lineBreak.isEmpty()) lineBreak = TMyBaseFileIO::DefaultLineBreak;
  int interval = -1;
  if (!call.AtEnd()) {
    bool ok = false;
    interval = call.TakeRest().trimmed().toInt(&ok);
    if (!ok) interval = -1;
  }
  const TMyFileEncoding encoding = EncodingFromName(encodingName);

  const bool online = IsOnlineName(name);
  const QString resolved = online ? name : ResolveLocalName(AEngine, name);
  TFileCacheTextFile& item = online ? OnlineItem(AEngine, name, encoding, lineBreak, interval)
                                    : LocalItem(AEngine, resolved, encoding, lineBreak);
  const QStringList& lines = item.Lines();  // takes over a finished background download
  const bool found = item.FileFound();
  if (!found)
    call.Error(AEngine.Interpreter().se_messages.filenotfound + QStringLiteral(" (") + name +
                   QStringLiteral(" -> ") + resolved + QLatin1Char(')'),
               FileNotFoundErrorType);

  if (lineText == FileSizeRequest)
    return call.Finish(found ? QString::number(lines.size()) : QStringLiteral("-1"));
  if (!found || lines.isEmpty()) return call.Finish();
  int32_t index = -1;
  if (!NumberFormat(AEngine).TryTextToInt(lineText, index)) index = -1;
  if (index < 0 || index >= lines.size()) index = int32_t(lines.size() - 1);
  return call.Finish(lines.at(index));
}

// Writes every entry as a line (UTF-8, CR LF). A new file is written beside
// the target and renamed over it when complete, so a failure (a full disk)
// never leaves a half-written or emptied file; appending adds to an existing
// file only, all lines or none.
bool WriteListToFile(const QString& AFilename, bool AAppend, const QStringList* ALines) {
  const QByteArray content = ALines ? TTextFile::JoinLines(*ALines) : QByteArray();
  QString error;
  if (AAppend) return pixmora::platform::AppendToFile(AFilename, content, error);
  return pixmora::platform::WriteWholeFile(AFilename, content, error);
}

QString EvaluateWriteFile(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString filename = ExpandEnvironmentStrings(call.Next());
  const bool append = call.Next() == QLatin1String("1");
  const QString listName = call.Next();
  const QString variableName = call.AtEnd() ? QString() : call.TakeRest();
  // The script check (also the one an editor runs while a name is still being
  // typed) writes no file.
  if (AEngine.Interpreter().ErrorCheckRunning) return call.Finish();
  const TScriptList* list = AEngine.ScriptEngineTree().Find<TScriptList>(listName);
  const bool written = WriteListToFile(filename, append, list ? &list->List() : nullptr);
  if (!variableName.isEmpty())
    if (auto* variable = AEngine.ScriptEngineTree().Find<TScriptVariable>(variableName))
      variable->Value = written ? QStringLiteral("0") : QStringLiteral("1");
  return call.Finish();
}

// The part common to File.List and File.Folders: the first argument
// evaluated and expanded, the list name, the hidden flag.
struct TListingArguments {
  QString Path;
  QString ListName;
  bool Hidden = false;
};

bool ReadListingArguments(TBuiltinCall& ACall, TListingArguments& AArguments) {
  bool separator = false;
  const QStringView first = ACall.NextRaw(&separator);
  if (!separator) return false;
  AArguments.Path = ExpandEnvironmentStrings(ACall.Evaluate(first, true));
  const QStringView listName = ACall.NextRaw();
  // Blanks around the name are dropped for both listings: a name with blanks around
  // it cannot be defined, so keeping them would only make the call do nothing.
  AArguments.ListName = listName.trimmed().toString();
  AArguments.Hidden = ACall.TakeRest() == QLatin1String("1");
  return true;
}

void AppendEntries(TScriptList& AList, const QString& AFolder, const QString& APattern,
                   QDir::Filters AFilters, bool AHidden) {
  if (AHidden) AFilters |= QDir::Hidden;
  QDir folder(AFolder.isEmpty() ? QStringLiteral(".") : AFolder);
  // "*.*" matches every name, also one without a dot.
  const QString pattern = APattern == QLatin1String("*.*") ? QStringLiteral("*") : APattern;
  const QStringList names =
      folder.entryList({pattern}, AFilters | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
  const qsizetype count = std::min<qsizetype>(names.size(), MaxListedEntries);
  for (qsizetype i = 0; i < count; ++i) AList.List().append(names.at(i));
}

QString EvaluateGetFiles(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TListingArguments arguments;
  if (!ReadListingArguments(call, arguments)) return call.Finish();
  if (auto* list = AEngine.ScriptEngineTree().Find<TScriptList>(arguments.ListName)) {
    const QString pattern = ToInternalPath(arguments.Path);
    AppendEntries(*list, SeperatePathFromFilename(pattern), SeperateFilenameFromPath(pattern),
                  QDir::Files, arguments.Hidden);
  }
  return call.Finish();
}

QString EvaluateGetDirectories(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TListingArguments arguments;
  if (!ReadListingArguments(call, arguments)) return call.Finish();
  if (auto* list = AEngine.ScriptEngineTree().Find<TScriptList>(arguments.ListName)) {
    const QString folder = ToInternalPath(arguments.Path);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
      AppendEntries(*list, folder, QStringLiteral("*"), QDir::Dirs, arguments.Hidden);
  }
  return call.Finish();
}

QString EvaluateExpandEnvironmentVariable(TPixmoraClass& AEngine, QStringView& tmp, bool spaces,
                                          bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(ExpandPercentVariables(call.TakeRest()));
}

}  // namespace

void RegisterFileBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateReadFile", &EvaluateReadFile},
      {"EvaluateWriteFile", &EvaluateWriteFile},
      {"EvaluateGetFiles", &EvaluateGetFiles},
      {"EvaluateGetDirectories", &EvaluateGetDirectories},
      {"EvaluateExpandEnvironmentVariable", &EvaluateExpandEnvironmentVariable},
  });
}
