// The engine fixture of the language and built-in tests: an engine with the
// application's definition files, evaluating one text at a time as at the
// start of a block, with tables of cases.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/pixmoraclass.h"
#include "platform/tickcount.h"

// One script text and the output it must give.
struct TEvalCase {
  const char16_t* Script;
  const char16_t* Expected;
};

inline std::string Utf8(const char16_t* AText) {
  return QString::fromUtf16(AText).toStdString();
}

class ScriptFixture : public ::testing::Test {
 protected:
  ScriptFixture() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) { fEngine.ReadScriptDefinitions(); }
  // A test that drove the clock gives it back.
  ~ScriptFixture() override { pixmora::platform::SetTickCountSource({}); }

  TScriptInterpreter& Interpreter() { return fEngine.Interpreter(); }
  TScriptEngineTree& Tree() { return fEngine.ScriptEngineTree(); }
  QStringList& Errors() { return Interpreter().ScriptErrorList; }

  // One frame of a block: evaluates AText, with error reporting when ACheck;
  // the position at 1, the anti-hang-up clock started.
  QString Eval(const QString& AText, bool ACheck = false) {
    Interpreter().ErrorPosition = 1;
    Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return fEngine.DecodeScript(AText, false, ACheck);
  }
  // Every script of the table evaluates to its expected output.
  void Check(std::initializer_list<TEvalCase> ACases) {
    for (const TEvalCase& c : ACases)
      EXPECT_EQ(Eval(QString::fromUtf16(c.Script)).toStdString(), Utf8(c.Expected))
          << Utf8(c.Script);
  }
  // A script check of AText: conditions do not decide, errors are listed.
  QStringList CheckErrors(const QString& AText) {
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
  void DefineVariable(const QString& AName, const QString& AValue) {
    auto variable = std::make_unique<TScriptVariable>();
    variable->SetName(AName);
    variable->Value = AValue;
    variable->UserDefined = true;
    Tree().Add(std::move(variable));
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

// The same engine evaluating as the text block of a screen does.
class TextBlockFixture : public ScriptFixture {
 protected:
  TextBlockFixture() { Interpreter().TextContext = true; }
};
