#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAudioOutput;
class QMediaPlayer;

namespace pixmora::platform {

// Plays sound files (any type the multimedia back-end knows) without waiting for
// their end. One pending sound at a time; a new one replaces it, and a sound
// still playing is cut off by the next. A machine without an audio device plays
// nothing and says nothing about it.
class TSoundPlayer : public QObject {
  Q_OBJECT
 public:
  TSoundPlayer();
  ~TSoundPlayer() override;

  // AFilename becomes the pending sound when the file exists (else the pending
  // sound is emptied and nothing plays) and the request is handled at once: on
  // this thread when ADirectPlay, otherwise on the player's own thread, the
  // caller waiting until it has been handled.
  void PlaySound(const QString& AFilename, bool ADirectPlay);
  // Plays the pending sound and empties it (the sound request).
  void HandleSoundRequest();
  QString PendingSound() const { return fPendingSound; }

  // Tests see what is played; when set, the multimedia back-end is not used.
  std::function<void(const QString& AFilename)> OnPlay;

 private:
  bool StartPlayback(const QString& AFilename);

  QString fPendingSound;
  QMediaPlayer* fPlayer = nullptr;
  QAudioOutput* fOutput = nullptr;
  bool fNoAudioDevice = false;
};

}  // namespace pixmora::platform
