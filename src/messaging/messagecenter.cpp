/*
 * Gathers incoming messages from two channels, TCP clients and copy-data messages sent to two
 * local windows, into one message queue, then plays a sound, raises the tray alert and logs each
 * accepted message. TCP lines arrive through the TTcpMessageServer handler, and window messages
 * arrive through HandleWindowMessage; both are ignored until SetHandling(true) and again after
 * Shutdown. Any change to the queue starts a one-shot timer that saves messages.dat. Everything
 * else the program must do is reached through the optional THooks callbacks, and each call checks
 * that its callback is set.
 */
#include "messaging/messagecenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QLocale>
#include <QRegularExpression>

#include "config/configbase.h"
#include "config/configmessaging.h"
#include "files/textfile.h"
#include "platform/filewriting.h"
#include "platform/localwindows.h"
#include "script/numberformat.h"

using pixmora::platform::TLocalWindow;
using pixmora::platform::TWindowMessage;

namespace {

// Prefix of a text line for the queue, checked before the control prefix below.
const QString TcpMessagePrefix = QStringLiteral("#LCDM#");
const QString TcpControlPrefix = QStringLiteral("#LCDCM#");

// Maps the part before '#' in a log-entry copy-data text to a log kind, trimmed and
// case-insensitive, so " error " gives ekError; any other name gives ekUnknown.
TLogInterfaceEntryKind EntryKindOf(const QString& AName) {
  const QString name = AName.trimmed();
  if (name.compare(u"Info", Qt::CaseInsensitive) == 0) return ekInfo;
  if (name.compare(u"Attention", Qt::CaseInsensitive) == 0) return ekAttention;
  if (name.compare(u"Error", Qt::CaseInsensitive) == 0) return ekError;
  return ekUnknown;
}

// System-locale short date and long time joined by one space; this is the first field of each
// tcpip.txt line.
QString Timestamp() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  return locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(now.time(), QLocale::LongFormat);
}

}  // namespace

TMessageCenter::TMessageCenter(TConfigBase& AConfig)
    : fConfig(AConfig),
      fTcpServer([this](const QString& ALine) { return TcplcdServerAccept(ALine); }) {
  // Checked again for each new connection, so connections are dropped while the settings no longer
  // allow listening.
  fTcpServer.AcceptCondition = [this] { return ListenCondition(); };
  // Each tick flips fBlink, so the tray picture alternates every 500 ms while the alert runs.
  fMessageTimer.setInterval(MessageTimerInterval);
  connect(&fMessageTimer, &QTimer::timeout, this, [this] { MessageTimerTimer(); });
  fSaveTimer.setSingleShot(true);
  fSaveTimer.setInterval(SaveMessagesDelay);
  connect(&fSaveTimer, &QTimer::timeout, this, [this] { WriteMessages(); });
  fQueue.OnChanged = [this] {
    // The timer is not restarted by later changes, so every change within SaveMessagesDelay of the
    // first one goes into a single save; nothing is scheduled while no message folder is known.
    if (!fSaveTimer.isActive() && !MessagesFilename().isEmpty()) fSaveTimer.start();
  };
}

TMessageCenter::~TMessageCenter() {
  Shutdown();
}

TConfigMessaging& TMessageCenter::Settings() const {
  return *fConfig.Messaging();
}

void TMessageCenter::Log(const QString& AText, TLogInterfaceEntryKind AKind) {
  // Entries from here carry an empty source.
  if (Hooks.StatusLog_Add) Hooks.StatusLog_Add(QString(), AText, AKind);
}

void TMessageCenter::PlaySound(const QString& AFilename) {
  if (Hooks.PlaySound && !AFilename.isEmpty()) Hooks.PlaySound(AFilename);
}

void TMessageCenter::QueueChanged() {
  if (Hooks.QueueChanged) Hooks.QueueChanged();
}

// --- Queue -------------------------------------------------------------------------

bool TMessageCenter::ProcessMessage(const QString& AText, const QString& ASound) {
  // An empty text or a full queue returns false with no hook call and no sound.
  if (!fQueue.Add(AText)) return false;
  QueueChanged();
  PlaySound(ASound);
  return true;
}

