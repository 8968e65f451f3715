#pragma once

#include <gtest/gtest.h>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"

// An engine with every definition file read, evaluating texts as the text
// block of a screen does: depth 0, the position at 1, the anti-hang-up clock
// started.
class LanguageTest : public ::testing::Test {
 protected:
  LanguageTest() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) {
    fEngine.ReadScriptDefinitions();
    Interpreter().TextContext = true;
  }
  ~LanguageTest() override { pixmora::platform::SetTickCountSource({}); }

  TScriptInterpreter& Interpreter() { return fEngine.Interpreter(); }
  TScriptEngineTree& Tree() { return fEngine.ScriptEngineTree(); }
  QStringList& Errors() { return Interpreter().ScriptErrorList; }

  // One frame of a block: evaluates AText, with error reporting when ACheck.
  QString Eval(const QString& AText, bool ACheck = false) {
    Interpreter().ErrorPosition = 1;
    Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return fEngine.DecodeScript(AText, false, ACheck);
  }
  // A script check of AText: conditions do not decide, errors are listed.
  QStringList Check(const QString& AText) {
    Errors().clear();
    Interpreter().ErrorCheckRunning = true;
    Eval(AText, true);
    Interpreter().ErrorCheckRunning = false;
    return Errors();
  }
  // What a screen change does to the script's own elements.
  void ChangeScreen() {
    TScriptEngineMatchParameter local;
    local.Option = {moGlobal, moUserDefined};
    local.Global = false;
    local.UserDefined = true;
    Tree().Remove(local);
  }
  QString Value(const QString& AName) {
    const auto* variable = Tree().Find<TScriptVariable>(AName);
    return variable ? variable->Value : QStringLiteral("<none>");
  }
  QStringList Items(const QString& AName) {
    const auto* list = Tree().Find<TScriptList>(AName);
    return list ? list->List() : QStringList{QStringLiteral("<none>")};
  }

  TPixmoraClass fEngine;
};
