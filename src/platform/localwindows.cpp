/*
 * Carries window messages between processes over Unix-domain sockets in a folder private to the
 * user. A TLocalWindow listens on a socket whose file name holds its class, title and process id;
 * each connection carries exactly one request, which is buffered and parsed by TWindowMessageWire,
 * passed to the handler, answered with one result and closed. Senders list the folder, remove
 * sockets of dead processes, take the matching window with the lowest process id, and either call
 * a window of their own thread directly or connect and block for the answer. A mutex-guarded table
 * maps socket paths to this process's windows so senders can recognise them.
 */
#include "platform/localwindows.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/runtimefolder.h"

namespace pixmora::platform {

namespace {

// Each request and answer begins with these four bytes; the parsers refuse a buffer as soon as its
// first bytes differ.
constexpr char RequestMagic[4] = {'P', 'X', 'W', 'M'};
constexpr char AnswerMagic[4] = {'P', 'X', 'W', 'R'};
// A socket address holds this many bytes of path (without the final zero).
constexpr qsizetype MaxSocketPathLength = sizeof(sockaddr_un::sun_path) - 1;
// Characters kept as they are in a socket name; the rest is percent-encoded.
const QByteArray NameSafeCharacters = QByteArrayLiteral("-._ ");

// The windows of this process, so a message to one of them is handled
// directly instead of waiting on our own event loop.
QHash<QString, TLocalWindow*>& OwnWindows() {
  // Keyed by full socket path; Create adds a window after it listens and Destroy removes it.
  static QHash<QString, TLocalWindow*> windows;
  return windows;
}
// Senders on other threads look into OwnWindows too.
QMutex& OwnWindowsLock() {
  static QMutex lock;
  return lock;
}

template <typename T>
void PutLittleEndian(QByteArray& ABytes, T AValue) {
  // Lowest byte first whatever the host order: a uint32_t 74 becomes 4A 00 00 00.
  for (size_t i = 0; i < sizeof(T); ++i) ABytes.append(char((uint64_t(AValue) >> (8 * i)) & 0xFF));
}

// The caller must have checked that sizeof(T) bytes exist at AOffset; negative int64_t values
// round-trip through uint64_t unchanged.
template <typename T>
T GetLittleEndian(const QByteArray& ABytes, qsizetype AOffset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    value |= uint64_t(uint8_t(ABytes.at(AOffset + qsizetype(i)))) << (8 * i);
  return T(value);
}

bool ProcessAlive(qint64 AProcessId) {
  if (AProcessId <= 0) return false;
  // Signal 0 only probes; EPERM means the process exists under another user, so only ESRCH counts
  // as gone.
  return ::kill(pid_t(AProcessId), 0) == 0 || errno != ESRCH;
}

// '~' is always escaped, so the '~' separators of a socket name never occur inside a field: "a~b"
// becomes "a%7Eb"; '/' is escaped too, so a title cannot name a path outside the folder.
QString Encode(const QString& AText) {
  return QString::fromLatin1(AText.toUtf8().toPercentEncoding(NameSafeCharacters, "~"));
}

}  // namespace

// --- Wire ----------------------------------------------------------------------

TWindowMessageWire::TParseResult TWindowMessageWire::ParseRequest(const QByteArray& ABytes,
                                                                  TWindowMessage& AMessage) {
  // Only the bytes that have arrived are compared, so a correct short prefix asks for more while a
  // wrong first byte is refused at once.
  const qsizetype magicLength = std::min<qsizetype>(ABytes.size(), 4);
  if (std::memcmp(ABytes.constData(), RequestMagic, size_t(magicLength)) != 0) return prInvalid;
  if (ABytes.size() < RequestHeaderSize) return prNeedMore;
  // The header is magic at 0, message at 4, wParam at 8, lParam at 16, length at 24, data from 28.
  const auto length = GetLittleEndian<uint32_t>(ABytes, 24);
  const auto message = GetLittleEndian<uint32_t>(ABytes, 4);
  // The announced length is judged before any waiting, so a peer cannot make us wait for more than
  // MaxDataSize; only WM_COPYDATA may carry data.
  if (length > MaxDataSize || (length > 0 && message != WM_COPYDATA)) return prInvalid;
  if (ABytes.size() < RequestHeaderSize + qsizetype(length)) return prNeedMore;
  // One request per connection: with 10 data bytes the buffer must be exactly 38 bytes, and
  // anything after it is invalid.
  if (ABytes.size() > RequestHeaderSize + qsizetype(length)) return prInvalid;
  AMessage.Message = message;
  AMessage.WParam = GetLittleEndian<int64_t>(ABytes, 8);
  AMessage.LParam = GetLittleEndian<int64_t>(ABytes, 16);
  AMessage.Data = ABytes.mid(RequestHeaderSize, length);
  return prComplete;
}

QByteArray TWindowMessageWire::EncodeRequest(const TWindowMessage& AMessage) {
  QByteArray bytes(RequestMagic, 4);
  PutLittleEndian<uint32_t>(bytes, AMessage.Message);
  PutLittleEndian<int64_t>(bytes, AMessage.WParam);
  PutLittleEndian<int64_t>(bytes, AMessage.LParam);
  PutLittleEndian<uint32_t>(bytes, uint32_t(AMessage.Data.size()));
  bytes.append(AMessage.Data);
  return bytes;
}

QByteArray TWindowMessageWire::EncodeAnswer(int64_t AResult) {
  QByteArray bytes(AnswerMagic, 4);
  PutLittleEndian<int64_t>(bytes, AResult);
  return bytes;
}

TWindowMessageWire::TParseResult TWindowMessageWire::ParseAnswer(const QByteArray& ABytes,
                                                                 int64_t& AResult) {
  const qsizetype magicLength = std::min<qsizetype>(ABytes.size(), 4);
  if (std::memcmp(ABytes.constData(), AnswerMagic, size_t(magicLength)) != 0) return prInvalid;
  if (ABytes.size() < AnswerSize) return prNeedMore;
  // Exactly 12 bytes: the magic, then the result at offset 4.
  if (ABytes.size() > AnswerSize) return prInvalid;
  AResult = GetLittleEndian<int64_t>(ABytes, 4);
  return prComplete;
}

// --- Names and folder ------------------------------------------------------------

QString LocalWindowFolder(QString* AErrorMessage) {
  const QString runtime = RuntimeFolder(AErrorMessage);
  if (runtime.isEmpty()) return QString();
  const QString pixmora = runtime + QStringLiteral("/pixmora");
  const QString folder = pixmora + QStringLiteral("/windows");
  // Both folders are the user's alone: nobody else may find or reach our windows.
  if (!MakePrivateFolder(pixmora, AErrorMessage) || !MakePrivateFolder(folder, AErrorMessage))
    return QString();
  return folder;
}

QString LocalWindowSocketName(const QString& AClassName, const QString& ATitle, qint64 AProcessId) {
  const QString name =
      Encode(AClassName) + u'~' + Encode(ATitle) + u'~' + QString::number(AProcessId);
  const QString folder = LocalWindowFolder();
  // The length is checked on the encoded file name bytes, the form a socket address holds; this
  // call also makes the folders when they are missing.
  if (folder.isEmpty() || QFile::encodeName(folder + u'/' + name).size() > MaxSocketPathLength)
    return QString();
  return name;
}

bool ParseLocalWindowSocketName(const QString& AName, TLocalWindowInfo& AInfo) {
  const QStringList parts = AName.split(u'~');
  // Since Encode always escapes '~', names of ours always split into exactly three fields.
  if (parts.size() != 3) return false;
  bool ok = false;
  AInfo.ProcessId = parts[2].toLongLong(&ok);
  if (!ok || AInfo.ProcessId <= 0) return false;
  AInfo.ClassName = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0].toLatin1()));
  AInfo.Title = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1].toLatin1()));
  return true;
}

