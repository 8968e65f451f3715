#include "shell/pixmoraclass.h"

#include <QDir>

#include "device/codebuffer.h"
#include "render/texteffects.h"

TPixmoraClass::TPixmoraClass(const QString& AApplicationDirectory)
    : fApplicationDirectory(AApplicationDirectory),
      fInterpreter(fParser, fTree),
      fFrameCycle(fTree, fInterpreter),
      fTextEffects(std::make_unique<TTextEffects>()),
      fCodeBuffer(std::make_unique<TCodeBuffer>()) {
  fParser.SetCallEvaluator([this](const QString& ACall, bool ACheck) {
    return fInterpreter.DecodeScript(ACall, false, ACheck);
  });
  fInterpreter.StatusLog = [this](const QString& s, const QString& t, TLogInterfaceEntryKind k) {
    StatusLog_Add(s, t, k);
  };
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
