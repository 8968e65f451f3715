#include "lcddserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const char LcddProgram[] = "/usr/sbin/LCDd";

// Listening on port 0 lets the system choose a free loopback port; the listener closes again when
// the function returns.
quint16 FreePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

}  // namespace

// The port is fixed here, so Start after Stop brings LCDd back on the same port.
TLcddServer::TLcddServer(const QString& AFolder, const QString& ASize, quint16 APort)
    : fFolder(AFolder), fSize(ASize), fPort(APort ? APort : FreePort()) {}

bool TLcddServer::Available() {
  return QFile::exists(LcddProgram);
}

bool TLcddServer::Start() {
  const QString configuration = fFolder + "/LCDd.conf";
  QFile file(configuration);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QStringLiteral("[server]\nDriverPath=/usr/lib/x86_64-linux-gnu/lcdproc/\n"
                            "Driver=text\nBind=127.0.0.1\nPort=%1\nReportToSyslog=no\n"
                            "ReportLevel=2\nForeground=yes\nServerScreen=no\nWaitTime=5\n"
                            "Hello=\"\"\nGoodBye=\"\"\nUser=%2\n[text]\nSize=%3\n")
                 .arg(fPort)
                 .arg(qEnvironmentVariable("USER", "root"))
                 .arg(fSize)
                 .toUtf8());
  file.close();
  // Output of an earlier run is dropped so LastFrame cannot return its frames.
  fOutput.clear();
  fProcess.setProcessChannelMode(QProcess::SeparateChannels);
  // stdbuf -oL line-buffers LCDd's output, so each printed frame reaches the pipe at once.
  fProcess.start("stdbuf", {"-oL", LcddProgram, "-c", configuration, "-f"});
  if (!fProcess.waitForStarted(5000)) return false;
  // Ready once it takes connections.
  QElapsedTimer waited;
  waited.start();
  // Tries a connection about every 250 ms (200 ms connect wait plus 50 ms sleep) for up to 5 s; on
  // false the process is left running.
  while (waited.elapsed() < 5000) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, fPort);
    if (probe.waitForConnected(200)) return true;
    QThread::msleep(50);
  }
  return false;
}

void TLcddServer::Stop() {
  if (fProcess.state() == QProcess::NotRunning) return;
  // Killing gives the server no chance to close its connections, so clients see it vanish; a
  // second Stop returns at once.
  fProcess.kill();
  fProcess.waitForFinished(5000);
}

QStringList TLcddServer::LastFrame() {
  fProcess.waitForReadyRead(20);
  fOutput += fProcess.readAllStandardOutput();
  // Keep the tail only: the text driver prints several frames a second.
  if (fOutput.size() > 1 << 20) fOutput = fOutput.right(1 << 16);
  const QStringList lines = QString::fromLatin1(fOutput).split('\n');
  int end = -1;
  // The bottom border is a line of '+' at both ends with a row line ('|') right above it; a top
  // border has no row above it, and a half-printed border lacks the closing '+'.
  for (int i = lines.size() - 1; i > 0; --i) {
    if (lines[i].startsWith('+') && lines[i].endsWith('+') && lines[i - 1].startsWith('|')) {
      end = i;
      break;
    }
  }
  // With no frame found, end stays -1 and the list comes back empty. Otherwise rows are read
  // upward until the top border, each without its outer '|', e.g. "|Hi  |" gives "Hi  ".
  QStringList rows;
  for (int i = end - 1; i >= 0 && lines[i].startsWith('|'); --i)
    rows.prepend(lines[i].mid(1, lines[i].size() - 2));
  return rows;
}

bool TLcddServer::WaitForFrame(const QStringList& ARows, int AMilliseconds,
                               const std::function<void()>& AService) {
  return WaitForFrameMatching([&](const QStringList& AFrame) { return AFrame == ARows; },
                              AMilliseconds, AService);
}

bool TLcddServer::WaitForFrameMatching(const std::function<bool(const QStringList&)>& AMatches,
                                       int AMilliseconds, const std::function<void()>& AService) {
  QElapsedTimer waited;
  waited.start();
  // Each round runs AService, looks at the newest frame, handles Qt events and sleeps 20 ms; a
  // budget of 0 or less never looks.
  while (waited.elapsed() < AMilliseconds) {
    if (AService) AService();
    if (AMatches(LastFrame())) return true;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return false;
}

TScriptedLcdprocServer::TScriptedLcdprocServer(std::string AKeyLine)
    : fKeyLine(std::move(AKeyLine)) {
  fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the address makes the kernel pick one, which getsockname then reports.
  bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length);
  fPort = ntohs(address.sin_port);
  listen(fListener, 4);
  // Started last, so Serve sees fListener and fPort already set.
  fThread = std::thread([this] { Serve(); });
}

TScriptedLcdprocServer::~TScriptedLcdprocServer() {
  {
    std::lock_guard<std::mutex> lock(fMutex);
    fStopping = true;
  }
  // Joined before the listener closes, so the thread never polls a closed descriptor; stopping
  // takes up to one 50 ms poll.
  fThread.join();
  close(fListener);
}

std::string TScriptedLcdprocServer::Received() {
  std::lock_guard<std::mutex> lock(fMutex);
  return fReceived;
}

void TScriptedLcdprocServer::Serve() {
  int client = -1;
  std::string line;
  bool setUp = false;
  QElapsedTimer sinceKey;
  auto stopping = [this] {
    std::lock_guard<std::mutex> lock(fMutex);
    return fStopping;
  };
  while (!stopping()) {
    // The 50 ms timeout bounds how late the stop flag and the key timer are noticed.
    pollfd descriptor{client >= 0 ? client : fListener, POLLIN, 0};
    int ready = poll(&descriptor, 1, 50);
    if (client < 0) {
      if (ready > 0) client = accept(fListener, nullptr, nullptr);
      continue;
    }
    // The key goes out even when the client sends nothing; a failed write ends the thread.
    if (setUp && sinceKey.elapsed() > 300) {
      if (write(client, fKeyLine.data(), fKeyLine.size()) < 0) break;
      sinceKey.restart();
    }
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t count = read(client, buffer, sizeof(buffer));
    // End of stream or an error drops the client; the next one must send backlight again before
    // keys flow.
    if (count <= 0) {
      close(client);
      client = -1;
      setUp = false;
      continue;
    }
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(fMutex);
        fReceived += line + "\n";
      }
      std::string answer = line == "hello"
                               ? "connect LCDproc 0.5.9 protocol 0.3 lcd wid 16 hgt 2 cellwid 5 "
                                 "cellhgt 8\n"
                               : "success\n";
      // rfind at 0 is a prefix test; only the first backlight command of a connection starts the
      // keys, and the first key rides on the same write as its answer.
      if (line.rfind("backlight", 0) == 0 && !setUp) {
        setUp = true;
        sinceKey.start();
        answer += fKeyLine;
      }
      if (write(client, answer.data(), answer.size()) < 0) break;
      line.clear();
    }
  }
  if (client >= 0) close(client);
}
