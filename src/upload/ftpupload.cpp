/*
 * Uploads the display to an FTP server on a repeating cycle and keeps the options page's edits in
 * the FTP configuration. Each tick of ftptimer renders a preview frame, writes the chosen content
 * to a local temporary file and starts a worker thread with a TFTPUploadJob holding copies of the
 * settings. The worker stores the file remotely under a temporary name, renames it into place, and
 * posts its reports and its end back to the object's thread. WorkerEnded then restarts the timer
 * for the next upload. fAlive, Cancel and Abandoned keep a worker that has been cancelled,
 * forgotten or outlived from reporting or re-arming.
 */
#include "upload/ftpupload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>
#include <vector>

#include "config/configftp.h"
#include "platform/ftpclient.h"

const QString TFTPUpload::LocalTemporaryName = QStringLiteral("FTPUPLOAD.$$$");
const QString TFTPUpload::RemoteTemporaryName = QStringLiteral("lcdoutput.$$$");
const QString TFTPUpload::RemoteBaseName = QStringLiteral("lcdoutput.");

namespace {

// The interval the options page puts in when a typed one does not read.
constexpr uint DefaultInterval = 900;
// The JPEG quality the options page puts in when a typed one is out of range.
constexpr int DefaultQuality = 50;

// Reads trimmed whole numbers only, within the 32-bit signed range: "  42 " gives 42 and true;
// "4.2", "" and "3000000000" give false.
bool ReadInteger(const QString& AText, qint64& AValue) {
  bool ok = false;
  AValue = AText.trimmed().toLongLong(&ok);
  return ok && AValue >= INT32_MIN && AValue <= INT32_MAX;
}

}  // namespace

// Shared between fWorker (or fAbandoned) and the thread's own lambda, so the thread's flags stay
// valid however long it runs. Finished is set by the thread and read by this object's thread.
struct TFTPUpload::TWorker {
  std::thread Thread;
  std::atomic<bool> Cancel{false};
  std::atomic<bool> Finished{false};
  // Forgotten by a forced end: its end re-arms nothing.
  bool Abandoned = false;
};

TFTPUpload::TFTPUpload(TConfigFTP& AConfig, const QString& ATemporaryFolder)
    : fConfig(AConfig),
      fTemporaryFolder(ATemporaryFolder),
      fAlive(std::make_shared<std::atomic<bool>>(true)) {
  ftptimer.setSingleShot(false);
  connect(&ftptimer, &QTimer::timeout, this, &TFTPUpload::ftptimerTimer);
}

// fAlive is cleared first so that no running worker queues anything to this object. Every worker,
// the current one included, is then cancelled and joined, so destruction waits until each worker
// thread has returned.
TFTPUpload::~TFTPUpload() {
  *fAlive = false;
  ftptimer.stop();
  if (fWorker) {
    fWorker->Cancel = true;
    fAbandoned.push_back(std::move(fWorker));
  }
  for (auto& worker : fAbandoned) {
    worker->Cancel = true;
    if (worker->Thread.joinable()) worker->Thread.join();
  }
  fAbandoned.clear();
}

QString TFTPUpload::TemporaryFolder() const {
  return Hooks.TemporaryFolder ? Hooks.TemporaryFolder() : fTemporaryFolder;
}

QString TFTPUpload::LocalTemporaryFile() const {
  return QDir(TemporaryFolder()).filePath(LocalTemporaryName);
}

bool TFTPUpload::WorkerRunning() const {
  return fWorker && !fWorker->Finished;
}

