// pixmora: the application. Options keep their own "name:value" syntax; see
// `pixmora --help`.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>

#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "platform/displayserver.h"
#include "platform/runtimefolder.h"
#include "shell/applicationlifecycle.h"
#include "shell/commandline.h"
#include "shell/headlessuserinterface.h"
#include "ui/desktopapplication.h"

namespace {

// SIGTERM and SIGINT end the program through the event loop: the handler only
// writes to a socket pair, the loop runs the short shutdown. A second SIGINT
// ends the process at once.
int gSignalSockets[2] = {-1, -1};
volatile std::sig_atomic_t gSignalCount = 0;

// The ordered shutdown runs on the main thread; when that thread is stuck
// (a controller library whose Init never returns) the alarm armed by the
// first signal ends the program after the deadline.
void OnShutdownDeadline(int) {
  static const char text[] =
      "pixmora: the shutdown did not finish in time (a library call does not return); "
      "ending now\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof(text) - 1);
  _exit(128 + SIGTERM);
}

void OnSignal(int ASignal) {
  if (ASignal == SIGINT && gSignalCount > 0) _exit(130);
  if (gSignalCount == 0) ::alarm(TApplicationLifeCycle::HardExitDeadline);
  gSignalCount = gSignalCount + 1;
  const char byte = char(ASignal);
  [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}

void InstallSignalHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalSockets) != 0) return;
  struct sigaction action {};
  action.sa_handler = &OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  struct sigaction deadline {};
  deadline.sa_handler = &OnShutdownDeadline;
  sigemptyset(&deadline.sa_mask);
  sigaction(SIGALRM, &deadline, nullptr);
}

// Without a display server (or when asked) the run is headless: Qt's
// offscreen platform, no windows, message boxes on standard error.
bool ChooseHeadless(const TCommandLine& ALine) {
  if (ALine.Headless()) return true;
  // Asking Qt for its offscreen platform (as the test runs do) asks for no windows.
  if (qEnvironmentVariable("QT_QPA_PLATFORM") == QStringLiteral("offscreen")) return true;
  return !pixmora::platform::DisplayServerReachable();
}

// A mistake on the command line.
constexpr int ExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const TCommandLine commandLine(arguments);
  QTextStream out(stdout);
  if (commandLine.Version()) {
    out << "Pixmora " << PIXMORA_VERSION << Qt::endl;
    return 0;
  }
  if (commandLine.Help()) {
    out << TCommandLine::HelpText();
    return 0;
  }
  if (const QStringList unknown = commandLine.UnknownArguments(); !unknown.isEmpty()) {
    QTextStream error(stderr);
    for (const QString& argument : unknown)
      error << "pixmora: unknown option \"" << argument << "\"\n";
    error << "Options are name:value (scriptfile:FILE, controller:NAME …) or --headless, "
             "--verbose; see pixmora --help"
          << Qt::endl;
    return ExitUsage;
  }
  pixmora::platform::EnsureRuntimeFolder();
  if (!ChooseHeadless(commandLine)) {
    InstallSignalHandlers();
    return RunDesktop(argc, argv, commandLine, gSignalSockets[1]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Headless nothing needs GLib's main loop, and Qt's own loop wakes up more
  // cheaply for each frame. Programs started from here get the environment
  // they would have had.
  const bool glibAsked = qEnvironmentVariableIsSet("QT_NO_GLIB");
  if (!glibAsked) qputenv("QT_NO_GLIB", "1");
  QGuiApplication application(argc, argv);
  if (!glibAsked) qunsetenv("QT_NO_GLIB");
  QCoreApplication::setApplicationName(QStringLiteral("Pixmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));
  InstallSignalHandlers();

  // The remote command that ends the program closes it as the user would.
  class TRunUserInterface final : public THeadlessUserInterface {
   public:
    std::function<void()> OnQuit;
    void Quit() override {
      if (OnQuit) OnQuit();
    }
  } userInterface;
  TPixmoraClass engine(QCoreApplication::applicationDirPath());
  // The status log goes to "status.txt" when logging is on. Its errors and
  // attention lines are shown here too; --verbose shows every line.
  engine.OnStatusLog = [verbose = commandLine.Verbose()](const QString& ASource,
                                                         const QString& AText,
                                                         TLogInterfaceEntryKind AKind) {
    if (!verbose && AKind != ekError && AKind != ekAttention) return;
    QTextStream error(stderr);
    error << "pixmora: "
          << (AKind == ekError       ? "error: "
              : AKind == ekAttention ? "attention: "
                                     : "")
          << (ASource.isEmpty() ? QString() : ASource + QStringLiteral(": "))
          << QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).trimmed()
          << Qt::endl;
  };
  TApplicationLifeCycle lifeCycle(engine, userInterface, commandLine);
  userInterface.OnQuit = [&] {
    lifeCycle.Close();
    QCoreApplication::quit();
  };

  QSocketNotifier signals(gSignalSockets[1], QSocketNotifier::Read);
  QObject::connect(&signals, &QSocketNotifier::activated, [&] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(gSignalSockets[1], &byte, 1);
    // During start-up this only asks; start-up runs the shutdown itself.
    if (lifeCycle.RequestShutdown()) QCoreApplication::quit();
  });

  int exitCode = 0;
  if (!lifeCycle.StartUp(exitCode)) return exitCode;
  const int result = application.exec();
  lifeCycle.SaveOnClose(true);
  return result;
}
