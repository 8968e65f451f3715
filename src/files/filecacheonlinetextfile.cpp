/*
 * Downloads online text files for the file cache. The reader does one blocking download with a
 * timeout and decodes the body into lines. The item runs it either on a thread it waits for (Read)
 * or on a kept background thread (ReadAsynchronous). A background result is parked in fPending
 * under fPendingLock and is taken over only when Lines, FileFoundNow or LastReadCallTimeStamp is
 * called; fCancel lets the destructor end a running download.
 */
#include "files/filecacheonlinetextfile.h"

#include "platform/internetreader.h"
#include "platform/tickcount.h"

const QString TFileCacheOnlineTextFileReader::AgentText =
    QStringLiteral("Pixmora request by script function");

bool TFileCacheOnlineTextFileReader::Read(const QString& AFilename,
                                          TMyFileEncoding ADefaultEncoding, QStringList& AResult,
                                          const QString& ALineBreak, int ATimeoutMs,
                                          const std::atomic<bool>* ACancel) {
  AResult.clear();
  pixmora::platform::TDownloadRequest request;
  request.Url = AFilename;
  request.Agent = AgentText;
  request.TimeoutMs = ATimeoutMs;
  request.MaxBytes = TMyBaseFileIO::MaxTextFileSize;
  request.Cancel = ACancel;
  const pixmora::platform::TDownloadResult download = pixmora::platform::Download(request);
  if (!download.Completed) return false;
  // FTP has no HTTP status, so any completed FTP transfer counts as found. For HTTP, every status
  // other than 200 and 302 counts as not found, and AResult stays empty.
  if (!pixmora::platform::IsFtpUrl(AFilename) && download.StatusCode != 200 &&
      download.StatusCode != 302)
    return false;
  AResult = Decode(download.Body, ADefaultEncoding, ALineBreak);
  return true;
}

QStringList TFileCacheOnlineTextFileReader::Decode(const QByteArray& ABody,
                                                   TMyFileEncoding ADefaultEncoding,
                                                   const QString& ALineBreak) {
  QStringList lines;
  // The memory file detects a byte-order mark the same way a local file does; a body it cannot
  // open gives no lines.
  TMyMemoryFileIO memory;
  memory.pLineBreak = ALineBreak;
  if (memory.OpenFile(ABody, ADefaultEncoding)) memory.ReadAll(lines);
  return lines;
}

TFileCacheOnlineTextFile::~TFileCacheOnlineTextFile() {
  StopThread();
}

void TFileCacheOnlineTextFile::StopThread() {
  if (!fThread) return;
  fCancel = true;
  fThread->wait();
  fThread.reset();
  fCancel = false;
}

void TFileCacheOnlineTextFile::Read() {
  // The download runs on a thread of its own with its own event loop, so that
  // no frame or other event of this thread can run while it waits.
  QStringList lines;
  bool found = false;
  // The lambda writes found and lines by reference, which works only because the thread is joined
  // before they go out of scope.
  std::unique_ptr<QThread> thread(QThread::create([&] {
    found = TFileCacheOnlineTextFileReader::Read(
        fFilename, fDefaultEncoding, lines, fLineBreak,
        TFileCacheOnlineTextFileReader::FirstDownloadTimeout, &fCancel);
  }));
  thread->start();
  thread->wait();
  ProcessReadResult(found, pixmora::platform::GetTickCount(), std::move(lines));
}

void TFileCacheOnlineTextFile::ReadAsynchronous() {
  // A running download is left alone. A finished one is joined and freed, and its parked result is
  // taken over before the next download starts, so an unread result is never overwritten.
  if (fThread && !fThread->isFinished()) return;
  if (fThread) {
    fThread->wait();
    fThread.reset();
  }
  TakePendingResult();
  // The values are copied, so the thread reads no member that the owning thread may change; only
  // fCancel and fPending are shared.
  const QString filename = fFilename, lineBreak = fLineBreak;
  const TMyFileEncoding encoding = fDefaultEncoding;
  fThread.reset(QThread::create([this, filename, lineBreak, encoding] {
    TReadResult result;
    result.FileFound = TFileCacheOnlineTextFileReader::Read(
        filename, encoding, result.Lines, lineBreak,
        TFileCacheOnlineTextFileReader::BackgroundDownloadTimeout, &fCancel);
    result.TimeStamp = pixmora::platform::GetTickCount();
    // A cancelled download leaves no pending result behind.
    if (fCancel) return;
    const std::lock_guard lock(fPendingLock);
    fPending = std::move(result);
  }));
  fThread->start();
}

bool TFileCacheOnlineTextFile::Reading() const {
  return fThread && !fThread->isFinished();
}

void TFileCacheOnlineTextFile::TakePendingResult() {
  std::optional<TReadResult> pending;
  {
    const std::lock_guard lock(fPendingLock);
    pending.swap(fPending);
  }
  if (pending) ProcessReadResult(pending->FileFound, pending->TimeStamp, std::move(pending->Lines));
}

void TFileCacheOnlineTextFile::ProcessReadResult(bool AFileFound, uint32_t ATimeStamp,
                                                 QStringList ALines) {
  fLines = std::move(ALines);
  fFileFound = AFileFound;
  fLastReadCallTimeStamp = ATimeStamp;
}

const QStringList& TFileCacheOnlineTextFile::Lines() {
  TakePendingResult();
  return fLines;
}

bool TFileCacheOnlineTextFile::FileFoundNow() {
  TakePendingResult();
  return fFileFound;
}

uint32_t TFileCacheOnlineTextFile::LastReadCallTimeStamp() {
  TakePendingResult();
  return fLastReadCallTimeStamp;
}
