/*
 * Keeps a map of MPRIS players by service name. Start fills it by listing the bus names and asking
 * each player with a blocking GetAll. NameOwnerChanged and PropertiesChanged signals then keep it
 * current. After each change, ChooseActive picks fActive and Changed is emitted. The getters read
 * only the active entry, while SetShuffle and SetRepeat send a Set call and update the local copy.
 * The position is fetched on demand because players do not announce it.
 */
#include "mediacompanion/mprisfollower.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUrl>
#include <algorithm>
#include <cstdint>

namespace {

const QString PlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A value of a reply: dictionaries and lists arrive still marshalled.
QVariant Unwrap(const QVariant& AValue) {
  // Variants can nest, so they are peeled off recursively down to the value inside.
  if (AValue.canConvert<QDBusVariant>() && AValue.userType() == qMetaTypeId<QDBusVariant>())
    return Unwrap(AValue.value<QDBusVariant>().variant());
  // Plain values, such as strings, numbers and booleans, are already usable and are returned as
  // they are.
  if (AValue.userType() != qMetaTypeId<QDBusArgument>()) return AValue;
  const QDBusArgument argument = AValue.value<QDBusArgument>();
  switch (argument.currentType()) {
    case QDBusArgument::MapType:
      return qdbus_cast<QVariantMap>(argument);
    case QDBusArgument::ArrayType:
      // Arrays are read as string lists, the form of artist, genre and comment tags.
      return qdbus_cast<QStringList>(argument);
    default:
      return AValue;
  }
}

// Only one level is unwrapped: each entry's value, not values nested deeper inside those.
QVariantMap ToMap(const QVariant& AValue) {
  const QVariant value = Unwrap(AValue);
  QVariantMap map = value.toMap();
  for (auto it = map.begin(); it != map.end(); ++it) it.value() = Unwrap(it.value());
  return map;
}

// A tag as text: lists (artists, genres, comments) joined.
QString Text(const QVariantMap& AMap, const char* AKey) {
  const QVariant value = AMap.value(QString::fromLatin1(AKey));
  // Example: an artist list ["A", "B"] becomes "A, B".
  if (value.userType() == QMetaType::QStringList) return value.toStringList().join(u", ");
  return value.toString();
}

// The numbers follow TPlayerTrack::Status; "Stopped", an empty status and any other text give 0.
int32_t Status(const QString& APlaybackStatus) {
  if (APlaybackStatus == u"Playing") return 1;
  if (APlaybackStatus == u"Paused") return 3;
  return 0;
}

// Microseconds to milliseconds, within what a 32-bit field holds.
int32_t Milliseconds(qint64 AMicroseconds) {
  // Example: 3,000,000 µs gives 3000 ms; a negative position gives 0; anything beyond about 24.8
  // days is held at INT32_MAX.
  return int32_t(std::clamp<qint64>(AMicroseconds / 1000, 0, INT32_MAX));
}

}  // namespace

TMprisFollower::TMprisFollower(const QDBusConnection& ABus, QObject* AParent)
    : QObject(AParent), fBus(ABus) {}

void TMprisFollower::Start() {
  fBus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
               SLOT(OnNameOwnerChanged(QString, QString, QString)));
  // An empty service matches any sender on the player path; OnPropertiesChanged matches the sender
  // to a player by its unique name.
  fBus.connect(QString(), PlayerPath, PropertiesInterface, QStringLiteral("PropertiesChanged"),
               this, SLOT(OnPropertiesChanged(QDBusMessage)));
  QDBusConnectionInterface* bus = fBus.interface();
  // Without the bus interface, nothing is listed and fActive stays empty.
  if (!bus) return;
  const QStringList names = bus->registeredServiceNames().value();
  for (const QString& name : names)
    if (name.startsWith(QLatin1String(ServicePrefix)))
      AddPlayer(name, bus->serviceOwner(name).value());
  ChooseActive();
}

