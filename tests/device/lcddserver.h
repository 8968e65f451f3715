// A real LCDproc server (LCDd from Debian's lcdproc package) for tests: its
// "text" driver prints every frame to standard output, which we read back.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class TLcddServer {
 public:
  // AFolder holds the configuration; APort 0 picks a free loopback port.
  TLcddServer(const QString& AFolder, const QString& ASize, quint16 APort = 0);
  ~TLcddServer() { Stop(); }

  static bool Available();
  bool Start();
  void Stop();
  quint16 Port() const { return fPort; }
  // The rows of the last whole frame the server printed (without the frame).
  QStringList LastFrame();
  // Waits up to AMilliseconds for a frame whose rows equal ARows; AService
  // runs between the looks (it drives the controller).
  bool WaitForFrame(const QStringList& ARows, int AMilliseconds,
                    const std::function<void()>& AService = {});
  // Waits for a frame AMatches accepts.
  bool WaitForFrameMatching(const std::function<bool(const QStringList&)>& AMatches,
                            int AMilliseconds, const std::function<void()>& AService = {});

 private:
  QString fFolder;
  QString fSize;
  quint16 fPort;
  QProcess fProcess;
  QByteArray fOutput;
};

// A scripted LCDproc server on its own thread (a controller waits for its
// answers on the caller's): greets as a 16 x 2 display, answers every command
// with "success" and, once the set-up is done (the backlight command ends it),
// reports AKeyLine, again every few hundred milliseconds until it is stopped.
class TScriptedLcdprocServer {
 public:
  explicit TScriptedLcdprocServer(std::string AKeyLine);
  ~TScriptedLcdprocServer();
  uint16_t Port() const { return fPort; }
  // Every command line received so far.
  std::string Received();

 private:
  void Serve();

  std::string fKeyLine;
  int fListener = -1;
  uint16_t fPort = 0;
  std::thread fThread;
  std::mutex fMutex;
  std::string fReceived;
  bool fStopping = false;
};
