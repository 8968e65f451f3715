#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>

namespace pixmora::platform {

// A small FTP client over libcurl with the operations the screen upload
// needs. One control connection is kept from Connect to Disconnect. Passive
// mode; TLS when the server offers it (plain servers keep working). Not
// thread-safe: one thread uses one client.
class TFtpClient {
 public:
  // A stalled server or a dead line ends an operation after this long.
  static constexpr int ConnectTimeout = 15000;
  // The most one operation (an upload included) may take.
  static constexpr int OperationTimeout = 120000;

  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  void SetPassive(bool APassive) { fPassive = APassive; }
  void SetHost(const QString& AHost) { fHost = AHost; }
  void SetPort(uint16_t APort) { fPort = APort; }
  void SetUsername(const QString& AUser) { fUser = AUser; }
  void SetPassword(const QString& APassword) { fPassword = APassword; }
  // An HTTP proxy that the connection is tunnelled through; empty host: none.
  void SetProxy(const QString& AHost, uint16_t APort, const QString& AUser,
                const QString& APassword);
  // Set from another thread to end the running operation at once.
  void SetCancelFlag(const std::atomic<bool>* ACancel) { fCancel = ACancel; }

  // Opens the session (connects and logs in).
  bool Connect();
  bool Connected() const { return fConnected; }
  // Later names are relative to AFolder ("\" and "/" both separate folders);
  // false when the server has no such folder.
  bool ChangeDir(const QString& AFolder);
  // Stores the local file under ARemoteName, replacing what is there.
  bool Put(const QString& ALocalFile, const QString& ARemoteName);
  // The remote file's size, -1 when it does not exist (or the server cannot say).
  int64_t Size(const QString& ARemoteName);
  bool Delete(const QString& ARemoteName);
  bool Rename(const QString& AOldName, const QString& ANewName);
  void Disconnect();

  // The size in the last "213" reply of a SIZE command; -1 without one.
  static int64_t ParseSizeReply(const QStringList& AResponses);

  // What the last failed operation reported (never a password).
  QString LastError() const { return fLastError; }

 private:
  struct TCurl;
  // The folder URL (ending in "/"), with ARemoteName appended when given.
  QByteArray Url(const QString& ARemoteName = QString()) const;
  bool Perform(const QByteArray& AUrl, const QStringList& APostQuote, bool AUpload = false,
               const QString& ALocalFile = QString());
  static bool SafeCommandArgument(const QString& AName);

  std::unique_ptr<TCurl> fCurl;
  bool fPassive = true;
  QString fHost;
  uint16_t fPort = 21;
  QString fUser, fPassword;
  QString fProxyHost, fProxyUser, fProxyPassword;
  uint16_t fProxyPort = 21;
  QStringList fFolder;
  bool fConnected = false;
  const std::atomic<bool>* fCancel = nullptr;
  QString fLastError;
  QStringList fResponses;
};

}  // namespace pixmora::platform
