// pixmoractl check FILE.sd: the script check of one screen; prints its error
// lines ("row,type#Row row - message") and exits with 1 when there are any.
#include <QCoreApplication>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "shell/offlinerenderer.h"

namespace {

int RunCheck(const QStringList& AArguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList words = AArguments;
  QString screenName = QStringLiteral("0");
  const int screenOption = int(words.indexOf(QStringLiteral("--screen")));
  if (screenOption >= 0) {
    if (screenOption + 1 >= words.size()) {
      err << "pixmoractl check: --screen needs a value" << Qt::endl;
      return CtlExitUsage;
    }
    screenName = words.at(screenOption + 1);
    words.remove(screenOption, 2);
  }
  if (words.size() != 1 || words.first().startsWith(QLatin1String("--"))) {
    err << "usage: pixmoractl check FILE.sd [--screen N|TITLE]" << Qt::endl;
    return CtlExitUsage;
  }
  // Every block is run, whatever the display can do.
  TVirtualDisplayGeometry geometry;
  geometry.GraphicWidth = 128;
  geometry.GraphicHeight = 64;
  TOfflineRenderer renderer(QCoreApplication::applicationDirPath(), geometry);
  QString error;
  if (!renderer.LoadCollection(words.first(), error)) {
    err << "pixmoractl check: " << error << Qt::endl;
    return CtlExitFailure;
  }
  const int screen = renderer.FindScreen(screenName);
  if (screen < 0) {
    err << "pixmoractl check: no screen \"" << screenName << "\" in " << words.first() << Qt::endl;
    return CtlExitFailure;
  }
  const QStringList errors = renderer.Check(screen);
  for (const QString& line : errors) out << line << '\n';
  out.flush();
  return errors.isEmpty() ? CtlExitSuccess : CtlExitFailure;
}

}  // namespace

PIXMORACTL_COMMAND("check", "FILE.sd [--screen N|TITLE]",
                   "check a screen's script and print its error lines", &RunCheck);
