#include "messaging/tcpmessageserver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QThread>
#include <algorithm>
#include <cerrno>

#include "files/textfile.h"
#include "messaging/tcplinereader.h"

// A listening socket that hands every new connection to the server.
class TTcpListener : public QTcpServer {
 public:
  explicit TTcpListener(TTcpMessageServer& AOwner) : fOwner(AOwner) {}

 protected:
  void incomingConnection(qintptr ADescriptor) override { fOwner.Accept(ADescriptor); }

 private:
  TTcpMessageServer& fOwner;
};

// One client, served on its own thread with the plain socket: Qt's socket
// closes both directions when the client ends its sending side, which would
// lose the answers to its last lines.
class TTcpConnection {
 public:
  TTcpConnection(int ADescriptor, TTcpMessageServer& AServer, int AIdleTimeout)
      : fDescriptor(ADescriptor), fServer(AServer), fIdleTimeout(AIdleTimeout) {
    fLastLine = Now();
  }
  ~TTcpConnection() { ::close(fDescriptor); }
  TTcpConnection(const TTcpConnection&) = delete;
  TTcpConnection& operator=(const TTcpConnection&) = delete;

  // From the server's thread: ends the connection soon, also while its thread
  // waits for the client.
  void Abort() {
    fAborted = true;
    ::shutdown(fDescriptor, SHUT_RDWR);
  }
  bool Aborted() const { return fAborted; }
  // When the client last sent a complete line (or connected).
  qint64 LastLine() const { return fLastLine; }

  void Run() {
    ::fcntl(fDescriptor, F_SETFL, ::fcntl(fDescriptor, F_GETFL) | O_NONBLOCK);
    QByteArray replies;
    QByteArray buffer(16 * 1024, Qt::Uninitialized);
    std::vector<TTcpLineReader::TLine> lines;
    bool receiving = true;
    while (!fAborted && !fServer.fClosing && (receiving || !replies.isEmpty())) {
      const qint64 left = fLastLine + fIdleTimeout - Now();
      if (left <= 0) break;  // idle too long
      // Replies the client does not read stop us reading its lines.
      const bool reading = receiving && replies.size() < TTcpMessageServer::MaxUnreadReplyBytes;
      pollfd wait{fDescriptor, short((reading ? POLLIN : 0) | (replies.isEmpty() ? 0 : POLLOUT)),
                  0};
      const int ready = ::poll(&wait, 1, int(std::min<qint64>(left, 60000)));
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
      if (wait.revents & (POLLERR | POLLNVAL)) break;
      if (!replies.isEmpty() && (wait.revents & (POLLOUT | POLLHUP))) {
        const ssize_t sent =
            ::send(fDescriptor, replies.constData(), size_t(replies.size()), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EINTR) break;
        if (sent > 0) replies.remove(0, sent);
      }
      if (!reading || !(wait.revents & (POLLIN | POLLHUP))) continue;
      const ssize_t received = ::recv(fDescriptor, buffer.data(), size_t(buffer.size()), 0);
      if (received == 0) {
        receiving = false;  // the client is done sending: its answers still go out
        continue;
      }
      if (received < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        break;
      }
      fReader.Feed(QByteArrayView(buffer.constData(), received), lines);
      for (const TTcpLineReader::TLine& line : lines) {
        fLastLine = Now();
        TTcpMessageServer::TReply reply = TTcpMessageServer::rpRefused;
        if (line.Kind == TTcpLineReader::lkLine) {
          if (line.Bytes.isEmpty()) continue;
          reply = fServer.HandOver(line.Bytes);
        }
        if (reply != TTcpMessageServer::rpNone) replies += TTcpMessageServer::ReplyBytes(reply);
      }
      lines.clear();
    }
    ::shutdown(fDescriptor, SHUT_RDWR);
  }

 private:
  static qint64 Now() {
    static const QElapsedTimer clock = [] {
      QElapsedTimer started;
      started.start();
      return started;
    }();
    return clock.elapsed();
  }

  int fDescriptor;
  TTcpMessageServer& fServer;
  qint64 fIdleTimeout;
  std::atomic<qint64> fLastLine{0};
  std::atomic<bool> fAborted{false};
  TTcpLineReader fReader;
};

