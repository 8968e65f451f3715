// pixmora-test-mpris-player NAME: registers org.mpris.MediaPlayer2.NAME on the
// session bus, prints "ready", and then takes one command a line:
//   metadata {JSON object}   the track (lists become string lists, whole numbers 64-bit)
//   status Playing|Paused|Stopped
//   shuffle 0|1
//   loop None|Track|Playlist
//   position MICROSECONDS
//   quit
// Each command is answered with "ok" once done.
#include "mprisplayer.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

// Emits org.freedesktop.DBus.Properties.PropertiesChanged from the path where main registers the
// player. It names the Player interface, passes a map that holds only the one changed property,
// and passes an empty list of invalidated properties. The signal goes out on the connection given
// to the constructor.
void TMprisTestPlayer::Announce(const QString& AName, const QVariant& AValue) {
  QDBusMessage signal = QDBusMessage::createSignal(
      QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << QVariantMap{{AName, AValue}}
         << QStringList();
  fBus.send(signal);
}

namespace {

// Arrays become string lists, and an item that is not a string becomes an empty string through
// toString. Numbers are truncated to qlonglong, so 3.9 becomes 3. Booleans, null and objects also
// go through toString and end up as empty strings.
QVariantMap ToMetadata(const QJsonObject& AObject) {
  QVariantMap map;
  for (auto it = AObject.begin(); it != AObject.end(); ++it) {
    const QJsonValue value = it.value();
    if (value.isArray()) {
      QStringList list;
      for (const QJsonValue& item : value.toArray()) list << item.toString();
      map.insert(it.key(), list);
    } else if (value.isDouble()) {
      map.insert(it.key(), qlonglong(value.toDouble()));
    } else {
      map.insert(it.key(), value.toString());
    }
  }
  // The track id is set after the loop, so it replaces any "mpris:trackid" from the JSON. Wrapping
  // it in QDBusObjectPath makes it marshal as an object path rather than a string.
  map.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/pixmora/track/1"))));
  return map;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  // Exactly one argument is expected besides the program name. A usage error exits with 2 and a
  // registration failure with 1.
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: pixmora-test-mpris-player NAME\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  TMprisTestPlayer player(bus);
  // The object is registered before the bus name is claimed. ExportAllProperties publishes the
  // Q_PROPERTYs under the interface named in the class's D-Bus Interface info.
  if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player,
                          QDBusConnection::ExportAllProperties) ||
      !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + arguments.at(1))) {
    std::fprintf(stderr, "cannot register on the session bus: %s\n",
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  // "ready" is printed only after both registrations succeed. The flush matters because stdout to
  // a pipe is buffered, and the line would otherwise not reach the reader yet.
  std::printf("ready\n");
  std::fflush(stdout);

  // Watching descriptor 0 keeps the Qt event loop free to serve D-Bus calls between commands. Each
  // activation reads a single line.
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    std::string line;
    // End of input or a read error ends the event loop, so the player exits when its standard
    // input is closed.
    if (!std::getline(std::cin, line)) {
      app.quit();
      return;
    }
    const QString text = QString::fromStdString(line);
    // The text is split at the first space only, so "metadata {"a": 1}" gives the command
    // "metadata" and the rest "{"a": 1}", spaces inside included.
    const QString command = text.section(u' ', 0, 0);
    const QString rest = text.section(u' ', 1);
    // Invalid JSON yields an empty object, so the metadata then holds only the track id. Status
    // and loop texts are passed on unchecked. For shuffle, anything but "1" means false. A
    // position that is not a number becomes 0 through toLongLong.
    if (command == u"metadata")
      player.SetMetadata(ToMetadata(QJsonDocument::fromJson(rest.toUtf8()).object()));
    else if (command == u"status")
      player.SetStatus(rest);
    else if (command == u"shuffle")
      player.SetShuffle(rest == u"1");
    else if (command == u"loop")
      player.SetLoopStatus(rest);
    else if (command == u"position")
      player.SetPosition(rest.toLongLong());
    else if (command == u"quit")
      app.quit();
    // "ok" also follows unknown commands and "quit", because quit() only makes exec() return once
    // this handler is done.
    std::printf("ok\n");
    std::fflush(stdout);
  });
  return app.exec();
}
