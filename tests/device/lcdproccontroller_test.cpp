// The LCDproc bridge against a real LCDd with its text driver: the display's
// size comes from the server, rows reach its output, custom characters become
// bars and icons, and a server that goes away and comes back gets the
// picture again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <cstring>
#include <mutex>
#include <thread>

#include "controllerfixture.h"
#include "lcddserver.h"

namespace {

class TLcdprocController : public TControllerFixture {
 protected:
  void SetUp() override {
    TControllerFixture::SetUp();
    if (!TLcddServer::Available()) GTEST_SKIP() << "LCDd is not installed (scripts/setup)";
    Install(PIXMORA_APP_DIR "/controller/lcdproc/liblcdproc.so",
            "controller/lcdproc/liblcdproc.so");
  }

  void WriteSettings(quint16 APort) {
    QFile settings(AppFolder() + "/controller/lcdproc/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("port = %1\n").arg(APort).toUtf8());
  }

  static void SendRows(TOutputDevice& ADevice, const QStringList& ARows) {
    std::vector<TControllerInterfaceTextCharacter> text;
    for (const QString& row : ARows)
      for (QChar c : row)
        text.push_back({sizeof(TControllerInterfaceTextCharacter), c.unicode(), 0, 0});
    ADevice.SendText({sizeof(TControllerInterfaceText), text.data(), uint32_t(ARows[0].size()),
                      uint32_t(ARows.size()), 0, 0});
  }
};

// A cell of 5 x 8 with the given columns lit from the left.
std::vector<uint8_t> BarCell(int AColumns) {
  std::vector<uint8_t> pixel(5 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < AColumns; ++x) pixel[size_t(y * 5 + x)] = 1;
  return pixel;
}

}  // namespace

TEST_F(TLcdprocController, ShowsRowsBarsAndIconsOnTheServersDisplay) {
  TLcddServer server(fTemp.path(), "16x2");
  ASSERT_TRUE(server.Start());
  WriteSettings(server.Port());
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "lcdproc", nullptr, "liblcdproc.so"));
  EXPECT_EQ(device.TextModeResolution().Width, 16u) << "the size comes from the server";
  EXPECT_EQ(device.TextModeResolution().Height, 2u);
  device.Init();

  SendRows(device, {"Hello \"LCDd\"    ", "   \\ world      "});
  EXPECT_TRUE(server.WaitForFrame({"Hello \"LCDd\"    ", "   \\ world      "}, 5000))
      << server.LastFrame().join("\n").toStdString();

  // Row 2 is a label and a bar of 2 full cells and 3 more columns: one
  // LCDproc bar widget. Custom character 2 alone is a heart icon.
  const std::vector<uint8_t> full = BarCell(5), part = BarCell(3);
  const std::vector<uint8_t> heart = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                      0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, full.data()});
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 1, 5, 8, part.data()});
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 2, 5, 8, heart.data()});
  SendRows(device, {QString("I ") + QChar(2) + " LCDproc     ",
                    QString("CPU ") + QChar(0) + QChar(0) + QChar(1) + "         "});
  // The text driver draws the heart icon as "#" and a bar as one "-" per cell
  // begun (13 pixels: 3 cells); drivers of real displays draw them as they can.
  EXPECT_TRUE(server.WaitForFrame({"I # LCDproc     ", "CPU ---         "}, 5000))
      << server.LastFrame().join("\n").toStdString();
  device.Unload(true);
}

TEST_F(TLcdprocController, TheDisplayComesBackWithTheServer) {
  TLcddServer server(fTemp.path(), "20x4");
  ASSERT_TRUE(server.Start());
  WriteSettings(server.Port());
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "lcdproc", nullptr, "liblcdproc.so"));
  device.Init();
  const QStringList rows = {"first row           ", "second              ", "                    ",
                            "                last"};
  SendRows(device, rows);
  ASSERT_TRUE(server.WaitForFrame(rows, 5000)) << server.LastFrame().join("\n").toStdString();

  // Killed: one status-log line, and frames go on without waiting.
  server.Stop();
  QElapsedTimer frames;
  frames.start();
  for (int i = 0; i < 20; ++i) {
    device.ReadyToReceive();
    SendRows(device, rows);
  }
  EXPECT_LT(frames.elapsed(), 2000);
  EXPECT_EQ(LogLines().filter("trying again").size(), 1) << LogLines().join("\n").toStdString();

  // Started again on the same port: the controller finds it by itself.
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(server.WaitForFrame(rows, 10000, [&] { device.ReadyToReceive(); }))
      << server.LastFrame().join("\n").toStdString();
  EXPECT_EQ(LogLines().filter("connected to LCDd").size(), 2)
      << LogLines().join("\n").toStdString();
  device.Unload(true);
}

// A key the server reports reaches Pixmora's main window as the input-code
// message: WM_USER, command 3, code = device 1 and the key's place in "keys".
TEST_F(TLcdprocController, KeysArePostedToTheMainWindowAsInputCodes) {
  const QString runtime = fTemp.path() + "/run";
  ASSERT_TRUE(QDir().mkpath(runtime + "/pixmora/windows"));
  const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  // The main window of process 4711, the handle the fixture hands over.
  const std::string windowPath =
      (runtime + "/pixmora/windows/TPixmoraClass~Pixmora~4711").toStdString();
  int window = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, windowPath.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(window, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(window, 4), 0);

  TScriptedLcdprocServer server("key Enter\n");
  QFile settings(AppFolder() + "/controller/lcdproc/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QStringLiteral("port = %1\nkeys = Up, Enter\npriority = alert\n")
                     .arg(server.Port())
                     .toUtf8());
  settings.close();
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "lcdproc", nullptr, "liblcdproc.so"));
  device.Init();

  pollfd pending{window, POLLIN, 0};
  QElapsedTimer waited;
  waited.start();
  while (poll(&pending, 1, 20) == 0 && waited.elapsed() < 5000) device.ReadyToReceive();
  int posted = accept(window, nullptr, nullptr);
  ASSERT_GE(posted, 0) << server.Received();
  std::string request(28, '\0');
  ASSERT_EQ(recv(posted, request.data(), request.size(), MSG_WAITALL), 28);
  const std::string expected = std::string("PXWM") + std::string("\x00\x04\x00\x00", 4) +
                               std::string("\x03\0\0\0\0\0\0\0", 8) +
                               std::string("\x02\0\0\x10\0\0\0\0", 8) + std::string(4, '\0');
  EXPECT_EQ(request, expected);
  close(posted);
  close(window);
  device.Unload(true);
  if (previousRuntime.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", previousRuntime);

  const std::string received = server.Received();
  for (const char* command : {"client_add_key Up\n", "client_add_key Enter\n",
                              "screen_set pixmora -name Pixmora -priority alert -heartbeat off"})
    EXPECT_NE(received.find(command), std::string::npos) << received;
}