// --- Window ----------------------------------------------------------------------

TLocalWindow::TLocalWindow(const QString& AClassName, const QString& ATitle, THandler AHandler)
    : fClassName(AClassName), fTitle(ATitle), fHandler(std::move(AHandler)) {}

TLocalWindow::~TLocalWindow() {
  Destroy();
}

bool TLocalWindow::Exists() const {
  return fServer && fServer->isListening();
}

bool TLocalWindow::Create(QString& AErrorMessage) {
  if (Exists()) return true;
  QString folderError;
  const QString folder = LocalWindowFolder(&folderError);
  if (folder.isEmpty()) {
    AErrorMessage = folderError;
    return false;
  }
  const QString name =
      LocalWindowSocketName(fClassName, fTitle, QCoreApplication::applicationPid());
  if (name.isEmpty()) {
    AErrorMessage = QStringLiteral("the window name \"%1\" / \"%2\" is too long for a socket")
                        .arg(fClassName, fTitle);
    return false;
  }
  fSocketPath = folder + u'/' + name;
  // A socket left by an earlier process with our id is stale.
  QLocalServer::removeServer(fSocketPath);
  fServer = new QLocalServer(this);
  // The socket file itself is limited to its owner as well.
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  fServer->setMaxPendingConnections(MaxPendingConnections);
  if (!fServer->listen(fSocketPath)) {
    AErrorMessage = fSocketPath + QStringLiteral(": ") + fServer->errorString();
    delete fServer;
    fServer = nullptr;
    return false;
  }
  connect(fServer, &QLocalServer::newConnection, this, &TLocalWindow::OnNewConnection);
  // Registered only once listening succeeded, so senders never find a window that cannot answer.
  const QMutexLocker locker(&OwnWindowsLock());
  OwnWindows().insert(fSocketPath, this);
  return true;
}

