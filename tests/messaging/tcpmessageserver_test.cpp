// The TCP message server with real connections, and its load test: many
// clients at once, valid, invalid, empty and oversize lines, on 127.0.0.1 only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "../support/testapplication.h"
#include "config/configbase.h"
#include "config/configmessaging.h"
#include "messaging/messagecenter.h"
#include "messaging/tcplinereader.h"

namespace {

// Same as RunEventsUntil, with a default limit of 30 s.
bool RunUntil(const std::function<bool()>& APredicate, int ATimeout = 30000) {
  return RunEventsUntil(APredicate, ATimeout);
}

// Reads the resident size in kB from /proc/self/status: "VmRSS:  123456 kB" gives 123456. It
// returns 0 when the file or line is missing.
qint64 ResidentKilobytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
  return 0;
}

class TcpMessageServer : public ::testing::Test {
 protected:
  // As in the message-center fixture, the comma expression creates the application before the
  // other members. Listening on port 0 lets the system choose the port, and Port() reads it back.
  // The code buffer takes 256 codes and refuses the rest.
  TcpMessageServer() : fApplication((EnsureApplication(), 0)), fCenter(fConfig) {
    fConfig.Session()->Path.UserSpecific.Log = fTemp.path();
    TConfigMessaging& settings = *fConfig.Messaging();
    settings.SetEnabled(true);
    settings.SetTCPEnabled(true);
    settings.SetTCPMessageEnabled(true);
    settings.SetTCPControlMessageEnabled(true);
    fCenter.Hooks.CodeBuffer_Add = [this](uint32_t) {
      if (fCodes >= 256) return false;
      ++fCodes;
      return true;
    };
    fCenter.SetHandling(true);
    QString error;
    EXPECT_TRUE(fCenter.TcpServer().Listen({QHostAddress(QHostAddress::LocalHost)}, 0, error))
        << error.toStdString();
  }
  quint16 Port() { return fCenter.TcpServer().Port(); }

  int fApplication;
  QTemporaryDir fTemp;
  TConfigBase fConfig;
  TMessageCenter fCenter;
  int fCodes = 0;
};

// A client on a thread of its own: sends AData, then reads AReplies replies
// and waits a little for any reply too many.
struct TClientResult {
  QByteArray Replies;
  bool Connected = false;
  // Set when any byte arrives within 100 ms after the expected replies have been read.
  bool ExtraBytes = false;
};

// Runs on a thread of its own with blocking waits, so the main thread can turn the event loop that
// serves the server. Data goes out in 1 MiB pieces, and each piece must be flushed within 30 s or
// the partial result is returned. Reading stops at 2 * AReplies bytes or after 30 s without data.
TClientResult RunClient(quint16 APort, const QByteArray& AData, int AReplies) {
  TClientResult result;
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, APort);
  if (!(result.Connected = socket.waitForConnected(10000))) return result;
  for (qsizetype at = 0; at < AData.size(); at += 1 << 20) {
    socket.write(AData.mid(at, 1 << 20));
    while (socket.bytesToWrite() > 0)
      if (!socket.waitForBytesWritten(30000)) return result;
  }
  while (result.Replies.size() < 2 * AReplies && socket.waitForReadyRead(30000))
    result.Replies += socket.readAll();
  result.ExtraBytes = socket.waitForReadyRead(100) && socket.bytesAvailable() > 0;
  return result;
}

TEST_F(TcpMessageServer, AnswersEachLineAfterHandlingIt) {
  TClientResult result;
  std::thread client([&] {
    // Hello is accepted, the empty line gets no reply, nonsense is refused, code 12 is accepted
    // and the empty message is refused: four replies, 1 0 1 0.
    result = RunClient(Port(), "#LCDM#Hello\r\n\r\nnonsense\r\n#LCDCM#12\r\n#LCDM#\r\n", 4);
  });
  // The main thread turns the event loop until all 8 bytes have arrived. Only then is the client
  // joined, after its short wait for extra bytes.
  ASSERT_TRUE(RunUntil([&] { return result.Connected && result.Replies.size() >= 8; }));
  client.join();
  EXPECT_EQ(result.Replies, QByteArray("1\0"
                                       "0\0"
                                       "1\0"
                                       "0\0",
                                       8));
  EXPECT_FALSE(result.ExtraBytes);
  EXPECT_EQ(fCenter.Queue().Entries(), QStringList{"Hello"});
  EXPECT_EQ(fCodes, 1);
}

