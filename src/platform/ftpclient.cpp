/*
 * Runs FTP operations through one libcurl easy handle held in fCurl. Each public operation builds
 * a URL from host, port and the folder parts in fFolder, then calls Perform, which resets the
 * handle's options, sets them again from the client's fields and runs one transfer. Only Put
 * carries a body; commands such as SIZE, DELE and RNFR/RNTO are sent as post-quote commands once
 * the folder is reached. Server reply lines gather in fResponses for ParseSizeReply, and the
 * progress callback checks the shared atomic flag for cancellation.
 */
#include "platform/ftpclient.h"

#include <QFile>
#include <QUrl>

#include "platform/curlsupport.h"

namespace pixmora::platform {

namespace {

// An operation slower than this many bytes a second for LowSpeedTime seconds
// counts as stalled.
constexpr long LowSpeedLimit = 1;
constexpr long LowSpeedTime = 30;
// Server replies kept per operation: only the last ones are looked at, and a
// chatty server must not fill the memory.
constexpr qsizetype MaxKeptResponses = 64;

// Passed to every callback as its user pointer; it lives on Perform's stack for one
// curl_easy_perform call.
struct TCallbackData {
  QFile* Upload = nullptr;
  QStringList* Responses = nullptr;
  const std::atomic<bool>* Cancel = nullptr;
};

size_t ReadUpload(char* ABuffer, size_t ASize, size_t ACount, void* AUser) {
  auto* data = static_cast<TCallbackData*>(AUser);
  // libcurl asks for at most ASize*ACount bytes. A return of 0 at end of file ends the upload, and
  // a read error aborts the transfer.
  const qint64 n = data->Upload->read(ABuffer, qint64(ASize * ACount));
  return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

size_t DiscardBody(char*, size_t ASize, size_t ACount, void*) {
  return ASize * ACount;
}

// For FTP, libcurl hands every server reply line to the header function.
size_t CollectResponse(char* ABuffer, size_t ASize, size_t ACount, void* AUser) {
  auto* data = static_cast<TCallbackData*>(AUser);
  // Drops the oldest reply once MaxKeptResponses are held, so the latest replies stay for
  // ParseSizeReply's backward search.
  if (data->Responses->size() >= MaxKeptResponses) data->Responses->removeFirst();
  data->Responses->append(QString::fromUtf8(ABuffer, qsizetype(ASize * ACount)).trimmed());
  return ASize * ACount;
}

int CheckCancel(void* AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* data = static_cast<TCallbackData*>(AUser);
  // A nonzero return makes libcurl abort the transfer; without a flag set, this callback never
  // cancels.
  return data->Cancel && data->Cancel->load() ? 1 : 0;
}

}  // namespace

struct TFtpClient::TCurl {
  TCurlHandle Handle;
};

TFtpClient::TFtpClient() : fCurl(std::make_unique<TCurl>()) {}

TFtpClient::~TFtpClient() = default;

void TFtpClient::SetProxy(const QString& AHost, uint16_t APort, const QString& AUser,
                          const QString& APassword) {
  fProxyHost = AHost;
  fProxyPort = APort;
  fProxyUser = AUser;
  fProxyPassword = APassword;
}

bool TFtpClient::SafeCommandArgument(const QString& AName) {
  // A line break would end the command and start another one.
  return !AName.isEmpty() && !AName.contains(QLatin1Char('\r')) &&
         !AName.contains(QLatin1Char('\n'));
}

QByteArray TFtpClient::Url(const QString& ARemoteName) const {
  QByteArray url = "ftp://" + QUrl::toAce(fHost);
  if (url.size() == 6) url += fHost.toUtf8();  // an address toAce leaves alone
  url += ':' + QByteArray::number(fPort) + '/';
  for (const QString& part : fFolder) url += QUrl::toPercentEncoding(part) + '/';
  if (!ARemoteName.isEmpty()) url += QUrl::toPercentEncoding(ARemoteName);
  return url;
}

bool TFtpClient::Perform(const QByteArray& AUrl, const QStringList& APostQuote, bool AUpload,
                         const QString& ALocalFile) {
  CURL* curl = fCurl->Handle.get();
  fLastError.clear();
  if (!curl) {
    fLastError = QStringLiteral("libcurl could not start");
    return false;
  }
  // Options are set afresh for every operation; the open connection stays.
  curl_easy_reset(curl);
  const QByteArray user = fUser.toUtf8(), password = fPassword.toUtf8();
  const QByteArray proxy = fProxyHost.toUtf8() + ':' + QByteArray::number(fProxyPort);
  const QByteArray proxyUser = fProxyUser.toUtf8(), proxyPassword = fProxyPassword.toUtf8();
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, AUrl.constData());
  curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
  // CURLUSESSL_TRY asks for TLS and goes on in plain text when the server declines it.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  if (fPassive) {
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
  } else {
    // "-" lets libcurl choose the local address that active mode's PORT command announces.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
  }
  if (fProxyHost.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // not the *_proxy variables either
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    // The FTP connection is tunnelled through the HTTP proxy with CONNECT.
    curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
  }
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(OperationTimeout));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, LowSpeedLimit);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, LowSpeedTime);
  // The reply timeout is given in whole seconds, so 15000 ms becomes 15.
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(ConnectTimeout / 1000));

  fResponses.clear();
  QFile upload(ALocalFile);
  TCallbackData data{&upload, &fResponses, fCancel};
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectResponse);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &data);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody);
  // Progress callbacks are off by default; turning them on is what makes CheckCancel run.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &data);
  if (AUpload) {
    if (!upload.open(QIODevice::ReadOnly)) {
      fLastError = ALocalFile + QStringLiteral(": ") + upload.errorString();
      return false;
    }
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &data);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.size()));
  } else {
    // Without an upload, the transfer only reaches the URL's folder and runs the post-quote
    // commands; no file or listing is fetched.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  }
  std::vector<QByteArray> commands;
  curl_slist* postQuote = nullptr;
  for (const QString& command : APostQuote) {
    commands.push_back(command.toUtf8());
    postQuote = curl_slist_append(postQuote, commands.back().constData());
  }
  if (postQuote) curl_easy_setopt(curl, CURLOPT_POSTQUOTE, postQuote);
  const CURLcode code = curl_easy_perform(curl);
  // The option is cleared before the list is freed, so the handle keeps no pointer to freed
  // memory.
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(postQuote);
  if (code != CURLE_OK) fLastError = QString::fromUtf8(curl_easy_strerror(code));
  return code == CURLE_OK;
}

