#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace pixmora::platform {

// Local windows: other programs find a window of ours by class and title and
// send it one message at a time, waiting for its answer number, as window
// messages do on the desktop the program came from. A window is a Unix-domain
// socket in a folder private to the user (LocalWindowFolder(), mode 0700),
// named from its class, its title and the owner's process id. docs/messages.md
// describes the wire format, so other programs can speak it without our code.

// The message numbers the program handles.
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_COPYDATA = 74;
constexpr uint32_t WM_USER = 1024;

// One message: number, the two parameters, and for WM_COPYDATA the kind
// (dwData, carried in LParam) and the bytes.
struct TWindowMessage {
  uint32_t Message = 0;
  int64_t WParam = 0;
  int64_t LParam = 0;
  QByteArray Data;
};

// The wire: a request is the magic "PXWM", the message number (u32), wParam
// and lParam (i64), the data length (u32) and the data, little-endian; the
// answer is "PXWR" and the result (i64).
struct TWindowMessageWire {
  static constexpr qsizetype RequestHeaderSize = 28;
  static constexpr qsizetype AnswerSize = 12;
  // Copy-data larger than this is refused: a peer cannot make us hold more.
  static constexpr uint32_t MaxDataSize = 64 * 1024;

  enum TParseResult { prNeedMore, prComplete, prInvalid };
  // Reads one request from the start of ABytes.
  static TParseResult ParseRequest(const QByteArray& ABytes, TWindowMessage& AMessage);
  static QByteArray EncodeRequest(const TWindowMessage& AMessage);
  static QByteArray EncodeAnswer(int64_t AResult);
  static TParseResult ParseAnswer(const QByteArray& ABytes, int64_t& AResult);
};

// RuntimeFolder()/pixmora/windows, both folders made private to the user
// (0700) and checked before use (owner, mode, not a link). Empty, with the
// reason in AErrorMessage, when they are not safe: no window is then made
// or found.
QString LocalWindowFolder(QString* AErrorMessage = nullptr);

// A window of this process that others can reach. Messages are handled on the
// thread that created it (the main thread), one at a time.
class TLocalWindow : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<int64_t(const TWindowMessage& AMessage)>;

  // Connections waiting for their request at once; a new one past these
  // takes the place of the one that has waited longest.
  static constexpr int MaxPendingConnections = 16;
  // A peer that does not finish its request within this time is dropped.
  static constexpr int RequestTimeout = 5000;

  TLocalWindow(const QString& AClassName, const QString& ATitle, THandler AHandler);
  ~TLocalWindow() override;

  // Starts listening; false with AErrorMessage when the socket cannot be made.
  bool Create(QString& AErrorMessage);
  void Destroy();
  bool Exists() const;
  QString SocketPath() const { return fSocketPath; }
  QString ClassName() const { return fClassName; }
  QString Title() const { return fTitle; }
  // Handles one message directly (a sender in this very process).
  int64_t Dispatch(const TWindowMessage& AMessage) { return fHandler(AMessage); }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* ASocket);

  QString fClassName;
  QString fTitle;
  THandler fHandler;
  QString fSocketPath;
  QLocalServer* fServer = nullptr;
  qint64 fConnectionCounter = 0;
};

// A window found in the folder.
struct TLocalWindowInfo {
  QString ClassName;
  QString Title;
  qint64 ProcessId = 0;
  QString SocketPath;
};

// The windows whose class and title match (an empty text matches any), oldest
// process first. Sockets whose process is gone are removed on the way.
std::vector<TLocalWindowInfo> FindLocalWindows(const QString& AClassName, const QString& ATitle);

// How long a sender waits for an answer by default.
constexpr int DefaultSendTimeout = 10000;

enum TSendMessageResult { smrAnswered, smrNoWindow, smrFailed };
// Sends AMessage to the first window that matches and waits for its answer.
TSendMessageResult SendLocalWindowMessage(const QString& AClassName, const QString& ATitle,
                                          const TWindowMessage& AMessage, int64_t& AAnswer,
                                          int ATimeout = DefaultSendTimeout);

// The socket name of a window: class and title percent-encoded, then the
// process id, joined by "~". Empty when it does not fit a socket address.
QString LocalWindowSocketName(const QString& AClassName, const QString& ATitle, qint64 AProcessId);
// Splits a socket name; false when it is not one of ours.
bool ParseLocalWindowSocketName(const QString& AName, TLocalWindowInfo& AInfo);

}  // namespace pixmora::platform