void TLocalWindow::Destroy() {
  if (!fServer) return;
  {
    // Unregistered first, so a sender on another thread no longer picks this window while it
    // closes.
    const QMutexLocker locker(&OwnWindowsLock());
    OwnWindows().remove(fSocketPath);
  }
  fServer->close();
  // Open connections are children of this object and are dropped unanswered.
  for (QLocalSocket* socket : findChildren<QLocalSocket*>()) socket->abort();
  fServer->deleteLater();
  fServer = nullptr;
  // The file is removed so finders do not meet a leftover socket.
  QFile::remove(fSocketPath);
}

void TLocalWindow::OnNewConnection() {
  while (fServer && fServer->hasPendingConnections()) {
    QLocalSocket* socket = fServer->nextPendingConnection();
    // As children, connections are found by the counting below and by Destroy.
    socket->setParent(this);
    // When every slot is taken, the connection waiting longest for its
    // request makes room: silent peers cannot shut out the others.
    QLocalSocket* oldest = nullptr;
    int waiting = 0;
    for (QLocalSocket* other : findChildren<QLocalSocket*>()) {
      if (other == socket || !other->property("answered").isNull() ||
          other->state() != QLocalSocket::ConnectedState)
        continue;
      ++waiting;
      // "since" comes from an increasing counter, so the lowest value marks the connection that
      // has waited longest.
      if (!oldest || other->property("since").toLongLong() < oldest->property("since").toLongLong())
        oldest = other;
    }
    // With 16 connections still waiting for their request, the newcomer makes the oldest of them
    // go, keeping at most 16 waiting.
    if (waiting >= MaxPendingConnections && oldest) {
      oldest->abort();
      oldest->deleteLater();
    }
    socket->setProperty("since", ++fConnectionCounter);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QPointer<QLocalSocket> guarded(socket);
    // After RequestTimeout ms a peer still without an answer is aborted; answered ones are left to
    // finish disconnecting.
    QTimer::singleShot(RequestTimeout, socket, [guarded] {
      if (guarded && guarded->property("answered").isNull()) guarded->abort();
    });
  }
}

// Called for each readyRead; a partial request is kept between calls in the socket's "buffer"
// property.
void TLocalWindow::OnReadyRead(QLocalSocket* ASocket) {
  if (!ASocket->property("answered").isNull()) {
    ASocket->readAll();  // nothing may follow the one request
    return;
  }
  QByteArray buffer = ASocket->property("buffer").toByteArray();
  // Reads at most one byte beyond the largest legal request, so an overlong stream shows as
  // invalid without being held whole: with 30 bytes buffered it reads up to 28 + 65536 - 30 + 1 =
  // 65535.
  buffer += ASocket->read(TWindowMessageWire::RequestHeaderSize + TWindowMessageWire::MaxDataSize -
                          buffer.size() + 1);
  TWindowMessage message;
  switch (TWindowMessageWire::ParseRequest(buffer, message)) {
    case TWindowMessageWire::prNeedMore:
      ASocket->setProperty("buffer", buffer);
      return;
    case TWindowMessageWire::prInvalid:
      ASocket->abort();
      return;
    case TWindowMessageWire::prComplete:
      break;
  }
  ASocket->setProperty("buffer", QVariant());
  // Marked before the handler runs, so the timeout and the eviction skip this socket and later
  // bytes are thrown away.
  ASocket->setProperty("answered", true);
  QPointer<QLocalSocket> guarded(ASocket);
  const int64_t result = fHandler(message);
  // The socket can be gone once the handler returns.
  if (!guarded) return;
  guarded->write(TWindowMessageWire::EncodeAnswer(result));
  guarded->flush();
  // One answer per connection, then the connection ends.
  guarded->disconnectFromServer();
}

