#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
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

// An engine with the application's definition files, evaluating one text at a
// time as at the start of a block.
class BuiltinFixture : public ::testing::Test {
 protected:
  BuiltinFixture() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) { fEngine.ReadScriptDefinitions(); }

  QString Eval(const QString& AText, bool se = false) {
    fEngine.Interpreter().ErrorPosition = 1;
    fEngine.Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return fEngine.DecodeScript(AText, false, se);
  }
  void DefineVariable(const QString& AName, const QString& AValue) {
    auto* v = new TScriptVariable;
    v->SetName(AName);
    v->Value = AValue;
    v->UserDefined = true;
    fEngine.ScriptEngineTree().Add(std::unique_ptr<TScriptVariable>(v));
  }

  // Every script of the table evaluates to its expected output.
  void Check(std::initializer_list<TEvalCase> ACases) {
    for (const TEvalCase& c : ACases)
      EXPECT_EQ(Eval(QString::fromUtf16(c.Script)).toStdString(), Utf8(c.Expected))
          << Utf8(c.Script);
  }

  TPixmoraClass fEngine;
};
