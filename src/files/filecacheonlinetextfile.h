#pragma once

#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "files/filecachetextfile.h"

// One download of an online text file, decoded into lines.
class TFileCacheOnlineTextFileReader {
 public:
  // The agent text servers see.
  static const QString AgentText;
  // The first download of a file runs while the frame waits, so it must end
  // soon: a server that does not answer in this time counts as not found.
  static constexpr int FirstDownloadTimeout = 3000;
  // Later downloads run in the background and may take longer.
  static constexpr int BackgroundDownloadTimeout = 30000;

  // True when the file was downloaded (HTTP status 200 or 302; any completed
  // FTP transfer); AResult holds its lines. Blocks; call it off the frame's
  // thread. ACancel, when set, ends it early.
  static bool Read(const QString& AFilename, TMyFileEncoding ADefaultEncoding, QStringList& AResult,
                   const QString& ALineBreak, int ATimeoutMs,
                   const std::atomic<bool>* ACancel = nullptr);
  // A downloaded body as lines, after its byte-order mark.
  static QStringList Decode(const QByteArray& ABody, TMyFileEncoding ADefaultEncoding,
                            const QString& ALineBreak);
};

// A text file on an HTTP or FTP server. It is downloaded when it is added
// (the caller waits at most FirstDownloadTimeout) and again in the background
// when the script asks for it (ReadAsynchronous); a background download hands
// its lines over the next time the item is used, on the frame's thread.
class TFileCacheOnlineTextFile final : public TFileCacheTextFile {
 public:
  using TFileCacheTextFile::TFileCacheTextFile;
  ~TFileCacheOnlineTextFile() override;

  void Read() override;
  // Online files are not watched; they are fetched again at the script's interval.
  void StartChangeMonitoring() override {}
  // Starts a background download unless one is running.
  void ReadAsynchronous();
  // True while a background download runs.
  bool Reading() const;

  const QStringList& Lines() override;
  bool FileFoundNow();
  // Tick count of the last completed read (found or not).
  uint32_t LastReadCallTimeStamp();

 private:
  struct TReadResult {
    bool FileFound = false;
    uint32_t TimeStamp = 0;
    QStringList Lines;
  };
  // Takes over a finished background download's result.
  void TakePendingResult();
  void ProcessReadResult(bool AFileFound, uint32_t ATimeStamp, QStringList ALines);
  void StopThread();

  uint32_t fLastReadCallTimeStamp = 0;
  std::unique_ptr<QThread> fThread;
  std::atomic<bool> fCancel{false};
  std::mutex fPendingLock;
  std::optional<TReadResult> fPending;
};
