/*
 * Ties the parts together. Start makes the blocks, then the player window, then the optional sound
 * monitor, and only then the bus connection, which retries every few seconds until a session bus
 * answers. Once connected, the follower's Changed signal drives Publish, a timer drives
 * PollPosition, and window messages are answered from the follower. Stop takes them down in the
 * opposite order, ending with the blocks.
 */
#include "mediacompanion/mediacompanion.h"

#include <QDBusConnection>
#include <QDBusError>

#include "mediacompanion/mprisfollower.h"
#include "mediacompanion/soundmonitor.h"
#include "platform/localwindows.h"

using namespace pixmora::platform;

namespace {

// How often a missing session bus is looked for again.
constexpr int BusRetryInterval = 5000;
const QString WindowTitle = QStringLiteral("pixmora-media");

}  // namespace

// Both timers are only configured here; ConnectBus starts them.
TMediaCompanion::TMediaCompanion(const TOptions& AOptions, TReport AReport, QObject* AParent)
    : QObject(AParent), fOptions(AOptions), fReport(std::move(AReport)) {
  fPositionTimer.setInterval(fOptions.PositionInterval);
  connect(&fPositionTimer, &QTimer::timeout, this, &TMediaCompanion::PollPosition);
  fBusRetryTimer.setInterval(BusRetryInterval);
  connect(&fBusRetryTimer, &QTimer::timeout, this, &TMediaCompanion::ConnectBus);
}

TMediaCompanion::~TMediaCompanion() {
  Stop();
}

bool TMediaCompanion::Start(QString& AErrorMessage) {
  QString error;
  if (!fWriter.Build(error)) {
    AErrorMessage = QStringLiteral("cannot make the media blocks: ") + error;
    return false;
  }
  fWindow = std::make_unique<TLocalWindow>(
      QString::fromLatin1(WinAmpWindowClass), WindowTitle,
      [this](const TWindowMessage& AMessage) { return HandleWindowMessage(AMessage); });
  if (!fWindow->Create(error)) {
    AErrorMessage = QStringLiteral("cannot make the player window: ") + error;
    // Closing the blocks again means a failed Start leaves nothing behind.
    fWriter.Close();
    return false;
  }
  if (fOptions.Spectrum) {
    // The sink runs on the monitor's thread; the writer's update lock keeps it apart from the main
    // thread's setters.
    fMonitor = std::make_unique<TSoundMonitor>(
        fOptions.SoundSource,
        [this](const uint8_t* ALeft, const uint8_t* ARight) { fWriter.SetSpectrum(ALeft, ARight); },
        [this](const QString& AText) {
          // This runs on every report, including the one saying sound is back; the next window
          // fills the bars again.
          fWriter.ClearSpectrum();
          // From the monitor's thread: told on the main thread.
          QMetaObject::invokeMethod(this, [this, AText] { fReport(AText); });
        });
    fMonitor->Start();
  }
  ConnectBus();
  return true;
}

void TMediaCompanion::Stop() {
  fPositionTimer.stop();
  fBusRetryTimer.stop();
  // The monitor's thread is joined before the writer closes, because its sink writes into the
  // blocks.
  if (fMonitor) fMonitor->Stop();
  fMonitor.reset();
  fFollower.reset();
  fWindow.reset();
  fWriter.Close();
}

void TMediaCompanion::ConnectBus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    ReportOnce(QStringLiteral("bus"),
               QStringLiteral("no session bus (%1); the blocks say nothing is playing")
                   .arg(bus.lastError().message()));
    // Qt keeps a failed default connection: the retry needs a fresh one.
    QDBusConnection::disconnectFromBus(bus.name());
    // ConnectBus runs again on each timeout until the bus answers; the "bus" report is made once
    // only.
    fBusRetryTimer.start();
    return;
  }
  fBusRetryTimer.stop();
  fFollower = std::make_unique<TMprisFollower>(bus);
  connect(fFollower.get(), &TMprisFollower::Changed, this, &TMediaCompanion::Publish);
  fFollower->Start();
  fPositionTimer.start();
  Publish();
}

void TMediaCompanion::Publish() {
  if (!fFollower) return;
  // Before any player was ever seen, the wait is reported once. Afterwards a player leaving just
  // empties the blocks.
  if (!fFollower->HasPlayer()) {
    if (!fHadPlayer)
      ReportOnce(QStringLiteral("player"),
                 QStringLiteral("no MPRIS media player on the session bus yet; waiting"));
    fWriter.SetTrack(TPlayerTrack());
    // Forgetting the address makes a returning player's cover load again, even if it is the same
    // file.
    fCoverUrl.clear();
    fCover = TCoverPicture();
    return;
  }
  fHadPlayer = true;
  TPlayerTrack track = fFollower->Track();
  const QString coverUrl = fFollower->CoverUrl();
  // Publish runs on every property change, but the cover file is read only when its address
  // changes.
  if (coverUrl != fCoverUrl) {
    fCoverUrl = coverUrl;
    fCover = TCoverPicture::Load(coverUrl, WinAmpPictureCapacity);
  }
  track.Picture = fCover.Bytes;
  track.PictureMimeType = fCover.MimeType;
  fWriter.SetTrack(track);
}

void TMediaCompanion::PollPosition() {
  if (fFollower && fFollower->HasPlayer()) fWriter.SetPosition(fFollower->PollPositionMs());
}

int64_t TMediaCompanion::HandleWindowMessage(const TWindowMessage& AMessage) {
  // Only WM_USER queries are answered; every other message, and any query before the bus is
  // followed, returns 0.
  if (AMessage.Message != WM_USER || !fFollower) return 0;
  switch (AMessage.LParam) {
    case wqGetShuffle:
      return fFollower->Shuffle() ? 1 : 0;
    case wqGetRepeat:
      return fFollower->Repeat() ? 1 : 0;
    case wqSetShuffle:
      // Only a WParam of exactly 1 turns shuffle on; any other value turns it off.
      fFollower->SetShuffle(AMessage.WParam == 1);
      return 0;
    case wqSetRepeat:
      fFollower->SetRepeat(AMessage.WParam == 1);
      return 0;
    default:
      return 0;
  }
}

// Keys last for the companion's lifetime, so a text is told once even across bus retries.
void TMediaCompanion::ReportOnce(const QString& AKey, const QString& AText) {
  if (fReported.contains(AKey)) return;
  fReported << AKey;
  fReport(AText);
}
