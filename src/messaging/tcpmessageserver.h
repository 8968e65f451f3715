#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QThread;
class TTcpConnection;

// The TCP server of incoming messages. Every accepted connection is served on
// a thread of its own; each line read there is handed to the thread that owns
// the server (the main thread), handled there, and only then answered. Clients
// send lines ended by CR LF and get two bytes per non-empty line: "1" or "0"
// as one UTF-16 little-endian unit. A client that half-closes its side after
// its lines still gets every answer.
//
// Nobody is locked out: a connection that sends no complete line for the
// idle timeout is closed, and when every slot is taken a new client takes
// the slot of the connection idle longest.
class TTcpMessageServer : public QObject {
  Q_OBJECT
 public:
  enum TReply { rpNone, rpAccepted, rpRefused };
  // Runs on the server's thread for every line; empty lines never reach it.
  using TLineHandler = std::function<TReply(const QString& ALine)>;

  // Connections served at once. When all are taken, the connection that sent
  // its last line longest ago makes room for a new one.
  static constexpr int MaxConnections = 128;
  // Connections being closed to make room, beyond MaxConnections; a new
  // client past these waits until they have ended.
  static constexpr int MaxClosingConnections = 32;
  // The default of SetIdleTimeout, in milliseconds.
  static constexpr int DefaultIdleTimeout = 30000;
  // Replies a client has not read yet before we stop reading its lines.
  static constexpr qint64 MaxUnreadReplyBytes = 64 * 1024;

  explicit TTcpMessageServer(TLineHandler AHandler);
  ~TTcpMessageServer() override;

  // Listens on APort of every address; false (with the reasons) when none
  // could be opened. Addresses that fail are named in AErrorMessage.
  bool Listen(const QList<QHostAddress>& AAddresses, quint16 APort, QString& AErrorMessage);
  // Stops listening and ends every connection, waiting for their threads.
  void Close();
  bool IsListening() const { return !fListeners.empty(); }
  // The port listened on (the one the system chose when 0 was asked for).
  quint16 Port() const;
  int ConnectionCount() const { return int(fConnections.size()); }
  // Milliseconds a client may go without a complete line before it is
  // disconnected; counts for connections made after the call.
  void SetIdleTimeout(int AMilliseconds) { fIdleTimeout = AMilliseconds; }
  int IdleTimeout() const { return fIdleTimeout; }

  // Asked for each new connection; false closes it at once.
  std::function<bool()> AcceptCondition;

  // The byte pair answering a line.
  static QByteArray ReplyBytes(TReply AReply);

 private:
  friend class TTcpConnection;
  friend class TTcpListener;
  void Accept(qintptr ADescriptor);
  // Called from a connection thread: hands the line over and waits.
  TReply HandOver(const QByteArray& ALine);
  void Reap(QThread* AThread);
  // Asks the connection idle longest to end; false when none can be asked.
  bool MakeRoom();
  // Serves the accepted clients that wait for a thread, as far as the limits allow.
  void StartWaiting();

  TLineHandler fHandler;
  std::vector<std::unique_ptr<QTcpServer>> fListeners;
  QMap<QThread*, TTcpConnection*> fConnections;
  // Accepted clients waiting for the connections that make room to end.
  std::deque<int> fWaiting;
  std::atomic<bool> fClosing{false};
  int fIdleTimeout = DefaultIdleTimeout;
};