// For example, a typed `\pub\\lcd\` becomes `\pub\lcd\`, then `\pub\lcd`, then `pub\lcd`.
QString TFTPUpload::GetSecurePath(const QString& s) {
  QString path = s.trimmed();
  path.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  if (path.endsWith(QLatin1Char('\\'))) path.chop(1);
  if (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
  return path;
}

// Ties go to the even count: 1536 bytes (1 K, rest 512) gives "2", 2560 bytes (2 K, rest 512)
// stays "2", and 1537 bytes gives "2".
QString TFTPUpload::KilobytesText(int64_t ABytes) {
  int64_t kilobytes = ABytes / 1024;
  const int64_t rest = ABytes % 1024;
  if (rest > 512 || (rest == 512 && (kilobytes & 1))) ++kilobytes;
  return QString::number(kilobytes);
}

// Only the low 16 bits are kept, so "65557" gives 21 and "-1" gives 65535.
uint16_t TFTPUpload::ReadPort(const QString& AText) {
  qint64 value = 0;
  return ReadInteger(AText, value) ? uint16_t(value & 0xFFFF) : DefaultPort;
}

void TFTPUpload::StartFTPUpload() {
  // Armed: enabled but not firing until an upload has ended.
  ftptimer.stop();
  // The tick is called directly rather than through the timer, so the first upload starts now and
  // later ones follow WorkerEnded's restarts.
  ftptimer.setInterval(0);
  ftptimerTimer();
}

void TFTPUpload::EndFTPUpload(bool ATerminate) {
  ftptimer.stop();
  if (ATerminate && fWorker) {
    fWorker->Cancel = true;
    fWorker->Abandoned = true;
    fAbandoned.push_back(std::move(fWorker));
  }
  // Workers that have ended since are joined now.
  std::erase_if(fAbandoned, [](const std::shared_ptr<TWorker>& AWorker) {
    if (!AWorker->Finished) return false;
    if (AWorker->Thread.joinable()) AWorker->Thread.join();
    return true;
  });
}

void TFTPUpload::TerminateFTPUpload() {
  QFile::remove(LocalTemporaryFile());
  EndFTPUpload(true);
}

void TFTPUpload::ftptimerTimer() {
  // With the feature off, the tick returns before touching the timer or any worker.
  if (!fConfig.Enabled() || !fConfig.UploadScreen()) return;
  try {
    ftptimer.stop();
    ftptimer.setInterval(0);
    if (WorkerRunning()) return;  // that worker re-arms the timer when it ends
    // The previous worker has finished but its thread is still joinable; joining before reset
    // keeps the std::thread from being destroyed while joinable.
    if (fWorker && fWorker->Thread.joinable()) fWorker->Thread.join();
    fWorker.reset();
    if (Hooks.RenderPreviewFrame) Hooks.RenderPreviewFrame();

    const QString local = LocalTemporaryFile();
    QFile::remove(local);  // a file of an earlier failed upload is not sent again
    int kind = TFTPUploadJob::ckNone;
    // Only the first enabled content is written; the Toggle methods keep at most one of the three
    // on. A hook that is missing or fails leaves kind at ckNone.
    if (fConfig.UploadPicture()) {
      if (Hooks.WritePicture && Hooks.WritePicture(local)) kind = TFTPUploadJob::ckPicture;
    } else if (fConfig.UploadText()) {
      if (Hooks.WriteText && Hooks.WriteText(local)) kind = TFTPUploadJob::ckText;
    } else if (fConfig.UploadPixelData()) {
      if (Hooks.WritePixelData && Hooks.WritePixelData(local)) kind = TFTPUploadJob::ckPixelData;
    }
    const QFileInfo written(local);
    // The size logged is that of the file just written, or 0 when none was written.
    if (Hooks.StatusLog)
      Hooks.StatusLog(ueStarted, KilobytesText(written.exists() ? written.size() : 0), ekInfo);

    TFTPUploadJob job;
    job.TemporaryFolder = TemporaryFolder();
    job.ContentKind = kind;
    job.RemoteFolder = fConfig.UploadFilename();
    job.Host = fConfig.Host();
    job.Port = fConfig.Port();
    job.User = fConfig.User();
    job.Password = fConfig.Password();
    job.Proxy = fConfig.ProxyEnabled();
    job.ProxyHost = fConfig.ProxyHost();
    job.ProxyPort = fConfig.ProxyPort();
    job.ProxyUser = fConfig.ProxyUser();
    job.ProxyPassword = fConfig.ProxyPassword();

    // fWorker is set before the thread starts, so WorkerRunning is true from here until the thread
    // sets Finished.
    auto worker = std::make_shared<TWorker>();
    fWorker = worker;
    worker->Thread = std::thread(
        [this, worker, job = std::move(job)]() mutable { RunWorker(worker, std::move(job)); });
  } catch (...) {
    // A failing tick ends silently; the next start of the chain tries again.
  }
}

void TFTPUpload::RunWorker(std::shared_ptr<TWorker> AWorker, TFTPUploadJob AJob) {
  // A copy of the shared flag, so the worker can still read it after this object has been
  // destroyed.
  const auto alive = fAlive;
  // Reports reach the object on its own thread, in the order they were made.
  const auto report = [this, alive, AWorker](TUploadEvent AEvent, const QString& ADetail,
                                             TLogInterfaceEntryKind AKind) {
    // A cancelled worker or a destroyed object drops its reports; Report itself runs later on the
    // object's thread through the queued call.
    if (!*alive || AWorker->Cancel) return;
    QMetaObject::invokeMethod(
        this, [this, AEvent, ADetail, AKind] { Report(AEvent, ADetail, AKind); },
        Qt::QueuedConnection);
  };
  // Pixel data and text are both sent with the "txt" extension; only pictures get "jpg".
  const QString extension =
      AJob.ContentKind == TFTPUploadJob::ckPicture ? QStringLiteral("jpg") : QStringLiteral("txt");
  const QString finalName = RemoteBaseName + extension;
  const QString local = QDir(AJob.TemporaryFolder).filePath(LocalTemporaryName);
  {
    // The client lives in this block so that it is disconnected and destroyed before Finished is
    // set.
    pixmora::platform::TFtpClient client;
    // The client reads this flag, so EndFTPUpload(true) or the destructor can make it give up on a
    // running step.
    client.SetCancelFlag(&AWorker->Cancel);
    client.SetPassive(true);
    client.SetHost(AJob.Host);
    client.SetPort(ReadPort(AJob.Port));
    client.SetUsername(AJob.User);
    client.SetPassword(AJob.Password);
    if (AJob.Proxy)
      client.SetProxy(AJob.ProxyHost, ReadPort(AJob.ProxyPort), AJob.ProxyUser, AJob.ProxyPassword);
    // If the object is already gone, no connection is made.
    if (*alive) {
      client.Connect();
      // The reason a step failed, in the client's words when it has them.
      const auto failure = [&client](const QString& AStep) {
        const QString reason = client.LastError();
        return reason.isEmpty() ? AStep : AStep + QStringLiteral(": ") + reason;
      };
      if (client.Connected()) {
        QString failed;
        bool done = false;
        // An empty remote folder leaves the client in the folder it logged into.
        if (!AJob.RemoteFolder.isEmpty() && !client.ChangeDir(GetSecurePath(AJob.RemoteFolder)))
          failed = failure(QStringLiteral("cannot change to the folder \"%1\"")
                               .arg(GetSecurePath(AJob.RemoteFolder)));
        // When no local file was written, nothing is stored, done stays false, and the report
        // below becomes ueAbortedErrorInConfig.
        if (failed.isEmpty() && QFileInfo::exists(local)) {
          if (!client.Put(local, RemoteTemporaryName))
            failed = failure(QStringLiteral("cannot store ") + RemoteTemporaryName);
          else if (client.Size(finalName) != -1 && !client.Delete(finalName))
            failed = failure(QStringLiteral("cannot delete the old ") + finalName);
          else if (!client.Rename(RemoteTemporaryName, finalName))
            failed = failure(QStringLiteral("cannot rename ") + RemoteTemporaryName +
                             QStringLiteral(" to ") + finalName);
          done = failed.isEmpty();
        }
        // The local file is removed on success and also when nothing was sent.
        if (failed.isEmpty()) {
          QFile::remove(local);
          if (done)
            report(ueEnded, QString(), ekInfo);
          else
            report(ueAbortedErrorInConfig, QString(), ekError);
        } else {
          // The local file stays until the next upload replaces it.
          report(ueFailed, failed, ekError);
        }
      } else {
        report(ueFailed, failure(QStringLiteral("no connection to ") + AJob.Host), ekError);
      }
    }
    client.Disconnect();
  }
  // Finished is set before WorkerEnded is queued, so WorkerRunning is already false when that call
  // arrives.
  AWorker->Finished = true;
  // A cancelled, abandoned or orphaned worker ends without re-arming, so after a forced end the
  // timer stays stopped until StartFTPUpload.
  if (!*alive || AWorker->Abandoned || AWorker->Cancel) return;
  QMetaObject::invokeMethod(
      this, [this, AWorker] { WorkerEnded(AWorker); }, Qt::QueuedConnection);
}

void TFTPUpload::Report(TUploadEvent AEvent, const QString& ADetail, TLogInterfaceEntryKind AKind) {
  // Only the first ueFailed of a run of failures reaches the log; fFailing stays set until an
  // upload ends well.
  if (AEvent == ueFailed) {
    if (fFailing) return;  // said once per outage
    fFailing = true;
  }
  if (Hooks.StatusLog) Hooks.StatusLog(AEvent, ADetail, AKind);
  // ueRecovered is logged just after the ueEnded that clears fFailing. Other events leave fFailing
  // as it is.
  if (AEvent == ueEnded && fFailing) {
    fFailing = false;
    if (Hooks.StatusLog) Hooks.StatusLog(ueRecovered, QString(), ekInfo);
  }
}

void TFTPUpload::WorkerEnded(const std::shared_ptr<TWorker>& AWorker) {
  // Ignores a worker that has been replaced or forgotten, so a late end cannot restart the timer
  // for the wrong upload.
  if (AWorker != fWorker || AWorker->Abandoned) return;
  if (fWorker->Thread.joinable()) fWorker->Thread.join();
  // Running again: the next upload one interval after this one ended.
  ftptimer.start(int(std::min<uint>(fConfig.UploadInterval(), INT32_MAX / 1000) * 1000));
}

// --- Options ------------------------------------------------------------------

void TFTPUpload::WriteSection() {
  fConfig.Write();
  if (OnOptionsChanged) OnOptionsChanged();
}

void TFTPUpload::ToggleEnabled() {
  fConfig.SetEnabled(!fConfig.Enabled());
  WriteSection();
  // When the frame timer runs, a tick follows at once: after enabling it uploads now, after
  // disabling the tick returns at once.
  if (Hooks.FrameTimerRunning && Hooks.FrameTimerRunning()) ftptimerTimer();
}

void TFTPUpload::ToggleUploadScreen() {
  fConfig.SetUploadScreen(!fConfig.UploadScreen());
  WriteSection();
}

void TFTPUpload::ToggleProxy() {
  fConfig.SetProxyEnabled(!fConfig.ProxyEnabled());
  WriteSection();
}

void TFTPUpload::TogglePicture() {
  // Whichever way this flag turns, the other two content flags are cleared, so at most one content
  // is enabled.
  fConfig.SetUploadPicture(!fConfig.UploadPicture());
  fConfig.SetUploadText(false);
  fConfig.SetUploadPixelData(false);
  WriteSection();
}

void TFTPUpload::ToggleText() {
  fConfig.SetUploadText(!fConfig.UploadText());
  fConfig.SetUploadPicture(false);
  fConfig.SetUploadPixelData(false);
  WriteSection();
}

void TFTPUpload::TogglePixelData() {
  fConfig.SetUploadPixelData(!fConfig.UploadPixelData());
  fConfig.SetUploadText(false);
  fConfig.SetUploadPicture(false);
  WriteSection();
}

void TFTPUpload::SetTextField(TTextField AField, const QString& AText) {
  // Text longer than MaxFieldLength is cut to its first 255 characters.
  const QString text = AText.left(MaxFieldLength);
  switch (AField) {
    case tfHost:
      fConfig.SetHost(text);
      break;
    case tfUser:
      fConfig.SetUser(text);
      break;
    case tfPassword:
      fConfig.SetPassword(text);
      break;
    case tfProxyHost:
      fConfig.SetProxyHost(text);
      break;
    case tfProxyUser:
      fConfig.SetProxyUser(text);
      break;
    case tfProxyPassword:
      fConfig.SetProxyPassword(text);
      break;
  }
  WriteSection();
}

void TFTPUpload::SetPortField(bool AProxy, const QString& AText) {
  // The field is stored as the read number, so "abc" is stored as "21" and "65557" as "21".
  const QString port = QString::number(ReadPort(AText));
  if (AProxy)
    fConfig.SetProxyPort(port);
  else
    fConfig.SetPort(port);
  WriteSection();
}

QString TFTPUpload::SetIntervalField(const QString& AText) {
  qint64 value = 0;
  // Zero, negative or unreadable intervals store 900 and report it back to the field.
  if (!ReadInteger(AText, value) || value <= 0) {
    fConfig.SetUploadInterval(DefaultInterval);
    WriteSection();
    return QString::number(DefaultInterval);
  }
  fConfig.SetUploadInterval(uint(value));
  WriteSection();
  // A valid interval returns the text as typed, so " 60 " is shown with its spaces while 60 is
  // stored.
  return AText;
}

void TFTPUpload::SetRemoteFolderField(const QString& AText) {
  fConfig.SetUploadFilename(AText);
  WriteSection();
}

QString TFTPUpload::SetQualityField(const QString& AText) {
  qint64 value = 0;
  if (!ReadInteger(AText, value) || value < 0 || value > 100)
    return SetQualityField(QString::number(DefaultQuality));
  fConfig.SetUploadPictureCompressionValue(int(value));
  WriteSection();
  return AText;
}
