// The real program, headless, driven by pixmoractl send and by a TCP client.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "../support/testapplication.h"

namespace {

// One pixmoractl run: its exit code (-1 until set) and its decoded output streams.
struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

class MessagingEndToEnd : public ::testing::Test {
 protected:
  // The runtime folder and the shared-data name are made per test process, so pixmoractl finds
  // only the instance started here.
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(fTemp.isValid());
    fEnvironment = QProcessEnvironment::systemEnvironment();
    // Lock, shared record and message windows of our own, apart from a running Pixmora.
    fEnvironment.insert("XDG_RUNTIME_DIR", fTemp.path());
    fEnvironment.insert(
        "PIXMORA_SHARED_CONFIG_DATA_NAME",
        "/PixmoraMessagingTest" + QString::number(QCoreApplication::applicationPid()));
    fEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    // A free port for the TCP server.
    QTcpServer probe;
    // Listening without a port makes the system pick a free one. The port is read and the probe is
    // closed, so the program under test can bind it.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    fPort = probe.serverPort();
    probe.close();
    QDir().mkpath(ConfigFolder());
    QFile settings(ConfigFolder() + "/config.messaging.xml");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The messaging settings turn on window messages, TCP messages and TCP control messages, all
    // on the probed port.
    settings.write(QString("<?xml version=\"1.0\"?>\n<Messaging>\n"
                           "  <Enabled>True</Enabled>\n"
                           "  <WindowMessageEnabled>True</WindowMessageEnabled>\n"
                           "  <TCPEnabled>True</TCPEnabled>\n"
                           "  <TCPPort>%1</TCPPort>\n"
                           "  <TCPMessageEnabled>True</TCPMessageEnabled>\n"
                           "  <TCPControlMessageEnabled>True</TCPControlMessageEnabled>\n"
                           "</Messaging>\n")
                       .arg(fPort)
                       .toUtf8());
  }
  // A pixmora left running by a failed assertion is killed, so it does not outlive the test.
  void TearDown() override {
    if (fPixmora.state() != QProcess::NotRunning) {
      fPixmora.kill();
      fPixmora.waitForFinished();
    }
  }
  QString UserFolder() const { return fTemp.path() + "/user"; }
  QString ConfigFolder() const { return UserFolder() + "/config"; }

  // Starts pixmora and waits until its message window answers.
  void Start() {
    fPixmora.setProcessEnvironment(fEnvironment);
    // The arguments run it headless, with the temporary config path, the recorder controller and
    // script 0 of the fixture script file.
    fPixmora.start(QStringLiteral(PIXMORA_APP_DIR "/pixmora"),
                   {"--headless", "configpath:" + UserFolder(), "controller:recorder",
                    "scriptfile:" + QStringLiteral(PIXMORA_FIXTURES) + "/collections/messages.sd",
                    "script:0"});
    ASSERT_TRUE(fPixmora.waitForStarted());
    bool running = false;
    // Polls up to 200 times. waitForFinished(50) serves as the pause and returns early if the
    // program has died.
    for (int attempt = 0; attempt < 200 && !running; ++attempt) {
      // "key 0" asks nothing of the screens and is always taken while the buffer has room.
      running = Ctl({"send", "key", "0"}).ExitCode == 0;
      if (!running) fPixmora.waitForFinished(50);
    }
    ASSERT_TRUE(running) << fPixmora.readAllStandardError().toStdString();
  }
  TRun Ctl(const QStringList& AArguments) {
    // pixmoractl gets the same environment, so it talks to the instance in this test's runtime
    // folder. It is given up to 20 s.
    QProcess ctl;
    ctl.setProcessEnvironment(fEnvironment);
    ctl.start(QStringLiteral(PIXMORA_APP_DIR "/pixmoractl"), AArguments);
    ctl.waitForFinished(20000);
    return {ctl.exitCode(), QString::fromUtf8(ctl.readAllStandardOutput()),
            QString::fromUtf8(ctl.readAllStandardError())};
  }
  // Everything the recorder controller was sent, as one text.
  QString Recorded() {
    QString all;
    // Gathers every recorder.jsonl below the user folder, subfolders included.
    QDirIterator it(UserFolder(), {"recorder.jsonl"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
    }
    return all;
  }
  bool WaitForRecorded(const QString& AText) {
    // Polls for about 5 s in all: 100 tries 50 ms apart.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (Recorded().contains(AText)) return true;
      QThread::msleep(50);
    }
    return false;
  }
  // Each reply is two bytes, so reading stops at 2 * AReplies bytes or after 5 s without data. A
  // failed connect returns a marker text that matches no expected reply.
  QByteArray SendTcp(const QByteArray& ALines, int AReplies) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, fPort);
    if (!socket.waitForConnected(5000)) return "no connection";
    socket.write(ALines);
    QByteArray replies;
    while (replies.size() < 2 * AReplies && socket.waitForReadyRead(5000))
      replies += socket.readAll();
    return replies;
  }
  void Quit() {
    // Pixmora must end normally with exit code 0 after a quit sent through pixmoractl.
    EXPECT_EQ(Ctl({"send", "quit"}).ExitCode, 0);
    ASSERT_TRUE(fPixmora.waitForFinished(20000));
    EXPECT_EQ(fPixmora.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(fPixmora.exitCode(), 0) << fPixmora.readAllStandardError().toStdString();
  }

  QTemporaryDir fTemp;
  QProcessEnvironment fEnvironment;
  QProcess fPixmora;
  quint16 fPort = 0;
};

