#include "platform/internetreader.h"

#include <curl/curl.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <mutex>

#include "platform/curlsupport.h"

namespace pixmora::platform {

namespace {

// How often a waiting download looks at its cancel flag.
constexpr int CancelPollInterval = 50;

// The proxy the system names for each request (http_proxy, https_proxy …),
// for this one access manager only.
class TSystemProxyFactory final : public QNetworkProxyFactory {
 public:
  // Each query is answered by Qt's system lookup, so the scheme of each address picks its own
  // proxy.
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& AQuery) override {
    return systemProxyForQuery(AQuery);
  }
};

// A null Cancel pointer means the download cannot be cancelled.
bool Cancelled(const TDownloadRequest& ARequest) {
  return ARequest.Cancel && ARequest.Cancel->load();
}

TDownloadResult DownloadHttp(const TDownloadRequest& ARequest) {
  TDownloadResult result;
  QNetworkAccessManager manager;
  // The manager takes ownership of the factory.
  manager.setProxyFactory(new TSystemProxyFactory);
  QNetworkRequest request{QUrl(ARequest.Url)};
  request.setHeader(QNetworkRequest::UserAgentHeader, ARequest.Agent);
  // Neither read from nor saved to a cache, so every download reaches the network.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Declared after the manager, so the reply is destroyed before it.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));

  QEventLoop loop;
  bool tooLarge = false, timedOut = false;
  // Each block is checked against MaxBytes before it is kept: with MaxBytes 1000 and 900 bytes
  // held, a 200-byte block aborts the reply, and the 900 bytes are cleared at the end.
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    const QByteArray block = reply->readAll();
    if (result.Body.size() + block.size() > ARequest.MaxBytes) {
      tooLarge = true;
      reply->abort();
      return;
    }
    result.Body += block;
  });
  // An abort from any of the three lambdas also ends in finished, which quits the loop.
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (Cancelled(ARequest)) reply->abort();
  });
  // The loop only runs while the reply is still open; otherwise there is nothing left to wait for.
  if (!reply->isFinished()) {
    deadline.start(ARequest.TimeoutMs);
    poll.start(CancelPollInterval);
    loop.exec();
  }
  // Bytes that arrived without a readyRead of their own are collected here under the same limit.
  if (!tooLarge && !timedOut && reply->bytesAvailable() > 0) {
    const QByteArray block = reply->readAll();
    if (result.Body.size() + block.size() > ARequest.MaxBytes)
      tooLarge = true;
    else
      result.Body += block;
  }
  // 0 when no HTTP answer arrived, as after an abort or a network error.
  result.StatusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The first cause wins: size, then time, then cancel, then a network error; a reply error with a
  // nonzero status is an HTTP status such as 404 and leaves Completed true.
  if (tooLarge)
    result.Error = QStringLiteral("larger than %1 bytes").arg(ARequest.MaxBytes);
  else if (timedOut)
    result.Error = QStringLiteral("no answer within %1 ms").arg(ARequest.TimeoutMs);
  else if (Cancelled(ARequest))
    result.Error = QStringLiteral("cancelled");
  else if (reply->error() != QNetworkReply::NoError && result.StatusCode == 0)
    result.Error = reply->errorString();
  // An HTTP error status still completes the transfer; the caller judges it.
  result.Completed = result.Error.isEmpty();
  if (!result.Completed) result.Body.clear();
  return result;
}

// Shared by both curl callbacks through their user pointer; it points into DownloadFtp's request
// and result and lives on its stack for the whole transfer.
struct TCurlDownload {
  const TDownloadRequest* Request;
  QByteArray* Body;
  bool TooLarge = false;
};

// Returning anything but bytes makes libcurl stop with a write error; TooLarge tells the size
// limit apart from other write errors.
size_t WriteBody(char* AData, size_t ASize, size_t ACount, void* AUser) {
  auto* download = static_cast<TCurlDownload*>(AUser);
  const size_t bytes = ASize * ACount;
  if (download->Body->size() + int64_t(bytes) > download->Request->MaxBytes) {
    download->TooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  download->Body->append(AData, qsizetype(bytes));
  return bytes;
}

// A nonzero return aborts the transfer.
int CheckCancel(void* AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return Cancelled(*static_cast<TCurlDownload*>(AUser)->Request) ? 1 : 0;
}

TDownloadResult DownloadFtp(const TDownloadRequest& ARequest) {
  TDownloadResult result;
  TCurlHandle curl;
  if (!curl) {
    result.Error = QStringLiteral("libcurl could not start");
    return result;
  }
  TCurlDownload download{&ARequest, &result.Body};
  const QByteArray url = ARequest.Url.toUtf8();
  const QByteArray agent = ARequest.Agent.toUtf8();
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.constData());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &CheckCancel);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &download);
  // Without this libcurl never calls CheckCancel.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(ARequest.TimeoutMs));
  curl_easy_setopt(curl.get(), CURLOPT_FTP_USE_EPSV, 1L);
  // Encrypted when the server offers it, so a password in the address is not
  // sent in the clear where that can be avoided; plain servers still work.
  curl_easy_setopt(curl.get(), CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  const CURLcode code = curl_easy_perform(curl.get());
  if (download.TooLarge)
    result.Error = QStringLiteral("larger than %1 bytes").arg(ARequest.MaxBytes);
  else if (code != CURLE_OK)
    result.Error = QString::fromUtf8(curl_easy_strerror(code));
  // A body over the limit makes WriteBody fail, so the code is not CURLE_OK then either.
  result.Completed = code == CURLE_OK;
  if (!result.Completed) result.Body.clear();
  return result;
}

}  // namespace

bool IsFtpUrl(const QString& AUrl) {
  return AUrl.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
}

TDownloadResult Download(const TDownloadRequest& ARequest) {
  return IsFtpUrl(ARequest.Url) ? DownloadFtp(ARequest) : DownloadHttp(ARequest);
}

}  // namespace pixmora::platform