bool TMessageCenter::DeleteMessage(int AIndex) {
  // An index outside 0..Count-1 changes nothing and returns false.
  if (!fQueue.RemoveAt(AIndex)) return false;
  QueueChanged();
  return true;
}

// Before the session's folders are known there is no file (never the current folder).
QString TMessageCenter::MessagesFilename() const {
  // An empty folder gives an empty name, which turns off loading, saving and save scheduling.
  const QString folder = fConfig.Session()->Path.UserSpecific.Message;
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("messages.dat"));
}

QString TMessageCenter::LogFilename() const {
  const QString folder = fConfig.Session()->Path.UserSpecific.Log;
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("tcpip.txt"));
}

void TMessageCenter::LoadMessages() {
  if (MessagesFilename().isEmpty()) return;
  // Load does not call OnChanged, so loading schedules no save; the QueueChanged hook is still
  // called so the list is refreshed.
  fQueue.Load(MessagesFilename());
  QueueChanged();
}

void TMessageCenter::WriteMessages() {
  // Stopping the timer first means a direct call also cancels the pending delayed save.
  fSaveTimer.stop();
  if (MessagesFilename().isEmpty()) return;
  QString error;
  // A queue that cannot be saved stays in memory and is saved with the next
  // change; the old file is kept whole.
  const bool written = fQueue.Write(MessagesFilename(), error);
  // Logs only when the outcome changes: the first failure is logged as an error, later failures
  // are silent, and the first success after a failure logs "saved again".
  if (written != fSaveFailing) return;
  fSaveFailing = !written;
  Log(written ? QStringLiteral("The message queue is saved again.")
              : QStringLiteral("The message queue cannot be saved: ") + error,
      written ? ekInfo : ekError);
}

// --- Alert -------------------------------------------------------------------------

void TMessageCenter::SetAlert() {
  if (Settings().AlertOnIncoming()) {
    // start() is skipped while the timer runs, so a second message does not reset the blink phase.
    if (!fMessageTimer.isActive()) fMessageTimer.start();
  } else {
    fMessageTimer.stop();
  }
  if (Hooks.AlertChanged) Hooks.AlertChanged(AlertRunning(), fBlink);
}

void TMessageCenter::MessageTimerTimer() {
  fBlink = !fBlink;
  if (Hooks.AlertChanged) Hooks.AlertChanged(AlertRunning(), fBlink);
}

void TMessageCenter::CheckIncomingMessages() {
  // The hook is told only if an alert was running or the picture was in its blink state, which
  // avoids redundant tray updates.
  const bool changed = fBlink || fMessageTimer.isActive();
  fBlink = false;
  fMessageTimer.stop();
  if (changed && Hooks.AlertChanged) Hooks.AlertChanged(false, false);
}

// --- TCP ---------------------------------------------------------------------------

bool TMessageCenter::ListenCondition() const {
  const TConfigMessaging& settings = Settings();
  return settings.Enabled() && settings.TCPEnabled() &&
         (settings.TCPMessageEnabled() || settings.TCPControlMessageEnabled());
}

void TMessageCenter::SetTcpPropertys() {
  // Closing first means that any settings change, including turning TCP off, stops the old server.
  fTcpServer.Close();
  if (!ListenCondition()) return;
  const TConfigMessaging& settings = Settings();
  bool ok = false;
  // " 8080 " is trimmed and accepted; "0", "70000" and "abc" are logged and nothing listens.
  const uint port = settings.TCPPort().trimmed().toUInt(&ok);
  if (!ok || port == 0 || port > 65535) {
    Log(QStringLiteral("TCP messages: \"%1\" is no port number (1 to 65535)")
            .arg(settings.TCPPort()),
        ekError);
    return;
  }
  QList<QHostAddress> addresses;
  const QStringList names = settings.TCPListenAddresses().split(
      QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    if (name.compare(u"any", Qt::CaseInsensitive) == 0) {
      addresses << QHostAddress(QHostAddress::Any);
      continue;
    }
    const QHostAddress address(name);
    if (address.isNull()) {
      Log(QStringLiteral("TCP messages: \"%1\" is no address to listen on").arg(name), ekError);
      continue;
    }
    addresses << address;
  }
  // Without a setting only this computer may send.
  if (names.isEmpty()) addresses << QHostAddress(QHostAddress::LocalHost);
  QString error;
  // Listen succeeds if at least one address works, but it also fills error for each address that
  // failed, so partial failures are logged too.
  if (!fTcpServer.Listen(addresses, quint16(port), error) || !error.isEmpty())
    Log(QStringLiteral("TCP messages: cannot listen on ") + error, ekError);
}

