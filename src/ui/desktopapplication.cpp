/*
 * Sets up the Qt application and the main window, and turns a readable signal socket into an
 * orderly shutdown. It then starts the window, runs the event loop and shuts the window down when
 * the loop ends.
 */
#include "ui/desktopapplication.h"

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>

#include "config/configbase.h"
#include "config/configwindow.h"
#include "engine/pixmoraclass.h"
#include "shell/applicationlifecycle.h"
#include "shell/commandline.h"
#include "ui/mainwindow.h"
#include "ui/screenshottour.h"

int RunDesktop(int& argc, char** argv, const TCommandLine& ACommandLine, int ASignalSocket) {
  QApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Pixmora"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));
  // The main window ends the program itself, after its shutdown.
  QApplication::setQuitOnLastWindowClosed(false);

  TMainWindow window(ACommandLine);
  QSocketNotifier signals(ASignalSocket, QSocketNotifier::Read);
  // The one byte is read so the notifier does not fire again for it. While the life cycle is still
  // starting, only a shutdown request is filed. After that, the window shuts down with session-end
  // saving and the loop quits.
  QObject::connect(&signals, &QSocketNotifier::activated, &window, [&] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(ASignalSocket, &byte, 1);
    if (window.LifeCycle().Starting()) {
      window.LifeCycle().RequestShutdown();
      return;
    }
    window.Shutdown(true);
    QCoreApplication::quit();
  });
  int exitCode = 0;
  // A failed start returns its exit code before the window is shown or the loop runs.
  if (!window.Start(exitCode)) return exitCode;
  window.show();
  if (window.Engine().Config().Window()->Main()->MinimizedOnStartUp()) {
    window.Engine().StatusLog_Step(QStringLiteral("HideApplication()"));
    window.HideApplication();
  }
  // A non-empty PIXMORA_SCREENSHOTS folder puts the window in unattended mode, so message boxes
  // are logged instead of shown, and starts the tour.
  if (const QString folder = qEnvironmentVariable("PIXMORA_SCREENSHOTS"); !folder.isEmpty()) {
    window.Unattended = true;
    StartScreenshotTour(window, folder);
  }
  const int result = application.exec();
  window.Shutdown(true);
  return result;
}
