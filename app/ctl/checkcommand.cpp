// pixmoractl check FILE.sd: the script check of every screen of a collection
// (or of one with --screen). Each problem is one line a compiler would print,
// "FILE:LINE: error|warning: TEXT [screen "TITLE"]", with the line counted in
// the file; --lines prints the error lines as the editor lists them instead.
#include <QCoreApplication>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "shell/offlinerenderer.h"

namespace {

// Writes the problem and then the usage line to standard error, and returns CtlExitUsage, so every
// argument error ends the command with exit code 2.
int Usage(QTextStream& AError, const QString& AProblem) {
  AError << "pixmoractl check: " << AProblem << Qt::endl
         << "usage: pixmoractl check FILE.sd [--screen N|TITLE] [--lines]" << Qt::endl;
  return CtlExitUsage;
}

int RunCheck(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString filename;
  QString screenName;
  bool rawLines = false;
  // Words are read in order, and "--screen" takes the word after it as its value, so "--screen
  // --lines" makes "--lines" the screen name.
  for (int i = 0; i < AArguments.size(); ++i) {
    const QString& word = AArguments.at(i);
    if (word == u"--screen") {
      if (i + 1 >= AArguments.size()) return Usage(err, QStringLiteral("--screen needs a value"));
      screenName = AArguments.at(++i);
    } else if (word == u"--lines") {
      rawLines = true;
    } else if (word.startsWith(QLatin1String("--")) || !filename.isEmpty()) {
      return Usage(err, QStringLiteral("unknown argument \"%1\"").arg(word));
    } else {
      filename = word;
    }
  }
  if (filename.isEmpty()) return Usage(err, QStringLiteral("no collection file given"));

  // Every block is run, whatever the display can do.
  TVirtualDisplayGeometry geometry;
  // The check always uses this fixed graphic geometry, whatever settings exist; the help text
  // promises 128 x 64.
  geometry.GraphicWidth = 128;
  geometry.GraphicHeight = 64;
  TOfflineRenderer renderer(QCoreApplication::applicationDirPath(), geometry);
  QString error;
  QStringList warnings;
  // A failed load ends with exit code 1 before any screen is checked. Load warnings are printed
  // but never change the exit status.
  if (!renderer.LoadCollection(filename, error, &warnings)) {
    err << "pixmoractl check: " << error << Qt::endl;
    return CtlExitFailure;
  }
  for (const QString& warning : warnings)
    err << "pixmoractl check: warning: " << warning << Qt::endl;
  QList<int> screens;
  if (screenName.isEmpty()) {
    // Without --screen, every screen index from 0 to Count - 1 is checked, in collection order.
    for (int i = 0; i < renderer.Screens().Count(); ++i) screens << i;
  } else {
    const int screen = renderer.FindScreen(screenName);
    if (screen < 0) {
      err << "pixmoractl check: no screen \"" << screenName << "\" in " << filename << Qt::endl;
      return CtlExitFailure;
    }
    screens << screen;
  }

  int errors = 0;
  int otherProblems = 0;
  for (const int index : screens) {
    const TScreenData& screen = *renderer.Screens().Screen(index);
    for (const QString& line : renderer.Check(index)) {
      // Each line from Check is split into an error flag, a row within the screen and a text.
      // Anything not flagged as an error is counted as a warning.
      const TScriptProblem problem = ParseScriptErrorLine(line);
      (problem.Error ? errors : otherProblems) += 1;
      if (rawLines) {
        out << line << '\n';
        continue;
      }
      const int fileLine = screen.FirstLine > 0 ? screen.FirstLine + problem.Row - 1 : problem.Row;
      out << filename << ':' << fileLine << ": " << (problem.Error ? "error" : "warning") << ": "
          << problem.Text << " [screen \"" << screen.title << "\"]\n";
    }
  }
  // Standard output is flushed before the summary goes to standard error, so on a shared terminal
  // the summary comes after the problem lines.
  out.flush();
  // The summary is printed only in the compiler-style format and only when there is at least one
  // problem.
  if (!rawLines && (errors > 0 || otherProblems > 0))
    err << filename << ": " << errors << (errors == 1 ? " error, " : " errors, ") << otherProblems
        << (otherProblems == 1 ? " warning" : " warnings") << " in " << screens.size()
        << (screens.size() == 1 ? " screen" : " screens") << Qt::endl;
  // Warnings alone still give CtlExitSuccess; only errors give exit code 1.
  return errors > 0 ? CtlExitFailure : CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("check", "FILE.sd [--screen N|TITLE] [--lines]",
                   "check the scripts of a collection and print each problem with its line",
                   &RunCheck);
PIXMORACTL_COMMAND_HELP(
    "check",
    "Runs every block of every screen once, with a graphic display of 128 x 64 pixels, and\n"
    "prints each problem as FILE:LINE: error|warning: TEXT [screen \"TITLE\"], the line\n"
    "counted in the file. Unknown names and malformed calls are errors; faults in\n"
    "arguments and definitions are warnings. The exit status is 1 when there are errors.\n"
    "\n"
    "  --screen N|TITLE   check only this screen (its index from 0, or its title)\n"
    "  --lines            print the error lines as the script editor lists them,\n"
    "                     \"row,type#Row row - text\" (row in the screen, type 0 error,\n"
    "                     1 warning), one per line, for tools\n"
    "\n"
    "example: pixmoractl check data/scripts/demo.sd\n"
    "example: pixmoractl check my.sd --screen Clock --lines\n");
