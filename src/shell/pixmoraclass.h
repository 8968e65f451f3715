#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

#include "pixmora/controller.h"
#include "script/scriptapplication.h"
#include "script/scriptenginetree.h"
#include "script/scriptenvironment.h"
#include "script/scripthandlertable.h"
#include "script/scriptinterpreter.h"
#include "script/scriptparser.h"
#include "shell/statuslog.h"
#include "shell/statuslogtxt.h"

class TConfigBase;
class TOutputDevice;
class TDeviceControl;
class TSharedConfigDataHost;
#include "shell/framecycle.h"

class TTextEffects;
class TCodeBuffer;

// The engine object: owns the long-lived parts of a running Pixmora (parser,
// element registry, interpreter, built-in table …) and is what every built-in
// receives. The window and the headless run both drive one of these.
class TPixmoraClass : public TScriptApplication {
 public:
  // AApplicationDirectory holds data/, controller/ and plugins/.
  explicit TPixmoraClass(const QString& AApplicationDirectory);
  ~TPixmoraClass() override;
  TPixmoraClass(const TPixmoraClass&) = delete;
  TPixmoraClass& operator=(const TPixmoraClass&) = delete;

  TScriptParser& Parser() { return fParser; }
  TScriptEngineTree& ScriptEngineTree() { return fTree; }
  TScriptInterpreter& Interpreter() { return fInterpreter; }
  TScriptHandlerTable& Handlers() { return fHandlers; }
  TScriptTemplate& ScriptTemplate() { return fScriptTemplate; }
  TFrameCycle& FrameCycle() { return fFrameCycle; }

  QString DecodeScript(QStringView sl, bool dospaces, bool se) {
    return fInterpreter.DecodeScript(sl, dospaces, se);
  }

  // Reads data/scriptengine.xml of the application folder.
  bool ReadScriptDefinitions();

  // --- Status log, device and shared record ---------------------------------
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
  TOutputDevice& OutputDevice() { return *fOutputDevice; }
  TDeviceControl& DeviceControl() { return *fDeviceControl; }
  TSharedConfigDataHost& SharedConfigData() { return *fSharedConfigData; }
  // Writes the shared record from the device, the configuration, the current
  // script and the frame timer: at the end of start-up, on every attempt to
  // write a configuration section, and when scripts start, stop or pause.
  void UpdateSharedConfigData();

  // The screen list, the display and the frame timer as scripts see them.
  // Null restores the empty stand-ins; the objects are not owned.
  void SetScreenList(TScriptScreenList* AScreens);
  void SetDisplay(TScriptDisplay* ADisplay);
  void SetFrameTimer(TScriptFrameTimer* ATimer);
  TScriptScreenList& ScreenList() { return *fScreenList; }
  TScriptDisplay& Display() { return *fDisplay; }
  TScriptFrameTimer& FrameTimer() { return *fFrameTimer; }

  // Row effects of the composition and the input codes waiting for scripts.
  TTextEffects& TextEffects() { return *fTextEffects; }
  TCodeBuffer& CodeBuffer() { return *fCodeBuffer; }

  // TScriptApplication
  TScriptInternalFunctionPointer FindScriptHandler(QStringView AName) override;
  TFunctionTreeHandler FindFunctionTreeHandler(QStringView AName) override;
  QString ApplicationDirectory() const override { return fApplicationDirectory; }

 private:
  QString fApplicationDirectory;
  TScriptParser fParser;
  TScriptEngineTree fTree;
  TScriptInterpreter fInterpreter;
  TScriptHandlerTable fHandlers;
  TScriptTemplate fScriptTemplate;
  TFrameCycle fFrameCycle;

  TStatusLog fStatusLog;
  TStatusLogTxt fStatusLogTxt;
  std::unique_ptr<TConfigBase> fConfig;
  std::unique_ptr<TOutputDevice> fOutputDevice;
  std::unique_ptr<TDeviceControl> fDeviceControl;
  std::unique_ptr<TSharedConfigDataHost> fSharedConfigData;

  TScriptScreenList fNoScreens;
  TScriptDisplay fNoDisplay;
  TScriptFrameTimer fNoFrameTimer;
  TScriptScreenList* fScreenList = &fNoScreens;
  TScriptDisplay* fDisplay = &fNoDisplay;
  TScriptFrameTimer* fFrameTimer = &fNoFrameTimer;

  std::unique_ptr<TTextEffects> fTextEffects;
  std::unique_ptr<TCodeBuffer> fCodeBuffer;
};

// Registers the handlers of every built-in family (builtinregistry.cpp).
void RegisterAllBuiltins(TScriptHandlerTable& ATable);
