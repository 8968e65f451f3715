#include "lcddserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const char LcddProgram[] = "/usr/sbin/LCDd";

quint16 FreePort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

}  // namespace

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
  fOutput.clear();
  fProcess.setProcessChannelMode(QProcess::SeparateChannels);
  fProcess.start("stdbuf", {"-oL", LcddProgram, "-c", configuration, "-f"});
  if (!fProcess.waitForStarted(5000)) return false;
  // Ready once it takes connections.
  QElapsedTimer waited;
  waited.start();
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
  for (int i = lines.size() - 1; i > 0; --i) {
    if (lines[i].startsWith('+') && lines[i].endsWith('+') && lines[i - 1].startsWith('|')) {
      end = i;
      break;
    }
  }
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
  while (waited.elapsed() < AMilliseconds) {
    if (AService) AService();
    if (AMatches(LastFrame())) return true;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return false;
}
