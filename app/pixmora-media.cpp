// pixmora-media: fills the media player blocks that Pixmora's Player.*
// built-ins read, from whichever MPRIS media player runs on the session bus,
// and the spectrum from what the sound server plays. It runs until SIGINT or
// SIGTERM, and removes the blocks when it ends.
#include <sys/socket.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>

#include "mediacompanion/mediacompanion.h"
#include "platform/runtimefolder.h"

namespace {

int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Covers are decoded and shrunk without any display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  pixmora::platform::EnsureRuntimeFolder();
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pixmora-media"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PIXMORA_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Fills the media player data of Pixmora's Player.* functions from the MPRIS media player "
      "on the session bus (title, artist, album, position, status, shuffle, repeat, cover) and "
      "the spectrum from what the default sound output plays."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption noSpectrum(QStringLiteral("no-spectrum"),
                                      QStringLiteral("Do not listen to the sound server."));
  const QCommandLineOption source(
      QStringLiteral("source"),
      QStringLiteral("The sound source to analyse (default: the monitor of the default output)."),
      QStringLiteral("name"));
  parser.addOption(noSpectrum);
  parser.addOption(source);
  parser.process(app);
  if (!parser.positionalArguments().isEmpty()) {
    QTextStream(stderr) << "pixmora-media: unexpected argument "
                        << parser.positionalArguments().front() << " (see --help)\n";
    return 2;
  }

  TMediaCompanion::TOptions options;
  options.Spectrum = !parser.isSet(noSpectrum);
  options.SoundSource = parser.value(source);
  QTextStream err(stderr);
  TMediaCompanion companion(options, [&err](const QString& AText) {
    err << "pixmora-media: " << AText << '\n';
    err.flush();
  });

  // SIGINT and SIGTERM end the event loop, so the blocks are removed.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) return 1;
  QSocketNotifier notifier(SignalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  QString error;
  if (!companion.Start(error)) {
    err << "pixmora-media: " << error << '\n';
    return 1;
  }
  const int result = app.exec();
  companion.Stop();
  return result;
}
