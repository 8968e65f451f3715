/*
 * Builds the engine's parts and wires them together with lambdas that call back into this object.
 * The parser evaluates calls through the interpreter. The interpreter's log lines and colour
 * queries go to this object and its current display. The frame cycle passes codes to the code
 * buffer. The setters swap the screen list, display, frame timer and row effects, and null
 * restores owned empty defaults, so those accessors never dereference null. Built-ins are
 * registered once, here, and are looked up by name.
 */
#include "shell/pixmoraclass.h"

#include <QDir>

#include "device/codebuffer.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "render/texteffects.h"

// Members are built in declaration order. That order places fParser and fTree before fInterpreter,
// fInterpreter before fFrameCycle, and fNoRowEffects before fRowEffects. Reordering the
// declarations in the header would hand these references unbuilt objects.
TPixmoraClass::TPixmoraClass(const QString& AApplicationDirectory)
    : fApplicationDirectory(AApplicationDirectory),
      fInterpreter(fParser, fTree),
      fFrameCycle(fTree, fInterpreter),
      fFrameState(std::make_unique<TFrameState>()),
      fComposition(std::make_unique<TScreenComposition>(*this)),
      fCustomCharacters(std::make_unique<TCustomCharacters>()),
      fRefresh(std::make_unique<TDisplayRefresh>(*this)),
      fDisplayBuffer(std::make_unique<TDisplayBuffer>()),
      fNoRowEffects(std::make_unique<TRowEffectsHook>()),
      fRowEffects(fNoRowEffects.get()),
      fTextEffects(std::make_unique<TTextEffects>()),
      fCodeBuffer(std::make_unique<TCodeBuffer>()) {
  fParser.SetCallEvaluator([this](const QString& ACall, bool ACheck) {
    return fInterpreter.DecodeScript(ACall, false, ACheck);
  });
  fInterpreter.StatusLog = [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
    StatusLog_Add(s, t, k);
  };
  // The display is looked up at each call, so the answer follows any later SetDisplay.
  fInterpreter.ColorModeSupported = [this] { return fDisplay->DisplayProperties().ColorMode; };
  fFrameCycle.Hooks.CodeBuffer_Add = [this](uint32_t ACode) {
    return fCodeBuffer->CodeBuffer_Add(ACode);
  };
  RegisterAllBuiltins(fHandlers);
}

TPixmoraClass::~TPixmoraClass() = default;

bool TPixmoraClass::ReadScriptDefinitions() {
  const QString path =
      QDir(fApplicationDirectory).filePath(QStringLiteral("data/scriptengine.xml"));
  // Messages about reading the file go to this object's status log, and from there to OnStatusLog.
  return fTree.ReadFromXML(this, nullptr, &fScriptTemplate, nullptr, path,
                           [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
                             StatusLog_Add(s, t, k);
                           });
}

void TPixmoraClass::StatusLog_Add(const QString& ASource, const QString& AText,
                                  TLogInterfaceEntryKind AKind) {
  if (OnStatusLog) OnStatusLog(ASource, AText, AKind);
}

void TPixmoraClass::SetScreenList(TScriptScreenList* AScreens) {
  fScreenList = AScreens ? AScreens : &fNoScreens;
}
void TPixmoraClass::SetDisplay(TScriptDisplay* ADisplay) {
  fDisplay = ADisplay ? ADisplay : &fNoDisplay;
}
void TPixmoraClass::SetFrameTimer(TScriptFrameTimer* ATimer) {
  fFrameTimer = ATimer ? ATimer : &fNoFrameTimer;
}

void TPixmoraClass::SetRowEffects(TRowEffectsHook* AEffects) {
  fRowEffects = AEffects ? AEffects : fNoRowEffects.get();
}

// The custom characters are given the same device, null included, so the two never point at
// different devices.
void TPixmoraClass::SetOutputDevice(TOutputDevice* ADevice) {
  fOutputDevice = ADevice;
  fCustomCharacters->SetOutputDevice(ADevice);
}

// An unknown name gives an empty function. A found handler captures this and must not outlive the
// engine.
TScriptInternalFunctionPointer TPixmoraClass::FindScriptHandler(QStringView AName) {
  const TScriptBuiltin builtin = fHandlers.Find(AName);
  if (!builtin) return {};
  return [this, builtin](QStringView& tmp, bool spaces, bool cse) {
    return builtin(*this, tmp, spaces, cse);
  };
}

TFunctionTreeHandler TPixmoraClass::FindFunctionTreeHandler(QStringView /*AName*/) {
  // The editor's function-tree handlers come with the editor.
  return {};
}