bool TFtpClient::Connect() {
  fFolder.clear();
  // Connect is one transfer to the root folder URL, which logs in; the connection then stays in
  // the handle for later operations.
  fConnected = Perform(Url(), {});
  return fConnected;
}

bool TFtpClient::ChangeDir(const QString& AFolder) {
  QStringList parts = QString(AFolder)
                          .replace(QLatin1Char('\\'), QLatin1Char('/'))
                          .split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QStringList previous = fFolder;
  fFolder += parts;
  // The new folder is checked by a transfer to its URL. On failure fFolder is restored, so later
  // names stay relative to the old folder.
  if (Perform(Url(), {})) return true;
  fFolder = previous;
  return false;
}

bool TFtpClient::Put(const QString& ALocalFile, const QString& ARemoteName) {
  if (!SafeCommandArgument(ARemoteName)) return false;
  return Perform(Url(ARemoteName), {}, true, ALocalFile);
}

int64_t TFtpClient::Size(const QString& ARemoteName) {
  if (!SafeCommandArgument(ARemoteName)) return -1;
  // Binary type first: some servers answer SIZE only for binary transfers.
  // "*" lets the command fail without failing the operation.
  if (!Perform(Url(), {QStringLiteral("*TYPE I"), QStringLiteral("*SIZE ") + ARemoteName}))
    return -1;
  // Reads only this operation's replies, because Perform clears fResponses before each transfer.
  return ParseSizeReply(fResponses);
}

int64_t TFtpClient::ParseSizeReply(const QStringList& AResponses) {
  for (qsizetype i = AResponses.size() - 1; i >= 0; --i) {
    const QString& line = AResponses.at(i);
    // The last "213 " line decides even when its number does not parse; "213 4096" gives 4096.
    if (!line.startsWith(QLatin1String("213 "))) continue;
    bool ok = false;
    const int64_t size = line.mid(4).trimmed().toLongLong(&ok);
    return ok && size >= 0 ? size : -1;
  }
  return -1;
}

bool TFtpClient::Delete(const QString& ARemoteName) {
  if (!SafeCommandArgument(ARemoteName)) return false;
  // The command runs after the folder URL is reached, so the name is relative to fFolder.
  return Perform(Url(), {QStringLiteral("DELE ") + ARemoteName});
}

bool TFtpClient::Rename(const QString& AOldName, const QString& ANewName) {
  if (!SafeCommandArgument(AOldName) || !SafeCommandArgument(ANewName)) return false;
  return Perform(Url(), {QStringLiteral("RNFR ") + AOldName, QStringLiteral("RNTO ") + ANewName});
}

void TFtpClient::Disconnect() {
  // A new handle closes the old one's connection (QUIT is sent).
  fCurl = std::make_unique<TCurl>();
  fConnected = false;
  fFolder.clear();
}

}  // namespace pixmora::platform