// --- Finding and sending -------------------------------------------------------------

std::vector<TLocalWindowInfo> FindLocalWindows(const QString& AClassName, const QString& ATitle) {
  std::vector<TLocalWindowInfo> found;
  const QString path = LocalWindowFolder();
  if (path.isEmpty()) return found;
  const QDir folder(path);
  // QDir::System is needed for socket files to be listed at all.
  for (const QString& name : folder.entryList(QDir::System | QDir::Files, QDir::Name)) {
    TLocalWindowInfo info;
    if (!ParseLocalWindowSocketName(name, info)) continue;
    info.SocketPath = folder.filePath(name);
    // A socket whose process is gone is a leftover and is removed.
    if (!ProcessAlive(info.ProcessId)) {
      QFile::remove(info.SocketPath);
      continue;
    }
    if (!AClassName.isEmpty() && info.ClassName != AClassName) continue;
    if (!ATitle.isEmpty() && info.Title != ATitle) continue;
    found.push_back(info);
  }
  // Lower process ids rank first; equal ids keep the name order of the listing.
  std::stable_sort(found.begin(), found.end(),
                   [](const TLocalWindowInfo& A, const TLocalWindowInfo& B) {
                     return A.ProcessId < B.ProcessId;
                   });
  return found;
}

TSendMessageResult SendLocalWindowMessage(const QString& AClassName, const QString& ATitle,
                                          const TWindowMessage& AMessage, int64_t& AAnswer,
                                          int ATimeout) {
  AAnswer = 0;
  const std::vector<TLocalWindowInfo> windows = FindLocalWindows(AClassName, ATitle);
  if (windows.empty()) return smrNoWindow;
  const TLocalWindowInfo& target = windows.front();
  TLocalWindow* own = nullptr;
  {
    const QMutexLocker locker(&OwnWindowsLock());
    own = OwnWindows().value(target.SocketPath);
  }
  // A window of this thread is handled directly: waiting on our own socket
  // would wait for ourselves.
  if (own && own->thread() == QThread::currentThread()) {
    // Run on the calling thread itself, with no socket involved.
    AAnswer = own->Dispatch(AMessage);
    return smrAnswered;
  }
  // One clock spans connecting, writing and reading, so ATimeout bounds the whole send.
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  socket.connectToServer(target.SocketPath);
  if (!socket.waitForConnected(ATimeout)) {
    // Nobody listens there any more: the socket is a leftover.
    if (socket.error() == QLocalSocket::ConnectionRefusedError) QFile::remove(target.SocketPath);
    return smrFailed;
  }
  socket.write(TWindowMessageWire::EncodeRequest(AMessage));
  // At least 1 ms, so a spent budget never turns into 0 or a negative wait.
  if (!socket.waitForBytesWritten(int(std::max<qint64>(ATimeout - clock.elapsed(), 1))))
    return smrFailed;
  QByteArray answer;
  while (true) {
    // At most one byte beyond AnswerSize is read, so trailing bytes are caught as invalid.
    answer += socket.read(TWindowMessageWire::AnswerSize + 1 - answer.size());
    switch (TWindowMessageWire::ParseAnswer(answer, AAnswer)) {
      case TWindowMessageWire::prComplete:
        return smrAnswered;
      case TWindowMessageWire::prInvalid:
        return smrFailed;
      case TWindowMessageWire::prNeedMore:
        break;
    }
    const qint64 left = ATimeout - clock.elapsed();
    // Waits only when nothing is buffered yet; once the budget is spent the send fails.
    if (left <= 0 || (!socket.bytesAvailable() && !socket.waitForReadyRead(int(left))))
      return smrFailed;
  }
}

}  // namespace pixmora::platform