TTcpMessageServer::TReply TMessageCenter::TcplcdServerAccept(const QString& ALine) {
  // rpNone makes the connection send no reply bytes for this line.
  if (ALine.isEmpty()) return TTcpMessageServer::rpNone;
  if (!fHandling) return TTcpMessageServer::rpRefused;
  const TConfigMessaging& settings = Settings();
  // A "#LCDM#" line while TCP text messages are off does not match the control prefix, so it is
  // refused.
  if (ALine.startsWith(TcpMessagePrefix) && settings.TCPMessageEnabled()) {
    const QString text = ALine.mid(TcpMessagePrefix.size());
    // Refused when the text after the prefix is empty or the queue is full.
    if (!ProcessMessage(text, settings.TCPMessageSound())) return TTcpMessageServer::rpRefused;
    SetAlert();
    if (Hooks.MessageReceivedText) Log(Hooks.MessageReceivedText(true), ekInfo);
    const QString hostName = QHostInfo::localHostName();
    // Tab-separated fields: time, this computer's IPv4 address, its host name and the text.
    WriteToLogFile(Timestamp() + u'\t' + LocalHostAddress() + u'\t' + hostName + u'\t' + text);
    return TTcpMessageServer::rpAccepted;
  }
  if (ALine.startsWith(TcpControlPrefix) && settings.TCPControlMessageEnabled())
    return DoTCPControlMessage(ALine.mid(TcpControlPrefix.size())) ? TTcpMessageServer::rpAccepted
                                                                   : TTcpMessageServer::rpRefused;
  return TTcpMessageServer::rpRefused;
}

bool TMessageCenter::DoTCPControlMessage(const QString& AText) {
  int32_t code = 0;
  if (!TScriptNumberFormat().TryTextToInt(AText, code)) return false;
  // The int32 is reinterpreted as unsigned, so -1 becomes 0xFFFFFFFF; the message is refused if
  // the hook is missing or returns false.
  if (!Hooks.CodeBuffer_Add || !Hooks.CodeBuffer_Add(uint32_t(code))) return false;
  PlaySound(Settings().TCPControlMessageSound());
  return true;
}

QString TMessageCenter::LocalHostAddress() {
  // Looked up once: the name service may be slow, and the answer rarely changes.
  if (fHostAddress.isEmpty()) {
    // A blocking name lookup on the main thread, done only on the first call.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress& address : info.addresses()) {
      if (address.protocol() != QAbstractSocket::IPv4Protocol) continue;
      fHostAddress = address.toString();
      break;
    }
    // Used when the lookup yields no IPv4 address, so the field is never empty.
    if (fHostAddress.isEmpty()) fHostAddress = QStringLiteral("127.0.0.1");
  }
  return fHostAddress;
}

void TMessageCenter::WriteToLogFile(const QString& ALine) {
  if (LogFilename().isEmpty()) return;
  const QString line = ALine + QStringLiteral("\r\n");
  QByteArray bytes;
  // Two bytes per UTF-16 unit, low byte first: 'A' (U+0041) becomes 0x41 0x00.
  bytes.reserve(line.size() * 2);
  for (const QChar unit : line) {
    bytes.append(char(unit.unicode() & 0xFF));
    bytes.append(char(unit.unicode() >> 8));
  }
  QString error;
  const bool written =
      pixmora::platform::AppendToLogFile(LogFilename(), bytes, MaxLogFileSize, error);
  if (written == fLogFailing) {
    fLogFailing = !written;
    if (!written) Log(QStringLiteral("The message log cannot be saved: ") + error, ekError);
  }
}

// --- Windows -----------------------------------------------------------------------

