// The queue built-ins, sounds, window messages and packets as scripts use them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "../support/scriptfixture.h"
#include "config/configbase.h"
#include "config/configscripting.h"
#include "messaging/messagecenter.h"
#include "platform/localwindows.h"
#include "platform/soundplayer.h"

namespace {

// Event loops and timers want an application object; one per test program
// (a graphical one: other built-ins of this program draw text).
void EnsureApplication() {
  // One application object per process: an existing one is reused.
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // argc and argv are static because the application refers to them for its whole lifetime.
  static QGuiApplication application(argc, argv);
}

class MessageBuiltins : public ScriptFixture {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(fTemp.isValid());
    // Anything placed in the runtime directory stays inside this test's own folder.
    qputenv("XDG_RUNTIME_DIR", fTemp.path().toLocal8Bit());
    // Sounds are recorded instead of played, so tests compare the file names that were asked for.
    fEngine.SoundPlayer().OnPlay = [this](const QString& AFilename) { fPlayed << AFilename; };
  }
  // Entries join the queue in the given order.
  void Queue(const QStringList& AEntries) {
    for (const QString& entry : AEntries) fEngine.Messages().Queue().Add(entry);
  }

  QTemporaryDir fTemp;
  QStringList fPlayed;
};

TEST_F(MessageBuiltins, ReadGetAndCountFollowTheIndexRule) {
  Queue({"first", "second", "third"});
  // Read does not remove entries. No index reads the first; past the end reads the last; negative
  // or non-numeric reads the first. Count does not evaluate its arguments: the Get inside it
  // removes nothing, so Get(1) still takes "second", Get(7) then takes "third", and only "first"
  // is left.
  Check({{u"%Message.Count()", u"3"},
         {u"%Message.Read()", u"first"},
         {u"%Message.Read(99)", u"third"},
         {u"%Message.Read(-5)", u"first"},
         {u"%Message.Read(abc)", u"first"},
         {u"%Message.Read(1)", u"second"},
         {u"%Message.Count(ignored, %Message.Get())", u"3"},
         {u"%Message.Get(1)", u"second"},
         {u"%Message.Get(%Math.Add(0, 7))", u"third"},
         {u"%Message.Count()", u"1"},
         {u"%Message.Get()", u"first"},
         {u"[%Message.Read()][%Message.Get()]", u"[][]"}});
}

TEST_F(MessageBuiltins, ReadingAnEmptyQueueEndsTheAlertWithoutEvaluating) {
  TMessageCenter& messages = fEngine.Messages();
  fEngine.Config().Messaging()->SetAlertOnIncoming(true);
  fEngine.Config().Messaging()->SetEnabled(true);
  fEngine.Config().Messaging()->SetTCPMessageEnabled(true);
  messages.SetHandling(true);
  // The #LCDM# prefix marks a text that is accepted into the queue.
  ASSERT_EQ(messages.TcplcdServerAccept("#LCDM#one"), TTcpMessageServer::rpAccepted);
  EXPECT_EQ(Eval("%Message.Get()"), "one");
  // The alert keeps running after the last entry is taken; only a read of the empty queue ends it.
  EXPECT_TRUE(messages.AlertRunning());
  // The argument of a read from the empty queue is not evaluated: no error is found in it.
  fEngine.Interpreter().ScriptErrorList.clear();
  EXPECT_EQ(Eval("%Message.Read(%NoSuchFunction(1))", true), "");
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
  EXPECT_FALSE(messages.AlertRunning());
}

TEST_F(MessageBuiltins, PlaysSoundsUnlessMutedOrChecking) {
  const QString sound = fTemp.filePath("ding.wav");
  QFile(sound).open(QIODevice::WriteOnly);
  // The trailing slash is kept, and relative sound names are looked up from this folder. The
  // player receives the full path.
  fEngine.SetScreens(nullptr, fTemp.path() + "/");
  // The built-in adds no text of its own.
  EXPECT_EQ(Eval("a%Sound.Play(ding.wav)b"), "ab");
  EXPECT_EQ(fPlayed, QStringList{sound});
  fEngine.Config().Scripting()->SetMuteSound(true);
  Eval("%Sound.Play(ding.wav)");
  EXPECT_EQ(fPlayed.size(), 1);
  fEngine.Config().Scripting()->SetMuteSound(false);

  // A missing file is reported only while scripts are checked.
  fEngine.Interpreter().ScriptErrorList.clear();
  Eval("%Sound.Play(missing.wav)");
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
  Eval("%Sound.Play(missing.wav)", true);
  ASSERT_EQ(fEngine.Interpreter().ScriptErrorList.size(), 1);
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList[0].contains(
      "File not found (missing.wav -> missing.wav)"))
      << fEngine.Interpreter().ScriptErrorList[0].toStdString();
  // Neither missing-file call reached the player.
  EXPECT_EQ(fPlayed.size(), 1);
}