// Opens AHow many connections that send nothing, each one accepted before the next.
void HoldIdleConnections(std::vector<std::unique_ptr<QTcpSocket>>& AHeld, quint16 APort,
                         int AHowMany) {
  // Each socket reaches the connected state before the next one starts, so the server accepts them
  // in this order.
  for (int i = 0; i < AHowMany; ++i) {
    AHeld.push_back(std::make_unique<QTcpSocket>());
    QTcpSocket& socket = *AHeld.back();
    socket.connectToHost(QHostAddress::LocalHost, APort);
    // The server accepts while the event loop turns.
    ASSERT_TRUE(RunUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) << i;
  }
}

// waitForReadyRead(1) lets the socket notice a close by the peer. The result is true once the
// socket is unconnected, within 30 s.
bool ClosedByServer(QTcpSocket& ASocket) {
  return RunUntil([&] {
    ASocket.waitForReadyRead(1);
    return ASocket.state() == QAbstractSocket::UnconnectedState;
  });
}

TEST_F(TcpMessageServer, ANewClientTakesTheSlotOfTheLongestIdleOne) {
  std::vector<std::unique_ptr<QTcpSocket>> held;
  HoldIdleConnections(held, Port(), TTcpMessageServer::MaxConnections);
  ASSERT_TRUE(RunUntil(
      [&] { return fCenter.TcpServer().ConnectionCount() == TTcpMessageServer::MaxConnections; }));
  // The second one has sent a line: the first is idle longest.
  held[1]->write("#LCDM#still here\r\n");
  // Waiting for held[1]'s reply makes sure the server handled its line before the newcomer
  // connects.
  ASSERT_TRUE(RunUntil([&] { return held[1]->waitForReadyRead(1) || held[1]->bytesAvailable(); }));
  TClientResult result;
  std::thread client([&] { result = RunClient(Port(), "#LCDM#newcomer\r\n", 1); });
  ASSERT_TRUE(RunUntil([&] { return result.Replies.size() >= 2; }));
  client.join();
  EXPECT_EQ(result.Replies, QByteArray("1\0", 2));
  // The newcomer took the slot of held[0], the longest idle connection, while held[1] stays open.
  EXPECT_TRUE(ClosedByServer(*held[0]));
  EXPECT_EQ(held[1]->state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(fCenter.Queue().Entries(), (QStringList{"still here", "newcomer"}));
  // Destroying the sockets closes them, so the server's count has to drop to 0.
  held.clear();
  ASSERT_TRUE(RunUntil([&] { return fCenter.TcpServer().ConnectionCount() == 0; }));

  // Switched off after listening began: a new connection is closed at once.
  fConfig.Messaging()->SetTCPMessageEnabled(false);
  fConfig.Messaging()->SetTCPControlMessageEnabled(false);
  // The listening socket stays open, so the connect itself succeeds; the server then closes the
  // new connection.
  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, Port());
  ASSERT_TRUE(late.waitForConnected(5000));
  EXPECT_TRUE(ClosedByServer(late));
}

