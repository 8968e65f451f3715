// Local windows: finding windows by class and title, and messages over their sockets.
#include "platform/localwindows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "../support/testapplication.h"

namespace pixmora::platform {
namespace {

bool RunUntil(const std::function<bool()>& APredicate, int ATimeout = 10000) {
  return RunEventsUntil(APredicate, ATimeout);
}

class LocalWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(fRuntime.isValid());
    qputenv("XDG_RUNTIME_DIR", fRuntime.path().toLocal8Bit());
  }
  QTemporaryDir fRuntime;
};

TEST(WindowMessageWire, ParsesRequestsStrictly) {
  EnsureApplication();
  TWindowMessage copy;
  copy.Message = WM_COPYDATA;
  copy.LParam = 2;
  copy.Data = QByteArray("hello\0", 6);
  const QByteArray good = TWindowMessageWire::EncodeRequest(copy);
  ASSERT_EQ(good.size(), 34);
  QByteArray tooLong = good.left(24);
  tooLong += QByteArray("\x01\x00\x01\x00", 4);  // 65537 bytes of data announced
  QByteArray dataWithoutCopy = good;
  dataWithoutCopy[4] = 0x10;  // WM_CLOSE may carry no data
  const struct {
    QByteArray Bytes;
    TWindowMessageWire::TParseResult Expected;
  } cases[] = {
      {good, TWindowMessageWire::prComplete},
      {good.left(3), TWindowMessageWire::prNeedMore},
      {good.left(30), TWindowMessageWire::prNeedMore},
      {good + "x", TWindowMessageWire::prInvalid},
      {"PXWX", TWindowMessageWire::prInvalid},
      {"Q", TWindowMessageWire::prInvalid},
      {tooLong, TWindowMessageWire::prInvalid},
      {dataWithoutCopy, TWindowMessageWire::prInvalid},
  };
  for (const auto& c : cases) {
    TWindowMessage parsed;
    EXPECT_EQ(TWindowMessageWire::ParseRequest(c.Bytes, parsed), c.Expected)
        << c.Bytes.toHex().toStdString();
  }
  TWindowMessage parsed;
  ASSERT_EQ(TWindowMessageWire::ParseRequest(good, parsed), TWindowMessageWire::prComplete);
  EXPECT_EQ(parsed.Message, WM_COPYDATA);
  EXPECT_EQ(parsed.LParam, 2);
  EXPECT_EQ(parsed.Data, QByteArray("hello\0", 6));
  int64_t answer = 0;
  EXPECT_EQ(TWindowMessageWire::ParseAnswer(TWindowMessageWire::EncodeAnswer(-7), answer),
            TWindowMessageWire::prComplete);
  EXPECT_EQ(answer, -7);
}

TEST_F(LocalWindows, FindsWindowsByClassAndTitle) {
  auto answer = [](int64_t AValue) { return [AValue](const TWindowMessage&) { return AValue; }; };
  TLocalWindow player("Winamp v1.x", "Winamp", answer(1));
  TLocalWindow odd("a/b~c%", QString::fromUtf8("Grüße"), answer(2));
  QString error;
  ASSERT_TRUE(player.Create(error)) << error.toStdString();
  ASSERT_TRUE(odd.Create(error)) << error.toStdString();
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(LocalWindowFolder()).constData(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);

  EXPECT_EQ(FindLocalWindows("", "").size(), 2u);
  ASSERT_EQ(FindLocalWindows("Winamp v1.x", "").size(), 1u);
  const std::vector<TLocalWindowInfo> found = FindLocalWindows("", QString::fromUtf8("Grüße"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].ClassName, "a/b~c%");
  EXPECT_EQ(found[0].ProcessId, QCoreApplication::applicationPid());
  EXPECT_TRUE(FindLocalWindows("", "No such title").empty());

  // A name too long for a socket address is refused with a reason.
  TLocalWindow tooLong(QString(200, 'x'), "t", answer(3));
  EXPECT_FALSE(tooLong.Create(error));
  EXPECT_TRUE(error.contains("too long")) << error.toStdString();

  // A socket left by a process that is gone is removed by the next search.
  const QString stale = LocalWindowFolder() + "/Stale~Window~4194305";
  QFile(stale).open(QIODevice::WriteOnly);
  EXPECT_TRUE(FindLocalWindows("Stale", "").empty());
  EXPECT_FALSE(QFile::exists(stale));

  player.Destroy();
  EXPECT_EQ(FindLocalWindows("", "").size(), 1u);
}

