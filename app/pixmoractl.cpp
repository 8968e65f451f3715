// pixmoractl: the command-line companion of Pixmora. The sub-commands live in
// app/ctl/, one file each, and register themselves.
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include "ctl/ctlcommand.h"

namespace {

void PrintUsage(QTextStream& AOut) {
  AOut << "usage: pixmoractl COMMAND [ARGUMENTS]\n"
       << "       pixmoractl --help | --version\n\ncommands:\n";
  for (const TCtlCommand& command : TCtlCommandRegistry::Commands())
    AOut << "  " << command.Name << ' ' << command.Usage << "\n      " << command.Summary << '\n';
  AOut.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // The tool never opens a window; fonts and pictures work on the offscreen platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pixmoractl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));
  QStringList arguments = QCoreApplication::arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (arguments.isEmpty()) {
    PrintUsage(err);
    return CtlExitUsage;
  }
  const QString name = arguments.takeFirst();
  if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
    PrintUsage(out);
    return CtlExitSuccess;
  }
  if (name == QLatin1String("--version")) {
    out << "pixmoractl " << PIXMORA_VERSION << Qt::endl;
    return CtlExitSuccess;
  }
  const TCtlCommand* command = TCtlCommandRegistry::Find(name);
  if (!command) {
    err << "pixmoractl: unknown command \"" << name << "\"\n";
    PrintUsage(err);
    return CtlExitUsage;
  }
  return command->Run(arguments);
}