TEST_F(TcpMessageServer, AClientWithoutACompleteLineIsClosedAfterTheIdleTimeout) {
  // The timeout is set to 1 s before Listen is called once more.
  fCenter.TcpServer().SetIdleTimeout(1000);
  QString error;
  ASSERT_TRUE(fCenter.TcpServer().Listen({QHostAddress(QHostAddress::LocalHost)}, 0, error));
  QTcpSocket talking;
  QTcpSocket silent;
  for (QTcpSocket* socket : {&talking, &silent})
    socket->connectToHost(QHostAddress::LocalHost, Port());
  ASSERT_TRUE(RunUntil([&] { return fCenter.TcpServer().ConnectionCount() == 2; }));
  silent.write("#LCDM#never ended");  // a line without its end does not count
  QElapsedTimer clock;
  clock.start();
  // Lines every 200 ms keep a connection open past the timeout.
  int answers = 0;
  // A control line goes out about every 200 ms for 2.5 s, and each reply is read before the pause.
  // By the end, the silent socket has been idle well past 1 s.
  while (clock.elapsed() < 2500) {
    talking.write("#LCDCM#1\r\n");
    ASSERT_TRUE(RunUntil([&] {
      talking.waitForReadyRead(1);
      return talking.bytesAvailable() >= 2;
    }));
    talking.read(2);
    ++answers;
    // The predicate never holds, so this simply turns the event loop for 200 ms.
    RunUntil([&] { return false; }, 200);
  }
  EXPECT_EQ(silent.state(), QAbstractSocket::UnconnectedState);
  EXPECT_TRUE(ClosedByServer(silent));
  EXPECT_EQ(talking.state(), QAbstractSocket::ConnectedState);
  EXPECT_GT(answers, 5);
  // Once the loop ends, the talking socket sends nothing more, and it too must be closed within 30
  // s.
  EXPECT_TRUE(ClosedByServer(talking));  // idle itself now
}

