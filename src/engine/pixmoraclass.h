#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

#include "engine/statuslog.h"
#include "engine/statuslogtxt.h"
#include "pixmora/controller.h"
#include "render/renderenvironment.h"
#include "script/scriptapplication.h"
#include "script/scriptenginetree.h"
#include "script/scriptenvironment.h"
#include "script/scripthandlertable.h"
#include "script/scriptinterpreter.h"
#include "script/scriptparser.h"

class TCodeBuffer;
class TMessageCenter;
namespace pixmora::platform {
class TSoundPlayer;
}
class TConfigBase;
class TCustomCharacters;
class TDeviceControl;
class TEngineCycleHost;
class TEngineDisplay;
class TEngineFrameTimer;
class TEngineScreenList;
class TDisplayBuffer;
class TDisplayRefresh;
class TFileCache;
class TFTPUpload;
class TLCDPreviewPicture;
class TFrameCycle;
class TFrameState;
class TGraphicsDrawing;
class TOutputDevice;
class TPluginCache;
class TRowEffectsHook;
class TScreenComposition;
class TScreenConfig;
class TSharedConfigDataHost;
class TSystemServices;
class TTextEffects;
class TUserInterface;

// The engine object: owns the long-lived parts of a running Pixmora (parser,
// element registry, interpreter, built-in table, settings, output device,
// frame cycle, composition and refresh …) and is what every built-in
// receives. The window, the headless run and the offline renderer all drive
// one of these; enginewiring.cpp connects its parts.
class TPixmoraClass final : public TScriptApplication, public TRenderEnvironment {
 public:
  // AApplicationDirectory holds data/, controller/ and plugins/.
  explicit TPixmoraClass(const QString& AApplicationDirectory);
  ~TPixmoraClass() override;
  TPixmoraClass(const TPixmoraClass&) = delete;
  TPixmoraClass& operator=(const TPixmoraClass&) = delete;

  // --- The script language ----------------------------------------------------
  TScriptParser& Parser() override { return fParser; }
  TScriptEngineTree& ScriptEngineTree() override { return fTree; }
  TScriptInterpreter& Interpreter() override { return fInterpreter; }
  TScriptHandlerTable& Handlers() { return fHandlers; }
  TScriptTemplate& ScriptTemplate() { return fScriptTemplate; }
  QString DecodeScript(QStringView sl, bool dospaces, bool se) {
    return fInterpreter.DecodeScript(sl, dospaces, se);
  }
  // Reads data/scriptengine.xml of the application folder, then the
  // definition file of every plugin folder (plugins/*/ScriptEngine.xml),
  // loading the libraries they name into the plugin cache.
  bool ReadScriptDefinitions();
  TPluginCache& PluginCache() { return *fPluginCache; }
  // Cleans up every plugin used since the last switch, with the display
  // buffer and the plugin areas: at script switches and at shutdown.
  void CleanUpPluginUsage();
  // Shutdown: cleans up, removes the plugin functions from the registry and
  // unloads every plugin library.
  void ReleasePlugins();
  // Loads the script-error texts of a language from the package file.
  void LoadScriptErrorTexts(const QString& ALanguage);

  // --- Status log, settings, device and shared record -------------------------
  // Adds a line to the status log (and to "status.txt" while logging is on),
  // then tells OnStatusLog.
  void StatusLog_Add(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind);
  std::function<void(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind)>
      OnStatusLog;
  TStatusLog& StatusLog() { return fStatusLog; }
  const TStatusLogTxt& StatusLogTxt() const { return fStatusLogTxt; }
  // Loads the status log's own texts for a language.
  void SetStatusMessages(const QString& ALanguage) { fStatusLogTxt.Load(ALanguage); }
  // Logs a named start-up or shutdown step ("Processing …").
  void StatusLog_Step(const QString& AStepName);

  TConfigBase& Config() { return *fConfig; }
  // The settings as the rendering reads them.
  TConfigBase* Configuration() override { return fConfig.get(); }
  TOutputDevice& OutputDevice() override { return *fOutputDevice; }
  TDeviceControl& DeviceControl() { return *fDeviceControl; }
  TSharedConfigDataHost& SharedConfigData() { return *fSharedConfigData; }
  // Writes the shared record from the device, the configuration, the current
  // script and the frame timer: at the end of start-up, on every attempt to
  // write a configuration section, and when scripts start, stop or pause.
  void UpdateSharedConfigData();
  // The front-end message boxes go to; not owned, may be null.
  void SetUserInterface(TUserInterface* AUserInterface) { fUserInterface = AUserInterface; }
  TUserInterface* UserInterface() const override { return fUserInterface; }

  // --- Screens and frames ------------------------------------------------------
  // The loaded scripts and the folder character files are found from; not owned.
  void SetScreens(TScreenConfig* AScreens, const QString& ACollectionFolder);
  TScreenConfig* Screens() const { return fScreens; }
  QString CollectionFolder() const { return fCollectionFolder; }
  // Sizes the display buffers and the text bitmap for the loaded device.
  void AllocateDisplayBuffers();

