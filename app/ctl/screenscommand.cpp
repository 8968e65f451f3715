// pixmoractl screens FILE.sd: lists the scripts of a collection.
#include <QFileInfo>
#include <QTextStream>

#include "config/configsessiondata.h"
#include "ctl/ctlcommand.h"
#include "files/pathrules.h"
#include "files/screendefinitionfile.h"

namespace {

// One line per script: index, title and the character file as the display would load
// it (resolved against the collection's folder), separated by tabs.
int RunScreens(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The command takes exactly one argument, the collection file; none or several print the usage
  // and end with the usage exit code.
  if (AArguments.size() != 1) {
    err << "usage: pixmoractl screens FILE.sd" << Qt::endl;
    return CtlExitUsage;
  }
  // The argument is first converted to the internal path form and then made absolute, so a
  // relative name is resolved against the current directory before the folder is taken from it.
  const QString filename = QFileInfo(ToInternalPath(AArguments.first())).absoluteFilePath();
  TConfigSessionData session;
  session.SetPaths(QString());
  TScreenConfig screens;
  QString message;
  QStringList warnings;
  // On failure only the loader's message is printed; the warnings collected so far are shown only
  // when loading succeeds.
  if (!LoadScreenDefinitions(filename, screens, session.Path.UserSpecific.Script, &message,
                             &warnings)) {
    err << "pixmoractl: " << message << Qt::endl;
    return CtlExitFailure;
  }
  // Warnings go to standard error, so standard output keeps only the tab-separated lines.
  for (const QString& warning : warnings) err << "pixmoractl: warning: " << warning << Qt::endl;
  const QString folder = SeperatePathFromFilename(filename);
  for (int i = 0; i < screens.Count(); ++i) {
    const TScreenData* screen = screens.Screen(i);
    QString characterFile;
    // A screen without a character file still gets a line, with an empty third column after the
    // second tab.
    if (!screen->speccharfile.isEmpty())
      characterFile = FindDirectory(screen->speccharfile, folder) +
                      SeperateFilenameFromPath(screen->speccharfile);
    out << i << '\t' << screen->title << '\t' << characterFile << '\n';
  }
  out.flush();
  return CtlExitSuccess;
}

}  // namespace

PIXMORACTL_COMMAND("screens", "FILE.sd",
                   "list the scripts of a collection: index, title, character file", &RunScreens);
PIXMORACTL_COMMAND_HELP("screens",
                        "One line per screen: its index (from 0, as --screen and script: count),\n"
                        "its title and the character file it loads, separated by tabs.\n"
                        "\n"
                        "example: pixmoractl screens data/scripts/demo.sd\n");