TEST_F(MessageBuiltins, SendMessageDeliversToAWindow) {
  std::vector<pixmora::platform::TWindowMessage> received;
  // The handler's return value, -42, becomes the result of %Message.Send.
  pixmora::platform::TLocalWindow window("TReceiver", "Receiver",
                                         [&](const pixmora::platform::TWindowMessage& AMessage) {
                                           received.push_back(AMessage);
                                           return int64_t(-42);
                                         });
  QString error;
  ASSERT_TRUE(window.Create(error)) << error.toStdString();
  // A class or title that matches no window gives -1. An empty class or title leaves matching to
  // the other one. With WM_COPYDATA the fourth argument goes to LParam, and the last argument is
  // sent as data with a terminating zero byte.
  Check({{u"%Message.Send(, No such title, 1024, 1, 2)", u"-1"},
         {u"%Message.Send(TReceiver, Receiver, WM_COPYDATA, 2, hello)", u"-42"},
         {u"%Message.Send(, Receiver, 1024, 5, 0)", u"-42"},
         {u"%Message.Send(TReceiver, , 12x, 4294967298, 7a)", u"-42"}});
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].Message, pixmora::platform::WM_COPYDATA);
  EXPECT_EQ(received[0].LParam, 2);
  EXPECT_EQ(received[0].Data, QByteArray("hello\0", 6));
  EXPECT_EQ(received[1].Message, 1024u);
  EXPECT_EQ(received[1].WParam, 5);
  EXPECT_EQ(received[1].LParam, 0);
  // Numbers that do not read keep their leading digits.
  EXPECT_EQ(received[2].Message, 12u);
  // The value beyond 32 bits arrives whole in WParam.
  EXPECT_EQ(received[2].WParam, 4294967298);
  EXPECT_EQ(received[2].LParam, 7);
}

TEST_F(MessageBuiltins, SendPacketOverTcpWaitsTheWholeTimeOut) {
  QTcpServer peer;
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
  QByteArray got;
  QObject::connect(&peer, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = peer.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [&got, socket] {
      got += socket->readAll();
      // The peer answers every read with "pong".
      socket->write("pong");
    });
  });
  const QString port = QString::number(peer.serverPort());
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(Eval("%Net.SendPacket(TCP, 127.0.0.1, " + port + ", 500, ping)"), "pong");
  // The call returns only after the whole 500 ms time-out, not at the first reply.
  EXPECT_GE(clock.elapsed(), 490);
  // CRLF is appended to the packet text.
  EXPECT_EQ(got, "ping\r\n");

  const struct {
    const char* Script;
    const char* Expected;
  } cases[] = {
      {"%Net.SendPacket(tcp, 127.0.0.1, PORT, 10, x)", "-1"},  // protocol names are exact
      {"%Net.SendPacket(HTTP, 127.0.0.1, PORT, 10, x)", "-1"},
      {"%Net.SendPacket(TCP, 127.0.0.1, 70000, 10, x)", "-1"},
      {"%Net.SendPacket(TCP, 127.0.0.1, 1, 200, x)", "-1"},  // nobody listens there
  };
  for (const auto& c : cases)
    EXPECT_EQ(Eval(QString(c.Script).replace("PORT", port)), c.Expected) << c.Script;
}

TEST_F(MessageBuiltins, SendPacketOverUdpTakesOneDatagram) {
  QUdpSocket peer;
  ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
  QObject::connect(&peer, &QUdpSocket::readyRead, [&] {
    const QNetworkDatagram datagram = peer.receiveDatagram();
    // The reply goes back to the sender's address and port.
    peer.writeDatagram(datagram.makeReply("echo " + datagram.data()));
  });
  const QString port = QString::number(peer.localPort());
  EXPECT_EQ(Eval("%Net.SendPacket(UDP, 127.0.0.1, " + port + ", 2000, hi)"), "echo hi");
  // Nothing comes back from a port nobody reads: empty after the time-out.
  QUdpSocket silent;
  ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
  // Silence gives empty text, not -1, so a time-out is told apart from a failure.
  EXPECT_EQ(
      Eval("%Net.SendPacket(UDP, 127.0.0.1, " + QString::number(silent.localPort()) + ", 100, hi)"),
      "");
  // A host name that cannot be resolved gives -1.
  EXPECT_EQ(Eval("%Net.SendPacket(UDP, no-such-host.invalid, 9, 100, hi)"), "-1");
}

}  // namespace
