#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "mediacompanion/coverpicture.h"
#include "mediacompanion/winampdatawriter.h"

class TMprisFollower;
class TSoundMonitor;
namespace pixmora::platform {
class TLocalWindow;
struct TWindowMessage;
}  // namespace pixmora::platform

// pixmora-media: fills the media blocks from the MPRIS player on the session
// bus and from the sound the default output plays, and keeps the player
// window that tells the blocks are live and answers shuffle and repeat.
class TMediaCompanion : public QObject {
  Q_OBJECT
 public:
  struct TOptions {
    bool Spectrum = true;
    QString SoundSource;  // empty: the default output's monitor
    int PositionInterval = 500;
  };
  // Says something once (standard error, or a test's list).
  using TReport = std::function<void(const QString& AText)>;

  TMediaCompanion(const TOptions& AOptions, TReport AReport, QObject* AParent = nullptr);
  ~TMediaCompanion() override;

  // Creates the blocks and the player window and starts following; false
  // with AErrorMessage when the blocks or the window cannot be made.
  bool Start(QString& AErrorMessage);
  void Stop();

 private:
  void ConnectBus();
  void Publish();
  void PollPosition();
  int64_t HandleWindowMessage(const pixmora::platform::TWindowMessage& AMessage);
  void ReportOnce(const QString& AKey, const QString& AText);

  TOptions fOptions;
  TReport fReport;
  TWinAmpDataWriter fWriter;
  std::unique_ptr<pixmora::platform::TLocalWindow> fWindow;
  std::unique_ptr<TMprisFollower> fFollower;
  std::unique_ptr<TSoundMonitor> fMonitor;
  QTimer fPositionTimer;
  QTimer fBusRetryTimer;
  QString fCoverUrl;
  TCoverPicture fCover;
  QStringList fReported;
  bool fHadPlayer = false;
};
