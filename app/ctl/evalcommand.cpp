// pixmoractl eval [--check] TEXT: evaluates one text as a text block of a
// 20 x 4 character display and prints the output (and, with --check, the
// script errors). The quickest way to try an expression.
#include <QCoreApplication>
#include <QTextStream>

#include "config/configbase.h"
#include "config/configscripting.h"
#include "ctl/ctlcommand.h"
#include "engine/pixmoraclass.h"
#include "files/packagefile.h"
#include "platform/tickcount.h"
#include "shell/headlessuserinterface.h"

namespace {

// The virtual display the text is evaluated for.
class TEvalDisplay : public TScriptDisplay {
 public:
  // The display is a text display of 20 columns by 4 rows holding 8 custom characters; no graphic
  // size is set.
  TScriptDisplayProperties DisplayProperties() const override {
    TScriptDisplayProperties d;
    d.TextMode = true;
    d.TextColumns = 20;
    d.TextRows = 4;
    d.CustomCharCount = 8;
    return d;
  }
};

int RunEval(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList words = AArguments;
  // Every "--check" is removed wherever it stands, so it may come before or after the text. The
  // remaining words are joined by single blanks.
  const bool check = words.removeAll(QStringLiteral("--check")) > 0;
  if (words.isEmpty()) {
    err << "usage: pixmoractl eval [--check] TEXT" << Qt::endl;
    return CtlExitUsage;
  }
  const QString text = words.join(u' ');

  const QString applicationFolder = QCoreApplication::applicationDirPath();
  THeadlessUserInterface userInterface;
  // The package is configured before the engine is built, because the message loader below reads
  // its texts through Package().
  Package_Configure(applicationFolder, &userInterface);

  TPixmoraClass engine(applicationFolder);
  engine.ReadScriptDefinitions();
  TEvalDisplay display;
  engine.SetDisplay(&display);

  TConfigBase defaults;
  TScriptInterpreter& interpreter = engine.Interpreter();
  // The anti-hang settings come from a fresh TConfigBase, so the defaults are used rather than any
  // user settings.
  interpreter.AntiHangUpProtection = defaults.Scripting()->AntiHangUpProtection();
  interpreter.AntiHangUpProtectionDelay = defaults.Scripting()->AntiHangUpProtectionDelay();
  // Each message key is looked up in the English package texts; a key that is not found yields an
  // empty string.
  interpreter.se_messages.Load([](const QString& AKey) {
    QString value;
    Package().Find(QStringLiteral("English"), AKey, value);
    return value;
  });
  // The context of a text block.
  interpreter.TextContext = true;
  interpreter.ErrorPosition = 1;
  interpreter.BlockStartTick = pixmora::platform::GetTickCount();

  out << engine.DecodeScript(text, false, check) << Qt::endl;
  if (check)
    for (const QString& line : interpreter.ScriptErrorList) out << line << Qt::endl;
  // Without --check the exit code is 0 even when the script had errors. With it, any listed error
  // gives exit code 1.
  return check && !interpreter.ScriptErrorList.isEmpty() ? CtlExitFailure : CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("eval", "[--check] TEXT",
                   "evaluate a text as a text block of a 20 x 4 display and print the output",
                   &RunEval);
PIXMORACTL_COMMAND_HELP(
    "eval",
    "TEXT is interpreted as the text block of a screen would be: calls are replaced by\n"
    "their results, blanks outside '...' are dropped. Several words are joined by blanks.\n"
    "\n"
    "  --check   also print the script errors after the output (\"row,type#Row row -\n"
    "            text\"); the exit status is then 1 when there are any\n"
    "\n"
    "example: pixmoractl eval \"%Math.Add(1, 2)\"\n"
    "example: pixmoractl eval --check \"'Up: '%Math.Div(7, 2)\"\n");
