#include "messaging/tcpmessageserver.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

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

// One client, served on its own thread.
class TTcpConnection : public QObject {
  Q_OBJECT
 public:
  TTcpConnection(qintptr ADescriptor, TTcpMessageServer& AServer)
      : fDescriptor(ADescriptor), fServer(AServer) {}

  void Start() {
    fSocket = new QTcpSocket(this);
    // Qt reads no further ahead than this; the rest waits in the system.
    fSocket->setReadBufferSize(TTcpLineReader::MaxLineLength);
    if (!fSocket->setSocketDescriptor(fDescriptor)) {
      ::close(int(fDescriptor));
      Q_EMIT Finished();
      return;
    }
    connect(fSocket, &QTcpSocket::readyRead, this, &TTcpConnection::ReadLines);
    connect(fSocket, &QTcpSocket::bytesWritten, this, &TTcpConnection::ReadLines);
    connect(fSocket, &QTcpSocket::disconnected, this, [this] {
      ReadLines();
      Q_EMIT Finished();
    });
    ReadLines();
  }
  void Abort() {
    if (fSocket) fSocket->abort();
    Q_EMIT Finished();
  }

 Q_SIGNALS:
  void Finished();

 private:
  void ReadLines() {
    if (fReading) return;
    fReading = true;
    std::vector<TTcpLineReader::TLine> lines;
    while (fSocket->bytesAvailable() > 0 &&
           fSocket->bytesToWrite() < TTcpMessageServer::MaxUnreadReplyBytes && !fServer.fClosing) {
      fReader.Feed(fSocket->read(TTcpLineReader::MaxLineLength), lines);
      for (const TTcpLineReader::TLine& line : lines) {
        TTcpMessageServer::TReply reply = TTcpMessageServer::rpRefused;
        if (line.Kind == TTcpLineReader::lkLine) {
          if (line.Bytes.isEmpty()) continue;
          reply = fServer.HandOver(line.Bytes);
        }
        if (reply != TTcpMessageServer::rpNone)
          fSocket->write(TTcpMessageServer::ReplyBytes(reply));
      }
      lines.clear();
    }
    fReading = false;
  }

  qintptr fDescriptor;
  TTcpMessageServer& fServer;
  QTcpSocket* fSocket = nullptr;
  TTcpLineReader fReader;
  bool fReading = false;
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
  if (fClosing || fConnections.size() >= MaxConnections ||
      (AcceptCondition && !AcceptCondition())) {
    ::close(int(ADescriptor));
    return;
  }
  auto* thread = new QThread;
  auto* connection = new TTcpConnection(ADescriptor, *this);
  connection->moveToThread(thread);
  connect(thread, &QThread::started, connection, &TTcpConnection::Start);
  // Direct: quit is safe from any thread, and the main thread may be waiting in Close.
  connect(connection, &TTcpConnection::Finished, thread, &QThread::quit, Qt::DirectConnection);
  connect(thread, &QThread::finished, this, [this, thread] { Reap(thread); });
  fConnections.insert(thread, connection);
  thread->start();
}

void TTcpMessageServer::Reap(QThread* AThread) {
  auto found = fConnections.find(AThread);
  if (found == fConnections.end()) return;
  AThread->wait();
  delete found.value();
  fConnections.erase(found);
  AThread->deleteLater();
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
  for (TTcpConnection* connection : std::as_const(fConnections))
    QMetaObject::invokeMethod(connection, &TTcpConnection::Abort, Qt::QueuedConnection);
  // A thread may be waiting for its line to be handled here: those hand-overs
  // are answered while we wait for it to end.
  while (!fConnections.isEmpty()) {
    QThread* thread = fConnections.firstKey();
    while (!thread->wait(10)) QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    Reap(thread);
  }
}

#include "tcpmessageserver.moc"
