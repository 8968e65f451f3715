#pragma once

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>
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
// as one UTF-16 little-endian unit.
class TTcpMessageServer : public QObject {
  Q_OBJECT
 public:
  enum TReply { rpNone, rpAccepted, rpRefused };
  // Runs on the server's thread for every line; empty lines never reach it.
  using TLineHandler = std::function<TReply(const QString& ALine)>;

  // Connections served at once; one more is closed at once, not queued.
  static constexpr int MaxConnections = 128;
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

  TLineHandler fHandler;
  std::vector<std::unique_ptr<QTcpServer>> fListeners;
  QMap<QThread*, TTcpConnection*> fConnections;
  std::atomic<bool> fClosing{false};
};
