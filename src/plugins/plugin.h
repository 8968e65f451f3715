#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "pixmora/plugin.h"
#include "platform/dynamiclibrary.h"
#include "script/scriptenginetree.h"

class TConfigApplication;
class TDisplayAreaTable;
class TDisplayBuffer;
struct TLanguage;

// The text of a result buffer: every non-zero byte of all 65536 is one
// character, byte n standing for U+00nn; zero bytes are skipped.
QString PluginDataToText(const TPluginData& AData);
// A parameter text as plugins get it: ISO-8859-1, characters above U+00FF as "?".
QByteArray TextToPluginParameter(const QString& AText);

// One loaded plugin library and calls into its exports. A library that does
// not load stays as an object without handle (its error kept in LoadError), so
// that further elements naming it find it and do not load it again. Every call
// into the library is guarded: a missing export makes it do nothing, and what
// the library writes back (areas, their count) is brought into range before
// anyone reads it.
class TPlugin {
 public:
  // The name of the log source of loading failures.
  static inline const QString LoaderLogSource = QStringLiteral("Plugin loader");

  // Loads APluginDLL with its folder as the current folder; a failure is
  // logged through AAddLogCallBack (when given).
  TPlugin(const QString& APluginDLL, const TScriptAddLogCallBack& AAddLogCallBack);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  pixmora::platform::LibraryHandle Handle() const { return fHandle; }
  bool Initialized() const { return fInitialized; }
  // The folder of the library, with its trailing "/".
  const QString& Path() const { return fPath; }
  // The library's file name without folder.
  const QString& Filename() const { return fFilename; }
  // What the loader said when the library did not load.
  const QString& LoadError() const { return fLoadError; }

  // Which of the six exports the library has.
  bool HasInit() const { return fInit; }
  bool HasGetID() const { return fGetID; }
  bool HasGetData() const { return fGetData; }
  bool HasGetDataEx() const { return fGetDataEx; }
  bool HasCleanUp() const { return fCleanUp; }
  bool HasCleanUpEx() const { return fCleanUpEx; }

  // Any further export of that name (script-function implementations); null
  // when the library has none or did not load.
  void* Export(const QString& AName) const;

  // The identification text; empty without the export.
  QString GetID();
  // Calls Init once until the next clean-up (a library without Init is marked
  // initialised all the same, so that its clean-up runs).
  void Initialize();
  // A data call: through GetDataEx when the library has it, with the display
  // buffer's top-left 320 x 320 pixels copied out and back (none without a
  // buffer), else through GetData. APluginAreas is the list of changed
  // rectangles the library may append to.
  QString GetData(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
                  const QString& AParameter, TDisplayAreaTable& APluginAreas);
  // Ends the library's use for the current script: CleanUpEx (only when a
  // display buffer is given) or else CleanUp; marks it not initialised.
  void CleanUp(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
               TDisplayAreaTable& APluginAreas);
  // The plugin's help page: the page of the configured language from the
  // language list when it exists in the plugin's folder, else "help.htm" there.
  QString GetHelpFile(const std::vector<TLanguage>& ALanguageList,
                      const TConfigApplication& AApplicationConfig) const;

  // Makes the plugin's folder current when it exists, remembering the current
  // one in APreviousFolder; false when the folder exists and cannot be entered.
  bool EnterFolder(QString& APreviousFolder) const;
  // Makes APreviousFolder current again when it still exists.
  static void LeaveFolder(const QString& APreviousFolder);

 private:
  // The picture and area list of a GetDataEx or CleanUpEx call, filled from
  // the display buffer and the area table, and written back after the call.
  struct TExchange;
  void CopyOut(TDisplayBuffer* ADisplayBuffer, const TDisplayAreaTable& APluginAreas);
  void CopyBack(TDisplayBuffer* ADisplayBuffer, TConfigInfo AConfigInfo,
                TDisplayAreaTable& APluginAreas);

  pixmora::platform::LibraryHandle fHandle = nullptr;
  bool fInitialized = false;
  QString fPath;
  QString fFilename;
  QString fLoadError;
  TPluginGetDataFunction fGetData = nullptr;
  TPluginGetDataExFunction fGetDataEx = nullptr;
  TPluginGetIDFunction fGetID = nullptr;
  TPluginCleanUpFunction fCleanUp = nullptr;
  TPluginCleanUpExFunction fCleanUpEx = nullptr;
  TPluginInitFunction fInit = nullptr;
  // Kept between calls so that a call does not allocate 170 KB.
  std::unique_ptr<TPluginData> fResult;
  std::unique_ptr<TExchange> fExchange;
};