TEST_F(LocalWindows, MessagesTravelOverTheSocketAndAnswerComesBack) {
  std::vector<TWindowMessage> received;
  TLocalWindow window("TTestWindow", "Test", [&](const TWindowMessage& AMessage) {
    received.push_back(AMessage);
    return int64_t(AMessage.WParam * 10);
  });
  QString error;
  ASSERT_TRUE(window.Create(error)) << error.toStdString();

  // From another thread the message goes through the socket.
  TSendMessageResult result = smrFailed;
  int64_t answer = 0;
  std::thread sender([&] {
    TWindowMessage message;
    message.Message = WM_USER;
    message.WParam = 5;
    message.LParam = -1;
    result = SendLocalWindowMessage("TTestWindow", "", message, answer, 5000);
  });
  ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
  sender.join();
  EXPECT_EQ(result, smrAnswered);
  EXPECT_EQ(answer, 50);
  EXPECT_EQ(received[0].LParam, -1);

  // On the window's own thread it is handled directly.
  TWindowMessage own;
  own.WParam = 3;
  EXPECT_EQ(SendLocalWindowMessage("", "Test", own, answer), smrAnswered);
  EXPECT_EQ(answer, 30);
  EXPECT_EQ(SendLocalWindowMessage("TOther", "", own, answer), smrNoWindow);

  // A request larger than allowed is not answered: the connection closes.
  bool closed = false;
  std::thread bad([&] {
    QLocalSocket socket;
    socket.connectToServer(window.SocketPath());
    if (!socket.waitForConnected(5000)) return;
    QByteArray header = TWindowMessageWire::EncodeRequest(TWindowMessage{WM_COPYDATA, 0, 2, {}});
    header.replace(24, 4, QByteArray("\x00\x00\x10\x00", 4));
    socket.write(header);
    socket.waitForBytesWritten(5000);
    closed = !socket.waitForReadyRead(5000) && socket.bytesAvailable() == 0;
  });
  bool badDone = false;
  std::thread watcher([&] {
    bad.join();
    badDone = true;
  });
  ASSERT_TRUE(RunUntil([&] { return badDone; }));
  watcher.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(LocalWindows, SilentConnectionsDoNotShutOutASender) {
  int handled = 0;
  TLocalWindow window("TBusyWindow", "Busy", [&](const TWindowMessage&) {
    ++handled;
    return int64_t(7);
  });
  QString error;
  ASSERT_TRUE(window.Create(error)) << error.toStdString();
  // Every slot taken by connections that never send their request.
  std::vector<std::unique_ptr<QLocalSocket>> silent;
  for (int i = 0; i < TLocalWindow::MaxPendingConnections + 4; ++i) {
    silent.push_back(std::make_unique<QLocalSocket>());
    silent.back()->connectToServer(window.SocketPath());
    ASSERT_TRUE(silent.back()->waitForConnected(5000));
    RunUntil([] { return false; }, 5);
  }
  TSendMessageResult result = smrFailed;
  int64_t answer = 0;
  bool done = false;
  std::thread sender([&] {
    TWindowMessage message;
    message.Message = WM_USER;
    result = SendLocalWindowMessage("TBusyWindow", "", message, answer, 3000);
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  sender.join();
  EXPECT_EQ(result, smrAnswered);
  EXPECT_EQ(answer, 7);
  // The oldest silent ones made room.
  EXPECT_TRUE(RunUntil([&] {
    silent.front()->waitForReadyRead(1);
    return silent.front()->state() == QLocalSocket::UnconnectedState;
  }));
}

}  // namespace
}  // namespace pixmora::platform
