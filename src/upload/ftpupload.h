#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "pixmora/controller.h"

class TConfigFTP;

// What one upload hands to its worker: copies of the settings, so the worker
// never reads the configuration.
struct TFTPUploadJob {
  enum TContentKind { ckNone = 0, ckPicture = 1, ckPixelData = 2, ckText = 3 };
  QString TemporaryFolder;
  int ContentKind = ckNone;
  QString RemoteFolder;
  QString Host, Port, User, Password;
  bool Proxy = false;
  QString ProxyHost, ProxyPort, ProxyUser, ProxyPassword;
};

// The periodic upload of the display to an FTP server. A timer drives it:
// each tick renders one frame for the preview picture, writes the chosen
// content to a temporary file and hands it to a worker thread, which stores
// it under a temporary name and renames it into place, so that readers never
// see a half-written file. The worker re-arms the timer when it ends, so
// uploads never overlap and the next one follows one interval after the last
// one ended.
class TFTPUpload final : public QObject {
  Q_OBJECT

 public:
  // The local temporary file, in the session's temporary folder.
  static const QString LocalTemporaryName;   // "FTPUPLOAD.$$$"
  static const QString RemoteTemporaryName;  // "lcdoutput.$$$"
  static const QString RemoteBaseName;       // "lcdoutput."
  // Port used when a port text does not read.
  static constexpr uint16_t DefaultPort = 21;

  // ueFailed carries the real reason (no connection, login refused, a
  // stalled transfer, a refused command) and comes once per outage: the
  // failures after it are not reported until an upload works again, which
  // ueRecovered says (after its ueEnded).
  enum TUploadEvent {
    ueStarted,
    ueEnded,
    ueAbortedErrorInConfig,
    ueAbortedNotFound,
    ueFailed,
    ueRecovered
  };

  struct THooks {
    // The folder of the local temporary file (read at each upload).
    std::function<QString()> TemporaryFolder;
    // True while the frame timer runs.
    std::function<bool()> FrameTimerRunning;
    // One frame with PreviewRenderRequest set, so that the finalized preview
    // picture is current.
    std::function<void()> RenderPreviewFrame;
    // The three contents, each written to the file named; false when the
    // file could not be written.
    std::function<bool(const QString& AFilename)> WritePicture;
    std::function<bool(const QString& AFilename)> WriteText;
    std::function<bool(const QString& AFilename)> WritePixelData;
    // A status-log entry; ADetail is the size text or the reason.
    std::function<void(TUploadEvent AEvent, const QString& ADetail, TLogInterfaceEntryKind AKind)>
        StatusLog;
  };

  TFTPUpload(TConfigFTP& AConfig, const QString& ATemporaryFolder);
  ~TFTPUpload() override;

  THooks Hooks;
  QTimer ftptimer;

  void SetTemporaryFolder(const QString& AFolder) { fTemporaryFolder = AFolder; }
  QString TemporaryFolder() const;
  QString LocalTemporaryFile() const;

  // Arms the timer and uploads at once.
  void StartFTPUpload();
  // Stops the timer; with ATerminate the running worker is told to give up at
  // once and is forgotten (its end no longer re-arms the timer).
  void EndFTPUpload(bool ATerminate);
  // One upload (when the feature is on and no worker runs).
  void ftptimerTimer();
  // The shutdown step: the local file deleted, the worker ended.
  void TerminateFTPUpload();
  bool WorkerRunning() const;
  // Uploads fail since the last ueFailed, and no upload has worked since.
  bool Failing() const { return fFailing; }

  // The remote folder as the client gets it: trimmed, "\\" made "\", one
  // leading and one trailing "\" removed.
  static QString GetSecurePath(const QString& s);
  // The size text of the start entry: bytes / 1024 rounded to nearest, ties to even.
  static QString KilobytesText(int64_t ABytes);

  // --- The options page, as engine operations (each writes the section) -------
  void ToggleEnabled();
  void ToggleUploadScreen();
  void ToggleProxy();
  void TogglePicture();
  void ToggleText();
  void TogglePixelData();
  // Host, user, password, proxy host, proxy user, proxy password: cut to
  // MaxFieldLength characters.
  enum TTextField { tfHost, tfUser, tfPassword, tfProxyHost, tfProxyUser, tfProxyPassword };
  static constexpr int MaxFieldLength = 255;
  void SetTextField(TTextField AField, const QString& AText);
  // Port fields: the low 16 bits of the number, 21 when it does not read.
  void SetPortField(bool AProxy, const QString& AText);
  // Returns the text the field shows afterwards ("900" for a bad interval).
  QString SetIntervalField(const QString& AText);
  void SetRemoteFolderField(const QString& AText);
  // Returns the text the field shows afterwards ("50" for a bad quality).
  QString SetQualityField(const QString& AText);
  // Called after every option change (the desktop refreshes its page).
  std::function<void()> OnOptionsChanged;

 private:
  struct TWorker;
  void RunWorker(std::shared_ptr<TWorker> AWorker, TFTPUploadJob AJob);
  void WorkerEnded(const std::shared_ptr<TWorker>& AWorker);
  void WriteSection();
  // Hands a worker's report to the status log, failures once per outage.
  void Report(TUploadEvent AEvent, const QString& ADetail, TLogInterfaceEntryKind AKind);
  static uint16_t ReadPort(const QString& AText);

  TConfigFTP& fConfig;
  QString fTemporaryFolder;
  std::shared_ptr<TWorker> fWorker;
  // Workers a forced end left behind (told to give up); joined when this goes.
  std::vector<std::shared_ptr<TWorker>> fAbandoned;
  // Cleared when this object goes, so a worker that outlives it reports nothing.
  std::shared_ptr<std::atomic<bool>> fAlive;
  bool fFailing = false;
};
