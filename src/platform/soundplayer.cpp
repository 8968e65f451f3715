/*
 * Starts sound files without waiting for them to end, through a media player made on first use, or
 * through OnPlay when it is set. PlaySound stores the file as pending and runs HandleSoundRequest
 * at once or on the object's thread while the caller blocks. The pending file is cleared only when
 * StartPlayback reports success.
 */
#include "platform/soundplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

namespace pixmora::platform {

TSoundPlayer::TSoundPlayer() = default;
TSoundPlayer::~TSoundPlayer() = default;

void TSoundPlayer::PlaySound(const QString& AFilename, bool ADirectPlay) {
  if (AFilename.isEmpty() || !QFileInfo(AFilename).isFile()) {
    fPendingSound.clear();
    return;
  }
  fPendingSound = AFilename;
  // A blocking queued call made from the object's own thread would wait on itself, so that case
  // runs directly.
  if (ADirectPlay || QThread::currentThread() == thread()) {
    HandleSoundRequest();
  } else {
    QMetaObject::invokeMethod(
        this, [this] { HandleSoundRequest(); }, Qt::BlockingQueuedConnection);
  }
}

void TSoundPlayer::HandleSoundRequest() {
  if (fPendingSound.isEmpty() || !QFileInfo(fPendingSound).isFile()) return;
  // A sound that cannot be started stays pending.
  if (StartPlayback(fPendingSound)) fPendingSound.clear();
}

bool TSoundPlayer::StartPlayback(const QString& AFilename) {
  if (OnPlay) {
    OnPlay(AFilename);
    return true;
  }
  // Later requests count as played without probing the devices again.
  if (fNoAudioDevice) return true;
  if (!fPlayer) {
    // Without an audio device there is nothing to play on; that is no error.
    if (QMediaDevices::defaultAudioOutput().isNull()) {
      fNoAudioDevice = true;
      return true;
    }
    fPlayer = new QMediaPlayer(this);
    fOutput = new QAudioOutput(this);
    fPlayer->setAudioOutput(fOutput);
  }
  // Stopping first cuts off a sound that is still playing.
  fPlayer->stop();
  fPlayer->setSource(QUrl::fromLocalFile(AFilename));
  if (fPlayer->error() != QMediaPlayer::NoError) return false;
  fPlayer->play();
  return true;
}

}  // namespace pixmora::platform