void TMprisFollower::AddPlayer(const QString& AService, const QString& AOwner) {
  // The entry is created or reused, and it becomes the most recent one whenever it is (re)read.
  TPlayer& player = fPlayers[AService];
  player.Owner = AOwner;
  player.LastActive = ++fActivityCounter;
  QDBusMessage call = QDBusMessage::createMethodCall(AService, PlayerPath, PropertiesInterface,
                                                     QStringLiteral("GetAll"));
  call << PlayerInterface;
  // This blocks for up to CallTimeout ms. On an error or a timeout the entry keeps its earlier
  // values, or defaults for a new player.
  const QDBusMessage reply = fBus.call(call, QDBus::Block, CallTimeout);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    ApplyProperties(player, ToMap(reply.arguments().front()));
}

// Unknown keys are ignored. Only a new Metadata value or a switch to Playing makes the player the
// most recent; pausing does not.
void TMprisFollower::ApplyProperties(TPlayer& APlayer, const QVariantMap& AProperties) {
  for (auto it = AProperties.begin(); it != AProperties.end(); ++it) {
    const QVariant value = Unwrap(it.value());
    if (it.key() == u"Metadata") {
      APlayer.Metadata = ToMap(value);
      APlayer.LastActive = ++fActivityCounter;
    } else if (it.key() == u"PlaybackStatus") {
      APlayer.PlaybackStatus = value.toString();
      if (APlayer.PlaybackStatus == u"Playing") APlayer.LastActive = ++fActivityCounter;
    } else if (it.key() == u"Shuffle") {
      APlayer.Shuffle = value.toBool();
    } else if (it.key() == u"LoopStatus") {
      APlayer.LoopStatus = value.toString();
    } else if (it.key() == u"Position") {
      APlayer.PositionUs = value.toLongLong();
    }
  }
}

// A playing player beats any that is not playing; among equals, the higher LastActive wins.
// Example: A paused (5), B playing (2), C playing (4) gives C. An empty map leaves fActive empty.
void TMprisFollower::ChooseActive() {
  const TPlayer* best = nullptr;
  QString chosen;
  for (const auto& [service, player] : fPlayers) {
    const bool playing = player.PlaybackStatus == u"Playing";
    const bool bestPlaying = best && best->PlaybackStatus == u"Playing";
    if (!best || (playing && !bestPlaying) ||
        (playing == bestPlaying && player.LastActive > best->LastActive)) {
      best = &player;
      chosen = service;
    }
  }
  fActive = chosen;
}

void TMprisFollower::OnNameOwnerChanged(const QString& AName, const QString& AOldOwner,
                                        const QString& ANewOwner) {
  Q_UNUSED(AOldOwner);
  if (!AName.startsWith(QLatin1String(ServicePrefix))) return;
  // An empty new owner means the name was released, so the player is dropped. Otherwise it is read
  // anew under its new owner.
  if (ANewOwner.isEmpty())
    fPlayers.erase(AName);
  else
    AddPlayer(AName, ANewOwner);
  ChooseActive();
  // Changed is emitted for every MPRIS name change, even when the followed player stays the same.
  Q_EMIT Changed();
}

void TMprisFollower::OnPropertiesChanged(const QDBusMessage& AMessage) {
  const QList<QVariant> arguments = AMessage.arguments();
  // The arguments are the interface name, the map of changed values and the list of invalidated
  // names.
  if (arguments.size() < 2 || arguments.front().toString() != PlayerInterface) return;
  for (auto& [service, player] : fPlayers) {
    if (player.Owner != AMessage.service()) continue;
    ApplyProperties(player, ToMap(arguments.at(1)));
    // Properties announced as changed without their value are asked for.
    if (arguments.size() > 2 && !Unwrap(arguments.at(2)).toStringList().isEmpty())
      AddPlayer(service, player.Owner);
  }
  // This runs even when no known player sent the signal, so Changed may come without any change.
  ChooseActive();
  Q_EMIT Changed();
}

const TMprisFollower::TPlayer* TMprisFollower::Active() const {
  const auto it = fPlayers.find(fActive);
  return it == fPlayers.end() ? nullptr : &it->second;
}

