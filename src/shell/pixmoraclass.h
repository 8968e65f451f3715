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
#include "shell/framecycle.h"

class TTextEffects;
class TCodeBuffer;

class TConfigBase;
class TCustomCharacters;
class TDisplayBuffer;
class TDisplayRefresh;
class TFrameState;
class TOutputDevice;
class TRowEffectsHook;
class TScreenComposition;
class TUserInterface;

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

  // Adds a line to the status log.
  void StatusLog_Add(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind);
  std::function<void(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind)>
      OnStatusLog;

  // The screen list, the display and the frame timer as scripts see them.
  // Null restores the empty stand-ins; the objects are not owned.
  void SetScreenList(TScriptScreenList* AScreens);
  void SetDisplay(TScriptDisplay* ADisplay);
  void SetFrameTimer(TScriptFrameTimer* ATimer);
  TScriptScreenList& ScreenList() { return *fScreenList; }
  TScriptDisplay& Display() { return *fDisplay; }
  TScriptFrameTimer& FrameTimer() { return *fFrameTimer; }

  // Composing and sending frames: the frame flags and rows, the composition,
  // the custom characters, the refresh and the pixel frame.
  TFrameState& FrameState() { return *fFrameState; }
  TScreenComposition& Composition() { return *fComposition; }
  TCustomCharacters& CustomCharacters() { return *fCustomCharacters; }
  TDisplayRefresh& Refresh() { return *fRefresh; }
  TDisplayBuffer& DisplayBuffer() { return *fDisplayBuffer; }
  // The row effects the composition calls; null restores the stand-in without effects.
  void SetRowEffects(TRowEffectsHook* AEffects);
  TRowEffectsHook& RowEffects() { return *fRowEffects; }
  // The device frames go to, the settings and the front-end; not owned, may be null.
  void SetOutputDevice(TOutputDevice* ADevice);
  TOutputDevice* OutputDevice() const { return fOutputDevice; }
  void SetConfiguration(TConfigBase* AConfiguration) { fConfiguration = AConfiguration; }
  TConfigBase* Configuration() const { return fConfiguration; }
  void SetUserInterface(TUserInterface* AUserInterface) { fUserInterface = AUserInterface; }
  TUserInterface* UserInterface() const { return fUserInterface; }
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

  TScriptScreenList fNoScreens;
  TScriptDisplay fNoDisplay;
  TScriptFrameTimer fNoFrameTimer;
  TScriptScreenList* fScreenList = &fNoScreens;
  TScriptDisplay* fDisplay = &fNoDisplay;
  TScriptFrameTimer* fFrameTimer = &fNoFrameTimer;

  std::unique_ptr<TFrameState> fFrameState;
  std::unique_ptr<TScreenComposition> fComposition;
  std::unique_ptr<TCustomCharacters> fCustomCharacters;
  std::unique_ptr<TDisplayRefresh> fRefresh;
  std::unique_ptr<TDisplayBuffer> fDisplayBuffer;
  std::unique_ptr<TRowEffectsHook> fNoRowEffects;
  TRowEffectsHook* fRowEffects = nullptr;
  TOutputDevice* fOutputDevice = nullptr;
  TConfigBase* fConfiguration = nullptr;
  TUserInterface* fUserInterface = nullptr;
  std::unique_ptr<TTextEffects> fTextEffects;
  std::unique_ptr<TCodeBuffer> fCodeBuffer;
};

// Registers the handlers of every built-in family (builtinregistry.cpp).
void RegisterAllBuiltins(TScriptHandlerTable& ATable);
