// A media player for the tests: it plays nothing, but speaks MPRIS on the
// session bus and lets the test set what it "plays" through lines on its
// standard input.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// Only Shuffle and LoopStatus have a WRITE accessor, so they are the only properties a D-Bus
// client can set. CanControl is always true.
class TMprisTestPlayer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  // The connection is kept so that Announce can send signals on it.
  explicit TMprisTestPlayer(const QDBusConnection& ABus) : fBus(ABus) {}

  QVariantMap Metadata() const { return fMetadata; }
  QString PlaybackStatus() const { return fStatus; }
  bool Shuffle() const { return fShuffle; }
  QString LoopStatus() const { return fLoop; }
  qlonglong Position() const { return fPosition; }
  bool CanControl() const { return true; }

  // Each setter stores the value first and then announces it. Shuffle and LoopStatus writes made
  // over D-Bus go through these same setters, so they emit PropertiesChanged as well.
  void SetShuffle(bool AValue) {
    fShuffle = AValue;
    Announce(QStringLiteral("Shuffle"), AValue);
  }
  void SetLoopStatus(const QString& AValue) {
    fLoop = AValue;
    Announce(QStringLiteral("LoopStatus"), AValue);
  }
  void SetMetadata(const QVariantMap& AValue) {
    fMetadata = AValue;
    Announce(QStringLiteral("Metadata"), AValue);
  }
  void SetStatus(const QString& AValue) {
    fStatus = AValue;
    Announce(QStringLiteral("PlaybackStatus"), AValue);
  }
  // The position is only stored, with no signal, so a client sees the new value only the next time
  // it reads Position.
  void SetPosition(qlonglong AValue) { fPosition = AValue; }

 private:
  void Announce(const QString& AName, const QVariant& AValue);

  QDBusConnection fBus;
  QVariantMap fMetadata;
  // Until the first command arrives, the player reports Stopped, no shuffle, loop None, position 0
  // and empty metadata.
  QString fStatus = QStringLiteral("Stopped");
  bool fShuffle = false;
  QString fLoop = QStringLiteral("None");
  qlonglong fPosition = 0;
};