TPlayerTrack TMprisFollower::Track() const {
  TPlayerTrack track;
  const TPlayer* player = Active();
  if (!player) return track;
  const QVariantMap& m = player->Metadata;
  track.Status = Status(player->PlaybackStatus);
  track.PositionMs = Milliseconds(player->PositionUs);
  track.LengthMs = Milliseconds(m.value(QStringLiteral("mpris:length")).toLongLong());
  track.Title = Text(m, "xesam:title");
  track.Artist = Text(m, "xesam:artist");
  track.Album = Text(m, "xesam:album");
  track.Genre = Text(m, "xesam:genre");
  track.Comment = Text(m, "xesam:comment");
  // Only the leading four characters are kept, so "2019-05-01T00:00:00" gives "2019".
  track.Year = Text(m, "xesam:contentCreated").left(4);
  const QVariant number = m.value(QStringLiteral("xesam:trackNumber"));
  // A missing track number leaves the field empty rather than showing 0.
  track.AlbumTrackNumber = number.isValid() ? QString::number(number.toInt()) : QString();
  const QUrl url(Text(m, "xesam:url"));
  track.Url = url.isLocalFile() ? url.toLocalFile() : url.toString();
  // startsWith covers both http and https.
  track.Stream = url.scheme().startsWith(u"http") || url.scheme() == u"rtsp";
  // The playlist claims one entry, numbered 1, only when the metadata names a title or an address.
  const bool hasTrack = !m.isEmpty() && (!track.Title.isEmpty() || !track.Url.isEmpty());
  track.TrackCount = hasTrack ? 1 : 0;
  track.TrackNumber = hasTrack ? 1 : 0;
  return track;
}

QString TMprisFollower::CoverUrl() const {
  const TPlayer* player = Active();
  return player ? Text(player->Metadata, "mpris:artUrl") : QString();
}

bool TMprisFollower::Shuffle() const {
  const TPlayer* player = Active();
  return player && player->Shuffle;
}

bool TMprisFollower::Repeat() const {
  const TPlayer* player = Active();
  // "Track" and "Playlist" both count as repeat; an empty or "None" status does not.
  return player && !player->LoopStatus.isEmpty() && player->LoopStatus != u"None";
}

void TMprisFollower::SetProperty(const QString& AName, const QVariant& AValue) {
  if (fActive.isEmpty()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(fActive, PlayerPath, PropertiesInterface,
                                                     QStringLiteral("Set"));
  // Properties.Set takes its value as a variant, so the value is wrapped.
  call << PlayerInterface << AName << QVariant::fromValue(QDBusVariant(AValue));
  fBus.call(call, QDBus::Block, CallTimeout);
}

void TMprisFollower::SetShuffle(bool AValue) {
  SetProperty(QStringLiteral("Shuffle"), AValue);
  // The reply is not checked; the local copy answers Shuffle() at once until the player's own
  // PropertiesChanged replaces it.
  if (auto it = fPlayers.find(fActive); it != fPlayers.end()) it->second.Shuffle = AValue;
}

void TMprisFollower::SetRepeat(bool AValue) {
  // Repeat on always asks for "Playlist"; "Track" is never set from here.
  const QString loop = AValue ? QStringLiteral("Playlist") : QStringLiteral("None");
  SetProperty(QStringLiteral("LoopStatus"), loop);
  if (auto it = fPlayers.find(fActive); it != fPlayers.end()) it->second.LoopStatus = loop;
}

int32_t TMprisFollower::PollPositionMs() {
  auto it = fPlayers.find(fActive);
  if (it == fPlayers.end()) return 0;
  QDBusMessage call = QDBusMessage::createMethodCall(fActive, PlayerPath, PropertiesInterface,
                                                     QStringLiteral("Get"));
  call << PlayerInterface << QStringLiteral("Position");
  const QDBusMessage reply = fBus.call(call, QDBus::Block, CallTimeout);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    it->second.PositionUs = Unwrap(reply.arguments().front()).toLongLong();
  return Milliseconds(it->second.PositionUs);
}
