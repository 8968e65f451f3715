#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "messaging/messagequeue.h"
#include "messaging/tcpmessageserver.h"
#include "pixmora/controller.h"

class TConfigBase;
class TConfigMessaging;
namespace pixmora::platform {
class TLocalWindow;
struct TWindowMessage;
}  // namespace pixmora::platform

// Messages in: the TCP server with its "#LCDM#" texts and "#LCDCM#" key codes,
// the message windows with their copy-data kinds and remote commands, the
// queue and its file, the log of accepted messages (tcpip.txt) and the alert
// that tells the user unread messages wait. It runs on the main thread; what
// it needs of the rest of the program comes through THooks.
class TMessageCenter : public QObject {
  Q_OBJECT
 public:
  struct THooks {
    std::function<void(const QString& ASource, const QString& AText, TLogInterfaceEntryKind AKind)>
        StatusLog_Add;
    // The status-log texts of an accepted TCP or window message.
    std::function<QString(bool AFromTcp)> MessageReceivedText;
    std::function<void(const QString& AFilename)> PlaySound;
    std::function<bool(uint32_t ACode)> CodeBuffer_Add;
    // A remote command (window message WM_USER); false when it did nothing.
    std::function<bool(int ACommand, int AArgument)> RemoteCommand;
    // Loads the controller of folder "controller/" + AName; false when none is listed.
    std::function<bool(const QString& AName)> SwitchController;
    // A close request (WM_CLOSE).
    std::function<void()> Close;
    // The tray icon: whether the alert runs and which picture the blink shows.
    std::function<void(bool AAlertRunning, bool ABlink)> AlertChanged;
    // The queue changed (the status page list).
    std::function<void()> QueueChanged;
  };

  // The message window other programs look for, and the main window.
  static inline const QString HandlerClassName = QStringLiteral("TPixmoraMessageHandler");
  static inline const QString HandlerTitle = QStringLiteral("PixmoraMessageHandler");
  static inline const QString MainClassName = QStringLiteral("TPixmoraClass");
  static inline const QString MainTitle = QStringLiteral("Pixmora");
  static constexpr int MessageTimerInterval = 500;
  // A changed queue is saved this long after the change (changes in between
  // are saved together), so a kill or a power cut loses at most this much.
  static constexpr int SaveMessagesDelay = 250;
  // The largest tcpip.txt; one older file of this size is kept besides.
  static constexpr int64_t MaxLogFileSize = 8 * 1024 * 1024;
  // Copy-data kinds.
  static constexpr int64_t CopyDataLogEntry = 1;
  static constexpr int64_t CopyDataMessage = 2;
  static constexpr int64_t CopyDataController = 3;

  explicit TMessageCenter(TConfigBase& AConfig);
  ~TMessageCenter() override;

  THooks Hooks;

  // --- Queue -----------------------------------------------------------------
  TMessageQueue& Queue() { return fQueue; }
  // Queues AText and plays ASound; false for an empty text or a full queue.
  bool ProcessMessage(const QString& AText, const QString& ASound);
  // Removes the entry the user deleted on the status page.
  bool DeleteMessage(int AIndex);
  QString MessagesFilename() const;
  void LoadMessages();
  // Saves the queue now (a failure is logged once until a save works again).
  void WriteMessages();
  bool SavePending() const { return fSaveTimer.isActive(); }

  // --- Alert -----------------------------------------------------------------
  bool AlertRunning() const { return fMessageTimer.isActive(); }
  bool Blink() const { return fBlink; }
  // Ends a pending alert (the user opened the status page, a script read an empty queue).
  void CheckIncomingMessages();

  // --- TCP ------------------------------------------------------------------
  // Applies the settings: the server stops, and listens again when messaging,
  // TCP and one of its message kinds are on.
  void SetTcpPropertys();
  bool ListenCondition() const;
  TTcpMessageServer& TcpServer() { return fTcpServer; }
  // One line from a TCP client (without its line end).
  TTcpMessageServer::TReply TcplcdServerAccept(const QString& ALine);
  // A "#LCDCM#" number for the input code buffer.
  bool DoTCPControlMessage(const QString& AText);
  QString LogFilename() const;
  // Appends one line to tcpip.txt (UTF-16 little-endian, CR LF, mode 0600).
  void WriteToLogFile(const QString& ALine);

  // --- Windows ----------------------------------------------------------------
  // Makes the message window and the main window reachable by other programs.
  bool CreateMessageWindows(QString& AErrorMessage);
  void DestroyMessageWindows();
  // A message to the message window or the main window; the answer number.
  int64_t HandleWindowMessage(const pixmora::platform::TWindowMessage& AMessage);
  // One copy-data message; true when it was carried out.
  bool HandleCopyData(int64_t AKind, const QString& AText);

  // Messages are handled only between the end of the start-up and the start
  // of the shutdown; before and after, TCP lines are refused and window
  // messages answered 0.
  void SetHandling(bool AOn) { fHandling = AOn; }
  bool Handling() const { return fHandling; }

  // The options page: changes a setting, writes the section and applies it.
  void ChangeSettings(const std::function<void(TConfigMessaging& ASettings)>& AChange);
  // Stops the server, the windows and the alert (shutdown).
  void Shutdown();

 private:
  TConfigMessaging& Settings() const;
  void Log(const QString& AText, TLogInterfaceEntryKind AKind);
  void PlaySound(const QString& AFilename);
  // Every accepted message sets the alert to the AlertOnIncoming setting.
  void SetAlert();
  void MessageTimerTimer();
  void QueueChanged();
  QString LocalHostAddress();

  TConfigBase& fConfig;
  TMessageQueue fQueue;
  TTcpMessageServer fTcpServer;
  QTimer fMessageTimer;
  QTimer fSaveTimer;
  bool fSaveFailing = false;
  bool fLogFailing = false;
  bool fBlink = false;
  bool fHandling = false;
  QString fHostAddress;
  std::unique_ptr<pixmora::platform::TLocalWindow> fHandlerWindow;
  std::unique_ptr<pixmora::platform::TLocalWindow> fMainWindow;
};
