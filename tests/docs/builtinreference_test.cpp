// The reference of the built-ins (made at build time from the definition
// file): every implemented function has a summary and an example, every
// example prints what the reference says, and every name has its heading and
// a Documentation link to it.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "engine/pixmoraclass.h"
#include "files/packagefile.h"
#include "platform/tickcount.h"
#include "shell/headlessuserinterface.h"

namespace {

// The display `pixmoractl eval` evaluates for: 20 x 4 characters.
class TReferenceDisplay : public TScriptDisplay {
 public:
  // Text mode only, 20 columns by 4 rows with 8 custom characters; examples that ask about the
  // display get these values.
  TScriptDisplayProperties DisplayProperties() const override {
    TScriptDisplayProperties d;
    d.TextMode = true;
    d.TextColumns = 20;
    d.TextRows = 4;
    d.CustomCharCount = 8;
    return d;
  }
};

// One etFunction element of the definition file; any part missing from the XML stays empty.
struct TReferenceEntry {
  QString Name;
  QString Documentation;
  QString Summary;
  // Tells a missing Example element apart from one with empty text, which Example alone cannot do.
  bool HasExample = false;
  QString Example;
  QString Result;
  // "screen": the example shows its effect only on a running screen; it is
  // run, but neither its output nor its script errors are compared.
  QString Context;
};

// Returns an empty list when the file cannot be opened or parsed, which the count checks in the
// tests then catch.
QList<TReferenceEntry> ReadEntries(const QString& AFilename) {
  QList<TReferenceEntry> entries;
  QFile file(AFilename);
  QDomDocument document;
  if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return entries;
  for (QDomElement element = document.documentElement().firstChildElement("Element");
       !element.isNull(); element = element.nextSiblingElement("Element")) {
    // Only functions are read, so other element types get neither the heading check nor the
    // example check.
    if (element.attribute("Type") != "etFunction") continue;
    TReferenceEntry entry;
    entry.Name = element.firstChildElement("EvaluationString").text().trimmed();
    entry.Documentation = element.firstChildElement("Documentation").attribute("Source");
    entry.Summary = element.firstChildElement("Summary").text().trimmed();
    const QDomElement example = element.firstChildElement("Example");
    entry.HasExample = !example.isNull();
    entry.Example = example.text().trimmed();
    entry.Result = example.attribute("Result");
    entry.Context = example.attribute("Context");
    entries.append(entry);
  }
  return entries;
}

class BuiltinReference : public ::testing::Test {
 protected:
  // fEngine is already built from the app folder here; Package_Configure runs before the script
  // definitions are read.
  BuiltinReference() : fEngine(QStringLiteral(PIXMORA_APP_DIR)) {
    Package_Configure(QStringLiteral(PIXMORA_APP_DIR), &fUserInterface);
    fEngine.ReadScriptDefinitions();
    fEngine.SetDisplay(&fDisplay);
    TConfigBase defaults;
    // The anti-hang-up limits are taken from a default configuration, as a fresh user would have
    // them.
    fEngine.Interpreter().AntiHangUpProtection = defaults.Scripting()->AntiHangUpProtection();
    fEngine.Interpreter().AntiHangUpProtectionDelay =
        defaults.Scripting()->AntiHangUpProtectionDelay();
    fEngine.LoadScriptErrorTexts(QStringLiteral("English"));
  }

  // Evaluates as `pixmoractl eval --check` does; AErrors gets the script errors.
  QString Eval(const QString& AText, QStringList& AErrors, bool ACheck = true) {
    TScriptInterpreter& interpreter = fEngine.Interpreter();
    interpreter.ScriptErrorList.clear();
    // Set for each run: text context, error position reset to 1, and the block's start tick taken
    // now.
    interpreter.TextContext = true;
    interpreter.ErrorPosition = 1;
    interpreter.BlockStartTick = pixmora::platform::GetTickCount();
    const QString output = fEngine.DecodeScript(AText, false, ACheck);
    // Copied after decoding. The list was cleared above, so it holds this example's errors only.
    AErrors = interpreter.ScriptErrorList;
    // Each example starts without the names the one before defined.
    TScriptEngineMatchParameter userDefined;
    // The match selects user-defined names. Removing them keeps a variable from an earlier example
    // from changing a later result.
    userDefined.Option = {moUserDefined};
    userDefined.UserDefined = true;
    fEngine.ScriptEngineTree().Remove(userDefined);
    return output;
  }

  bool Implemented(const QString& AName) {
    TScriptEngineElement* element = fEngine.ScriptEngineTree().Find(AName);
    auto* function = element ? element->As<TScriptInternalFunction>() : nullptr;
    // Only a found name that is an internal function with a method pointer counts. Names in the
    // XML without code are spared the summary and example check.
    return function && function->MethodPointer;
  }

  // Members are destroyed in reverse order, so fEngine, which holds a pointer to fDisplay, goes
  // before it; keep fEngine last.
  THeadlessUserInterface fUserInterface{nullptr, false};
  TReferenceDisplay fDisplay;
  TPixmoraClass fEngine;
};

TEST_F(BuiltinReference, EveryExamplePrintsItsResult) {
  const QList<TReferenceEntry> entries =
      ReadEntries(QStringLiteral(PIXMORA_APP_DIR "/data/scriptengine.xml"));
  // The XML must yield more than 50 functions; a missing or unparsable file gives none and fails
  // here.
  ASSERT_GT(entries.size(), 50);
  int examples = 0;
  for (const TReferenceEntry& entry : entries) {
    SCOPED_TRACE(entry.Name.toStdString());
    if (Implemented(entry.Name)) {
      EXPECT_TRUE(!entry.Summary.isEmpty() && entry.HasExample)
          << "add <Summary>one line</Summary> and <Example Result=\"what it prints\">%"
          << entry.Name.toStdString() << "(…)</Example> to its element in data/scriptengine.xml";
    }
    if (!entry.HasExample) continue;
    ++examples;
    QStringList errors;
    // Screen examples run without the check flag, and their output and errors are ignored.
    if (entry.Context == "screen") {
      Eval(entry.Example, errors, false);
      continue;
    }
    // The output is compared exactly as a string, so trailing spaces and newlines count.
    EXPECT_EQ(Eval(entry.Example, errors).toStdString(), entry.Result.toStdString())
        << entry.Example.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  }
  // Guards against a loop that ran no example at all.
  EXPECT_GT(examples, 50);
}

TEST_F(BuiltinReference, EveryNameHasItsHeadingAndALinkToIt) {
  QFile reference(QStringLiteral(PIXMORA_APP_DIR "/data/help/builtins.md"));
  ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << "the build writes it (pixmora_reference)";
  const QString text = QString::fromUtf8(reference.readAll());
  for (const TReferenceEntry& entry :
       ReadEntries(QStringLiteral(PIXMORA_APP_DIR "/data/scriptengine.xml"))) {
    SCOPED_TRACE(entry.Name.toStdString());
    // The heading form: an empty anchor named after the function, a blank line, then a level-3
    // heading.
    EXPECT_TRUE(text.contains("<a id=\"" + entry.Name + "\"></a>\n\n### " + entry.Name + "\n"));
    if (entry.HasExample) {
      // Entries with an example must have their Documentation link point at their own anchor in
      // builtins.md.
      EXPECT_EQ(entry.Documentation, "builtins.md#" + entry.Name)
          << "the element's <Documentation Source=…/> points into the reference";
      // The example appears verbatim in backticks, so an example edited in only one place fails.
      EXPECT_TRUE(text.contains("Example: `" + entry.Example + "`"));
    }
  }
}

}  // namespace