TTcpMessageServer::TTcpMessageServer(TLineHandler AHandler) : fHandler(std::move(AHandler)) {}

TTcpMessageServer::~TTcpMessageServer() {
  Close();
}

QByteArray TTcpMessageServer::ReplyBytes(TReply AReply) {
  return AReply == rpAccepted ? QByteArray("1\0", 2) : QByteArray("0\0", 2);
}

bool TTcpMessageServer::Listen(const QList<QHostAddress>& AAddresses, quint16 APort,
                               QString& AErrorMessage) {
  Close();
  fClosing = false;
  AErrorMessage.clear();
  for (const QHostAddress& address : AAddresses) {
    auto listener = std::make_unique<TTcpListener>(*this);
    // With port 0, every further address takes the port the first one got.
    const quint16 port = fListeners.empty() ? APort : Port();
    if (!listener->listen(address, port)) {
      if (!AErrorMessage.isEmpty()) AErrorMessage += QStringLiteral("; ");
      AErrorMessage += address.toString() + u':' + QString::number(port) + QStringLiteral(": ") +
                       listener->errorString();
      continue;
    }
    fListeners.push_back(std::move(listener));
  }
  return !fListeners.empty();
}

quint16 TTcpMessageServer::Port() const {
  return fListeners.empty() ? 0 : fListeners.front()->serverPort();
}

void TTcpMessageServer::Accept(qintptr ADescriptor) {
  if (fClosing || (AcceptCondition && !AcceptCondition())) {
    ::close(int(ADescriptor));
    return;
  }
  fWaiting.push_back(int(ADescriptor));
  StartWaiting();
}

void TTcpMessageServer::StartWaiting() {
  while (!fWaiting.empty()) {
    int served = 0;
    for (const TTcpConnection* connection : std::as_const(fConnections))
      if (!connection->Aborted()) ++served;
    if (served >= MaxConnections) MakeRoom();
    // The threads of the connections that made room end in a moment; until
    // then new clients wait here (and further ones in the system's queue).
    if (fConnections.size() >= MaxConnections + MaxClosingConnections) break;
    const int descriptor = fWaiting.front();
    fWaiting.pop_front();
    auto* connection = new TTcpConnection(descriptor, *this, fIdleTimeout);
    QThread* thread = QThread::create([connection] { connection->Run(); });
    connect(thread, &QThread::finished, this, [this, thread] { Reap(thread); });
    fConnections.insert(thread, connection);
    thread->start();
  }
  for (const auto& listener : fListeners) {
    if (fWaiting.empty())
      listener->resumeAccepting();
    else
      listener->pauseAccepting();
  }
}

bool TTcpMessageServer::MakeRoom() {
  TTcpConnection* idlest = nullptr;
  for (TTcpConnection* connection : std::as_const(fConnections))
    if (!connection->Aborted() && (!idlest || connection->LastLine() < idlest->LastLine()))
      idlest = connection;
  if (!idlest) return false;
  idlest->Abort();
  return true;
}

void TTcpMessageServer::Reap(QThread* AThread) {
  auto found = fConnections.find(AThread);
  if (found == fConnections.end()) return;
  AThread->wait();
  delete found.value();
  fConnections.erase(found);
  AThread->deleteLater();
  if (!fWaiting.empty() && !fClosing) StartWaiting();
}

TTcpMessageServer::TReply TTcpMessageServer::HandOver(const QByteArray& ALine) {
  const QString text = TTextFile::Decode(ALine);
  TReply reply = rpRefused;
  QMetaObject::invokeMethod(
      this,
      [this, &text, &reply] {
        if (!fClosing) reply = fHandler(text);
      },
      Qt::BlockingQueuedConnection);
  return reply;
}

void TTcpMessageServer::Close() {
  fClosing = true;
  fListeners.clear();
  for (const int descriptor : fWaiting) ::close(descriptor);
  fWaiting.clear();
  for (TTcpConnection* connection : std::as_const(fConnections)) connection->Abort();
  // A thread may be waiting for its line to be handled here: those hand-overs
  // are answered while we wait for it to end.
  while (!fConnections.isEmpty()) {
    QThread* thread = fConnections.firstKey();
    while (!thread->wait(10)) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    Reap(thread);
  }
}
