// pixmoractl: the command-line companion of Pixmora. The sub-commands live in
// app/ctl/, one file each, and register themselves.
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "platform/runtimefolder.h"

namespace {

// Commands are listed in the order the registry returns them, each with its usage and, on the next
// line, its summary.
void PrintUsage(QTextStream& AOut) {
  AOut << "usage: pixmoractl COMMAND [ARGUMENTS]\n"
       << "       pixmoractl --help | --version\n\ncommands:\n";
  for (const TCtlCommand& command : TCtlCommandRegistry::Commands())
    AOut << "  " << command.Name << ' ' << command.Usage << "\n      " << command.Summary << '\n';
  AOut << "\n\"pixmoractl COMMAND --help\" shows a command's options and an example.\n";
  AOut.flush();
}

// The registered help text is printed after the summary, with a newline added when it lacks one.
void PrintCommandHelp(QTextStream& AOut, const TCtlCommand& ACommand) {
  AOut << "usage: pixmoractl " << ACommand.Name << ' ' << ACommand.Usage << "\n\n"
       << ACommand.Summary << '\n';
  const QString help = TCtlCommandRegistry::Help(QString::fromLatin1(ACommand.Name));
  if (!help.isEmpty()) AOut << '\n' << help << (help.endsWith(u'\n') ? "" : "\n");
  AOut.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // The tool never opens a window; fonts and pictures work on the offscreen platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  pixmora::platform::EnsureRuntimeFolder();
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pixmoractl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));
  QStringList arguments = QCoreApplication::arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (arguments.isEmpty()) {
    // Without any argument, the usage goes to standard error and the usage exit code is returned.
    PrintUsage(err);
    return CtlExitUsage;
  }
  const QString name = arguments.takeFirst();
  // --help or -h as the first argument prints the general usage to standard output.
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
  // --help anywhere after a known command wins over running it: "pixmoractl send message --help"
  // prints the command's help and sends nothing.
  if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
    PrintCommandHelp(out, *command);
    return CtlExitSuccess;
  }
  // The command receives its arguments without its own name, and its return value becomes the
  // process exit code.
  return command->Run(arguments);
}
