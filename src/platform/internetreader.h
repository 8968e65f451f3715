#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

namespace pixmora::platform {

// One download of an online file: HTTP(S) through Qt's network access, FTP
// through libcurl. Never from a local cache; the system's proxy settings
// (the *_proxy variables) apply.
struct TDownloadRequest {
  QString Url;
  QString Agent;
  // The whole download, connection included, must end within this time.
  int TimeoutMs = 30000;
  // A body larger than this fails the download.
  int64_t MaxBytes = 16 * 1024 * 1024;
  // Set from another thread to give up at once.
  const std::atomic<bool>* Cancel = nullptr;
};

struct TDownloadResult {
  bool Completed = false;  // the transfer ended normally
  int StatusCode = 0;      // the HTTP status; 0 for FTP
  QByteArray Body;
  QString Error;  // why it did not complete
};

// Blocks until the download ends. It runs an event loop of its own, so call
// it from a worker thread, never from the thread that runs the frames.
TDownloadResult Download(const TDownloadRequest& ARequest);

// True when AUrl names an FTP file (read with libcurl).
bool IsFtpUrl(const QString& AUrl);

}  // namespace pixmora::platform