  TFrameCycle& FrameCycle() { return *fFrameCycle; }
  TFrameState& FrameState() override { return *fFrameState; }
  TScreenComposition& Composition() override { return *fComposition; }
  TCustomCharacters& CustomCharacters() override { return *fCustomCharacters; }
  TDisplayRefresh& Refresh() override { return *fRefresh; }
  TDisplayBuffer& DisplayBuffer() override { return *fDisplayBuffer; }
  // The pixel frame the flip transition turns the display into.
  TDisplayBuffer& MorphingBuffer() { return *fMorphingBuffer; }
  TTextEffects& TextEffects() override { return *fTextEffects; }
  // The row effects the composition calls; null restores the text effects.
  void SetRowEffects(TRowEffectsHook* AEffects);
  TRowEffectsHook& RowEffects() override { return *fRowEffects; }
  TCodeBuffer& CodeBuffer() { return *fCodeBuffer; }
  // The files scripts of the current screen read (texts, pictures).
  TFileCache& FileCache() { return *fFileCache; }
  // The pen, lines, pictures and transforms of graphic scripts.
  TGraphicsDrawing& Graphics() { return *fGraphics; }
  // The preview's picture (also without a window) and the FTP upload of it.
  TLCDPreviewPicture& PreviewPicture() { return *fPreviewPicture; }
  // Finalizes the preview picture of this frame when a window draws it or
  // the upload asked for the frame; the refresh calls it after each frame.
  void DrawPreviewWhenLookedAt();
  TFTPUpload& FTPUpload() { return *fFTPUpload; }

  // The screen list, the display and the frame timer as scripts see them.
  // Null restores the engine's own; the objects are not owned.
  void SetScreenList(TScriptScreenList* AScreens);
  void SetDisplay(TScriptDisplay* ADisplay);
  void SetFrameTimer(TScriptFrameTimer* ATimer);
  TScriptScreenList& ScreenList() { return *fScreenList; }
  TScriptDisplay& Display() { return *fDisplay; }
  TScriptFrameTimer& FrameTimer() { return *fFrameTimer; }

  // --- The machine -------------------------------------------------------------
  // System information, network interfaces, performance counters.
  TSystemServices& System() { return *fSystem; }
  // --- Messages and sound (messagingwiring.cpp) ---------------------------------
  TMessageCenter& Messages() { return *fMessages; }
  pixmora::platform::TSoundPlayer& SoundPlayer() { return *fSoundPlayer; }
  // Plays a sound file when it exists: at once when ADirectPlay, else on the
  // main thread with the caller waiting (a connection thread).
  void PlaySound(const QString& AFilename, bool ADirectPlay);
  // Switches to the controller of folder "controller/" + AName when it is
  // listed; false otherwise.
  bool SwitchControllerByName(const QString& AName);

  // --- TScriptApplication ------------------------------------------------------
  TScriptInternalFunctionPointer FindScriptHandler(QStringView AName) override;
  TFunctionTreeHandler FindFunctionTreeHandler(QStringView AName) override;
  QString ApplicationDirectory() const override { return fApplicationDirectory; }

 private:
  // enginewiring.cpp: the device's callbacks and the views scripts get.
  void ConnectComponents();
  // uploadwiring.cpp: the preview picture and the upload's contents.
  void ConnectPreviewAndUpload();
  // messagingwiring.cpp: the message center's hooks.
  void ConnectMessaging();

  QString fApplicationDirectory;
  TScriptParser fParser;
  TScriptEngineTree fTree;
  TScriptInterpreter fInterpreter;
  TScriptHandlerTable fHandlers;
  TScriptTemplate fScriptTemplate;
  std::unique_ptr<TPluginCache> fPluginCache;

  TStatusLog fStatusLog;
  TStatusLogTxt fStatusLogTxt;
  std::unique_ptr<TConfigBase> fConfig;
  std::unique_ptr<TOutputDevice> fOutputDevice;
  std::unique_ptr<TDeviceControl> fDeviceControl;
  std::unique_ptr<TSharedConfigDataHost> fSharedConfigData;
  TUserInterface* fUserInterface = nullptr;

  TScreenConfig* fScreens = nullptr;
  QString fCollectionFolder;
  std::unique_ptr<TFrameState> fFrameState;
  std::unique_ptr<TEngineCycleHost> fCycleHost;
  std::unique_ptr<TFrameCycle> fFrameCycle;
  std::unique_ptr<TScreenComposition> fComposition;
  std::unique_ptr<TCustomCharacters> fCustomCharacters;
  std::unique_ptr<TDisplayRefresh> fRefresh;
  std::unique_ptr<TDisplayBuffer> fDisplayBuffer;
  std::unique_ptr<TDisplayBuffer> fMorphingBuffer;
  std::unique_ptr<TTextEffects> fTextEffects;
  std::unique_ptr<TRowEffectsHook> fTextEffectsHook;
  TRowEffectsHook* fRowEffects = nullptr;
  std::unique_ptr<TCodeBuffer> fCodeBuffer;
  std::unique_ptr<TSystemServices> fSystem;
  std::unique_ptr<pixmora::platform::TSoundPlayer> fSoundPlayer;
  std::unique_ptr<TMessageCenter> fMessages;
  std::unique_ptr<TFileCache> fFileCache;
  std::unique_ptr<TGraphicsDrawing> fGraphics;
  std::unique_ptr<TLCDPreviewPicture> fPreviewPicture;
  std::unique_ptr<TFTPUpload> fFTPUpload;

  std::unique_ptr<TEngineScreenList> fEngineScreens;
  std::unique_ptr<TEngineDisplay> fEngineDisplay;
  std::unique_ptr<TEngineFrameTimer> fEngineFrameTimer;
  TScriptScreenList* fScreenList = nullptr;
  TScriptDisplay* fDisplay = nullptr;
  TScriptFrameTimer* fFrameTimer = nullptr;
};

// Registers the handlers of every built-in family (builtinregistry.cpp).
void RegisterAllBuiltins(TScriptHandlerTable& ATable);