TEST_F(MessagingEndToEnd, MessagesReachTheDisplayAndSurviveARestart) {
  Start();
  // Three lines give two replies: the message is accepted, the empty line gets no reply, and the
  // empty message is refused.
  EXPECT_EQ(SendTcp("#LCDM#Hello TCP\r\n\r\n#LCDM#\r\n", 2), QByteArray("1\0"
                                                                        "0\0",
                                                                        4));
  EXPECT_TRUE(WaitForRecorded("Last Hello TCP")) << Recorded().right(2000).toStdString();
  TRun run = Ctl({"send", "message", "From", "ctl"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_TRUE(WaitForRecorded("Last From ctl"));
  // "send tcp" prints the reply digit and exits with 0 when the line is accepted and 1 when it is
  // refused.
  run = Ctl({"send", "tcp", "127.0.0.1:" + QString::number(fPort), "#LCDM#third"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "1\n");
  run = Ctl({"send", "tcp", "127.0.0.1:" + QString::number(fPort), "nonsense"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "0\n");

  // Remote commands: screens, a refused one, a log entry.
  EXPECT_EQ(Ctl({"send", "next"}).ExitCode, 0);
  EXPECT_TRUE(WaitForRecorded("Second screen"));
  // An unknown screen and an unknown controller make pixmoractl exit with 1. A screen command
  // without a number exits with 2.
  run = Ctl({"send", "screen", "7"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("no such screen")) << run.Err.toStdString();
  EXPECT_EQ(Ctl({"send", "screen", "0"}).ExitCode, 0);
  EXPECT_EQ(Ctl({"send", "log", "error", "Disk", "full"}).ExitCode, 0);
  EXPECT_EQ(Ctl({"send", "controller", "no-such-controller"}).ExitCode, 1);
  EXPECT_EQ(Ctl({"send", "screen"}).ExitCode, 2);
  Quit();

  // The queue came back from messages.dat: one more makes four.
  Start();
  // Hello TCP, From ctl and third came back from the file, so "fourth" makes four. "nonsense" was
  // never queued.
  EXPECT_EQ(Ctl({"send", "message", "fourth"}).ExitCode, 0);
  EXPECT_TRUE(WaitForRecorded("Count 4")) << Recorded().right(2000).toStdString();
  Quit();
  // With pixmora gone, pixmoractl reports that it is not running and exits with 1.
  run = Ctl({"send", "next"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("not running")) << run.Err.toStdString();
}

}  // namespace
