#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>

#include "mediacompanion/winampdatawriter.h"

class QDBusMessage;

// Follows the media players on the session bus that speak MPRIS
// (org.mpris.MediaPlayer2.*): which exist, what they play, whether they play.
// One of them is "the" player: the one playing, else the one that was active
// most recently. Its track, status, shuffle and repeat are what the blocks show.
class TMprisFollower : public QObject {
  Q_OBJECT
 public:
  static constexpr char ServicePrefix[] = "org.mpris.MediaPlayer2.";
  // A player that does not answer within this time is taken as gone for this call.
  static constexpr int CallTimeout = 1000;

  explicit TMprisFollower(const QDBusConnection& ABus, QObject* AParent = nullptr);

  // Lists the players present and starts watching the bus.
  void Start();
  bool HasPlayer() const { return !fActive.isEmpty(); }
  QString ActiveService() const { return fActive; }
  // The followed player's state (status, position and tags); cover bytes are
  // left to the caller (CoverUrl).
  TPlayerTrack Track() const;
  QString CoverUrl() const;
  bool Shuffle() const;
  bool Repeat() const;
  void SetShuffle(bool AValue);
  void SetRepeat(bool AValue);
  // Asks the followed player for its position (players do not announce it).
  int32_t PollPositionMs();

 Q_SIGNALS:
  // The followed player changed, or its track, status, shuffle or repeat did.
  void Changed();

 private Q_SLOTS:
  void OnNameOwnerChanged(const QString& AName, const QString& AOldOwner, const QString& ANewOwner);
  void OnPropertiesChanged(const QDBusMessage& AMessage);

 private:
  struct TPlayer {
    QString Owner;
    QVariantMap Metadata;
    QString PlaybackStatus;
    bool Shuffle = false;
    QString LoopStatus;
    qint64 PositionUs = 0;
    quint64 LastActive = 0;
  };
  void AddPlayer(const QString& AService, const QString& AOwner);
  void ApplyProperties(TPlayer& APlayer, const QVariantMap& AProperties);
  void ChooseActive();
  void SetProperty(const QString& AName, const QVariant& AValue);
  const TPlayer* Active() const;

  QDBusConnection fBus;
  std::map<QString, TPlayer> fPlayers;  // by service name
  QString fActive;
  quint64 fActivityCounter = 0;
};