bool TMessageCenter::CreateMessageWindows(QString& AErrorMessage) {
  // Both windows share one handler, so a message to either window is handled the same way.
  auto handler = [this](const TWindowMessage& AMessage) { return HandleWindowMessage(AMessage); };
  if (!fHandlerWindow)
    fHandlerWindow = std::make_unique<TLocalWindow>(HandlerClassName, HandlerTitle, handler);
  if (!fMainWindow) fMainWindow = std::make_unique<TLocalWindow>(MainClassName, MainTitle, handler);
  // The && stops at the first failure: the main window is not created if the handler window fails,
  // and AErrorMessage describes whichever window failed.
  return fHandlerWindow->Create(AErrorMessage) && fMainWindow->Create(AErrorMessage);
}

void TMessageCenter::DestroyMessageWindows() {
  if (fHandlerWindow) fHandlerWindow->Destroy();
  if (fMainWindow) fMainWindow->Destroy();
}

int64_t TMessageCenter::HandleWindowMessage(const TWindowMessage& AMessage) {
  // Any message before start-up or after shutdown is answered 0.
  if (!fHandling) return 0;
  switch (AMessage.Message) {
    case pixmora::platform::WM_COPYDATA: {
      // The text ends at its first zero byte; the byte count is not trusted.
      const qsizetype end = AMessage.Data.indexOf('\0');
      // "abc\0xyz" becomes "abc"; data with no zero byte is used whole.
      const QByteArray bytes = end < 0 ? AMessage.Data : AMessage.Data.left(end);
      // LParam selects the copy-data kind (CopyDataLogEntry, CopyDataMessage or
      // CopyDataController), and the answer is 1 when it was carried out.
      return HandleCopyData(AMessage.LParam, TTextFile::Decode(bytes)) ? 1 : 0;
    }
    case pixmora::platform::WM_USER:
      if (!Hooks.RemoteCommand) return 0;
      // WParam and LParam are narrowed to int for the command and its argument.
      return Hooks.RemoteCommand(int(AMessage.WParam), int(AMessage.LParam)) ? 1 : 0;
    case pixmora::platform::WM_CLOSE:
      // Answered first: the sender should not wait for the whole shutdown.
      if (Hooks.Close) QTimer::singleShot(0, this, [this] { Hooks.Close(); });
      return 0;
    default:
      return 0;
  }
}

bool TMessageCenter::HandleCopyData(int64_t AKind, const QString& AText) {
  const TConfigMessaging& settings = Settings();
  const bool windowMessages = settings.Enabled() && settings.WindowMessageEnabled();
  switch (AKind) {
    case CopyDataLogEntry: {
      if (!windowMessages) return false;
      // "Error#disk full" logs "disk full" as ekError; text with no '#' is logged whole as
      // ekUnknown.
      const qsizetype hash = AText.indexOf(u'#');
      const TLogInterfaceEntryKind kind = hash < 0 ? ekUnknown : EntryKindOf(AText.left(hash));
      Log(hash < 0 ? AText : AText.mid(hash + 1), kind);
      PlaySound(settings.WindowMessageSound());
      SetAlert();
      return true;
    }
    case CopyDataMessage:
      // No log line is written if messaging or window messages are off, or if the queue refuses
      // the text.
      if (!windowMessages || !ProcessMessage(AText, settings.WindowMessageSound())) return false;
      SetAlert();
      if (Hooks.MessageReceivedText) Log(Hooks.MessageReceivedText(false), ekInfo);
      WriteToLogFile(Timestamp() + QStringLiteral("\tWM_COPDATA\t2\t") + AText);
      return true;
    case CopyDataController:
      // Unlike the other kinds, this one does not depend on the messaging settings.
      return Hooks.SwitchController && Hooks.SwitchController(AText);
    default:
      return false;
  }
}

// --- Settings and shutdown -------------------------------------------------------------

void TMessageCenter::ChangeSettings(const std::function<void(TConfigMessaging&)>& AChange) {
  // The change is made, then the section is written, then the server is restarted from the new
  // values.
  AChange(Settings());
  Settings().Write();
  SetTcpPropertys();
}

void TMessageCenter::Shutdown() {
  // Cleared first, so a line handed over while Close waits is refused and window messages are
  // answered 0.
  fHandling = false;
  fTcpServer.Close();
  DestroyMessageWindows();
  fMessageTimer.stop();
}