TEST_F(TcpMessageServer, AClientThatHalfClosesGetsEveryAnswer) {
  // A plain POSIX socket lets the client shut down its sending side right after writing.
  // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
  const int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(descriptor, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::atomic<bool> connected{false};
  QByteArray replies;
  std::thread client([&] {
    if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    connected = true;
    const QByteArray lines = "#LCDM#one\r\n#LCDM#two\r\nnonsense\r\n#LCDM#three\r\n";
    (void)::send(descriptor, lines.constData(), size_t(lines.size()), MSG_NOSIGNAL);
    ::shutdown(descriptor, SHUT_WR);  // done sending at once
    char buffer[64];
    ssize_t got = 0;
    while ((got = ::recv(descriptor, buffer, sizeof buffer, 0)) > 0) replies.append(buffer, got);
  });
  // Three queued messages and no open connections show that the server answered all four lines and
  // then closed the connection.
  ASSERT_TRUE(RunUntil([&] { return connected && fCenter.Queue().Count() == 3; }));
  ASSERT_TRUE(RunUntil([&] { return fCenter.TcpServer().ConnectionCount() == 0; }));
  client.join();
  ::close(descriptor);
  EXPECT_EQ(replies, QByteArray("1\0"
                                "1\0"
                                "0\0"
                                "1\0",
                                8));
}

// 100 clients at once, 1,000 lines each: messages, control codes, nonsense,
// empty lines and lines over the limit, while 128 connections that send
// nothing were opened first and take every slot. Every non-empty line gets
// exactly one reply, the queue holds exactly the accepted messages, memory
// stays bounded.
TEST_F(TcpMessageServer, LoadOfManyClients) {
  // Per client, j % 10 picks the line: 0–3 messages, 4 nonsense, 5 empty, 6 an oversize line once
  // every 100 lines and otherwise the non-numeric "#LCDCM#x1", 7 code 7, 8 an empty message, 9
  // Windows-1252 text. Every non-empty line expects a reply, so each client expects 1000 - 100 =
  // 900.
  constexpr int Clients = 100;
  constexpr int LinesPerClient = 1000;
  const QByteArray oversize(TTcpLineReader::MaxLineLength + 10, 'o');
  QList<QByteArray> data;
  QList<int> expectedReplies;
  for (int c = 0; c < Clients; ++c) {
    QByteArray bytes;
    int replies = 0;
    for (int j = 0; j < LinesPerClient; ++j) {
      QByteArray line;
      switch (j % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
          line = "#LCDM#client " + QByteArray::number(c) + " line " + QByteArray::number(j);
          break;
        case 4:
          line = "nonsense";
          break;
        case 5:
          line = "";
          break;
        case 6:
          line = j % 100 == 6 ? oversize : QByteArray("#LCDCM#x1");
          break;
        case 7:
          line = "#LCDCM#7";
          break;
        case 8:
          line = "#LCDM#";
          break;
        default:
          line = QByteArray("#LCDM#\xe9t\xe9 ") + QByteArray::number(j);
          break;
      }
      bytes += line + "\r\n";
      if (!line.isEmpty()) ++replies;
    }
    data << bytes;
    expectedReplies << replies;
  }
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  // The idle connections fill every slot first, so the clients can get in only by taking slots
  // held by idle connections.
  HoldIdleConnections(idle, Port(), TTcpMessageServer::MaxConnections);
  // The baseline is taken after the idle sockets are open.
  const qint64 rssBefore = ResidentKilobytes();
  qint64 rssPeak = rssBefore;
  std::vector<TClientResult> results(Clients);
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  QElapsedTimer clock;
  clock.start();
  for (int c = 0; c < Clients; ++c)
    threads.emplace_back([&, c] {
      results[size_t(c)] = RunClient(Port(), data[c], expectedReplies[c]);
      ++done;
    });
  // The main thread serves all the connections through its event loop, sampling resident memory on
  // each poll, for up to 300 s.
  const bool finished = RunUntil(
      [&] {
        rssPeak = std::max(rssPeak, ResidentKilobytes());
        return done == Clients;
      },
      300000);
  const qint64 elapsed = clock.elapsed();
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(finished);

  int accepted = 0;
  int refused = 0;
  for (int c = 0; c < Clients; ++c) {
    const TClientResult& result = results[size_t(c)];
    ASSERT_TRUE(result.Connected) << c;
    EXPECT_EQ(result.Replies.size(), 2 * expectedReplies[c]) << c;
    EXPECT_FALSE(result.ExtraBytes) << c;
    // The replies are checked two bytes at a time. Anything other than "1\0" or "0\0" fails the
    // test.
    for (qsizetype at = 0; at + 1 < result.Replies.size(); at += 2) {
      const QByteArray reply = result.Replies.mid(at, 2);
      if (reply == QByteArray("1\0", 2))
        ++accepted;
      else if (reply == QByteArray("0\0", 2))
        ++refused;
      else
        ADD_FAILURE() << "bad reply at " << at;
    }
  }
  // The queue stops at its capacity of 255 and the code hook at 256, so every accepted reply must
  // match a queued message or a stored code: 511 in all.
  EXPECT_EQ(fCenter.Queue().Count(), TMessageQueue::Capacity);
  EXPECT_EQ(fCodes, 256);
  EXPECT_EQ(accepted, fCenter.Queue().Count() + fCodes);
  int lines = 0;
  for (int replies : expectedReplies) lines += replies;
  EXPECT_EQ(accepted + refused, lines);
  const qint64 growth = rssPeak - rssBefore;
  // The limit is 256 MiB, since the RSS figures are in KiB.
  EXPECT_LT(growth, 256 * 1024) << "resident memory grew by " << growth << " KiB";
  // The rate counts every line sent, empty ones included, and elapsed is at least 1 ms to avoid
  // dividing by zero.
  std::printf(
      "[ figures  ] %d clients x %d lines (%d answered) beside %d idle connections "
      "in %lld ms: %.0f lines/s; "
      "accepted %d, refused %d; queue %d; resident memory %lld KiB before, "
      "peak %lld KiB (+%lld KiB)\n",
      Clients, LinesPerClient, lines, TTcpMessageServer::MaxConnections, elapsed,
      double(Clients * LinesPerClient) * 1000.0 / double(std::max<qint64>(elapsed, 1)), accepted,
      refused, fCenter.Queue().Count(), rssBefore, rssPeak, growth);
}

}  // namespace
