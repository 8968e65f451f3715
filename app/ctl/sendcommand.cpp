// pixmoractl send: remote commands and messages to a running Pixmora, through
// its message window (docs/messages.md), and lines to a TCP message server.
#include <QTcpSocket>
#include <QTextStream>

#include "ctl/ctlcommand.h"
#include "platform/localwindows.h"

namespace {

using pixmora::platform::TWindowMessage;

// The class and the title together name the message window that SendLocalWindowMessage looks for.
const QString MessageHandlerClass = QStringLiteral("TPixmoraMessageHandler");
const QString MessageHandlerTitle = QStringLiteral("PixmoraMessageHandler");
// How long the TCP sub-command waits for the connection and for the answer.
constexpr int TcpTimeout = 10000;

const char* const Usage =
    "usage: pixmoractl send screen N | next | previous | pause | toggle | quit\n"
    "       pixmoractl send backlight on|off|script | key CODE\n"
    "       pixmoractl send message TEXT | log info|attention|error|other TEXT\n"
    "       pixmoractl send controller NAME | tcp HOST:PORT LINE\n";

// Maps a sub-command word to the number sent as the WParam of a WM_USER message.
struct TRemoteCommand {
  const char* Name;
  int Command;
};
// Remote commands without an argument.
constexpr TRemoteCommand PlainCommands[] = {
    {"next", 5}, {"previous", 6}, {"toggle", 9}, {"pause", 10}, {"quit", 8}};

// Prints the optional reason and then the full usage, and returns the usage exit code, so each
// caller can return its result directly.
int UsageError(const QString& AText) {
  QTextStream err(stderr);
  if (!AText.isEmpty()) err << "pixmoractl send: " << AText << '\n';
  err << Usage;
  return CtlExitUsage;
}

// Base 0 follows the C prefix convention, so "0x10" reads as 16 and "16" as 16. The range check is
// inclusive, and AValue is written even when the function returns false.
bool ReadNumber(const QString& AText, int64_t AMin, int64_t AMax, int64_t& AValue) {
  bool ok = false;
  AValue = AText.toLongLong(&ok, 0);
  return ok && AValue >= AMin && AValue <= AMax;
}

// Sends to the message window of the running Pixmora; the exit code follows
// its answer (1: done, 0: refused).
int SendToPixmora(const TWindowMessage& AMessage, const QString& AWhat) {
  QTextStream err(stderr);
  // The three results are handled separately: no window or a failed send end with the failure code
  // before the answer is looked at.
  int64_t answer = 0;
  switch (pixmora::platform::SendLocalWindowMessage(MessageHandlerClass, MessageHandlerTitle,
                                                    AMessage, answer)) {
    case pixmora::platform::smrNoWindow:
      err << "pixmoractl: Pixmora is not running (no message window in "
          << pixmora::platform::LocalWindowFolder() << ")" << Qt::endl;
      return CtlExitFailure;
    case pixmora::platform::smrFailed:
      err << "pixmoractl: Pixmora did not answer" << Qt::endl;
      return CtlExitFailure;
    case pixmora::platform::smrAnswered:
      break;
  }
  // Any non-zero answer counts as accepted; only 0 is reported as refused, with AWhat naming what
  // was refused.
  if (answer != 0) return CtlExitSuccess;
  err << "pixmoractl: Pixmora refused " << AWhat << Qt::endl;
  return CtlExitFailure;
}

// WM_USER carries the command number in WParam and its argument in LParam.
int SendCommand(int ACommand, int64_t AArgument, const QString& AWhat) {
  TWindowMessage message;
  message.Message = pixmora::platform::WM_USER;
  message.WParam = ACommand;
  message.LParam = AArgument;
  return SendToPixmora(message, AWhat);
}

// The kind travels in LParam and the text as UTF-8 in Data.
int SendCopyData(int64_t AKind, const QString& AText, const QString& AWhat) {
  TWindowMessage message;
  message.Message = pixmora::platform::WM_COPYDATA;
  message.LParam = AKind;
  message.Data = AText.toUtf8();
  // The limit is tested with >= because a terminating zero byte is appended below. The text can
  // therefore have at most MaxDataSize - 1 bytes, the number the message reports.
  if (message.Data.size() >= qsizetype(pixmora::platform::TWindowMessageWire::MaxDataSize))
    return UsageError(QStringLiteral("the text is longer than %1 bytes")
                          .arg(pixmora::platform::TWindowMessageWire::MaxDataSize - 1));
  message.Data.append('\0');
  return SendToPixmora(message, AWhat);
}

// One line to a TCP message server; prints its answer ("1" or "0").
int SendTcpLine(const QString& AAddress, const QString& ALine) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The last colon is used, so "[::1]:5000" splits into "[::1]" and "5000". A result of -1 (no
  // colon) or 0 (empty host) is rejected, and so is a port outside 1 to 65535.
  const qsizetype colon = AAddress.lastIndexOf(u':');
  int64_t port = 0;
  if (colon <= 0 || !ReadNumber(AAddress.mid(colon + 1), 1, 65535, port))
    return UsageError(QStringLiteral("\"%1\" is not HOST:PORT").arg(AAddress));
  QString host = AAddress.left(colon);
  // Brackets around an IPv6 host are removed before connecting: "[::1]" becomes "::1".
  if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
  QTcpSocket socket;
  socket.connectToHost(host, quint16(port));
  if (!socket.waitForConnected(TcpTimeout)) {
    err << "pixmoractl: cannot connect to " << AAddress << ": " << socket.errorString() << Qt::endl;
    return CtlExitFailure;
  }
  // The line goes out as UTF-8 and ends with CR LF.
  socket.write(ALine.toUtf8() + "\r\n");
  socket.waitForBytesWritten(TcpTimeout);
  // An empty line is not answered.
  if (ALine.isEmpty()) return CtlExitSuccess;
  QByteArray answer;
  // Bytes that are already buffered are taken without waiting. Each wait lasts at most TcpTimeout,
  // and each read asks only for the bytes still missing, so at most two bytes are taken.
  while (answer.size() < 2 && (socket.bytesAvailable() || socket.waitForReadyRead(TcpTimeout)))
    answer += socket.read(2 - answer.size());
  if (answer.size() < 2) {
    err << "pixmoractl: no answer from " << AAddress << Qt::endl;
    return CtlExitFailure;
  }
  // The answer is a digit followed by a zero byte. Anything other than "1" and zero prints 0 and
  // gives the failure code.
  const bool accepted = answer == QByteArray("1\0", 2);
  out << (accepted ? "1" : "0") << Qt::endl;
  return accepted ? CtlExitSuccess : CtlExitFailure;
}

// The first argument picks the sub-command. The argument-free words are looked up in PlainCommands
// first, the rest by name. WM_USER numbers 1, 2 and 3 go with screen, backlight and key; copy-data
// kinds 1, 2 and 3 go with log, message and controller.
int RunSend(const QStringList& AArguments) {
  if (AArguments.isEmpty()) return UsageError(QString());
  const QString what = AArguments.first();
  const QStringList rest = AArguments.mid(1);
  for (const TRemoteCommand& command : PlainCommands) {
    if (what != QLatin1String(command.Name)) continue;
    if (!rest.isEmpty()) return UsageError(what + QStringLiteral(" takes no argument"));
    return SendCommand(command.Command, 0, QStringLiteral("\"") + what + u'"');
  }
  int64_t value = 0;
  if (what == u"screen") {
    // A screen number from 0 to INT32_MAX is accepted here; whether that screen exists is decided
    // by the running program's answer.
    if (rest.size() != 1 || !ReadNumber(rest[0], 0, INT32_MAX, value))
      return UsageError(QStringLiteral("screen needs a screen number (0 is the first)"));
    return SendCommand(1, value, QStringLiteral("screen ") + rest[0] + " (no such screen)");
  }
  if (what == u"backlight") {
    const QStringList states = {"on", "off", "script"};
    // The word is lowercased and looked up, so "OFF" gives index 1. When the word is not found,
    // the numbers 0 to 2 are accepted instead.
    const qsizetype state = rest.size() == 1 ? states.indexOf(rest[0].toLower()) : -1;
    if (state < 0 && !(rest.size() == 1 && ReadNumber(rest[0], 0, 2, value)))
      return UsageError(QStringLiteral("backlight needs on, off or script (or 0, 1, 2)"));
    return SendCommand(2, state >= 0 ? state : value, QStringLiteral("the backlight state"));
  }
  if (what == u"key") {
    // The range takes both signed and unsigned 32-bit spellings of a code.
    if (rest.size() != 1 || !ReadNumber(rest[0], INT32_MIN, UINT32_MAX, value))
      return UsageError(QStringLiteral("key needs a 32-bit code (decimal or 0x hexadecimal)"));
    // The value is cast through uint32_t to int32_t, so "0xFFFFFFFF" and "-1" both send -1.
    return SendCommand(3, int32_t(uint32_t(value)),
                       QStringLiteral("the key code (the input buffer is full)"));
  }
  if (what == u"message") {
    if (rest.isEmpty()) return UsageError(QStringLiteral("message needs a text"));
    // All remaining arguments are joined with single spaces, so message Backup done sends "Backup
    // done".
    return SendCopyData(2, rest.join(u' '),
                        QStringLiteral("the message (window messages switched off, an empty "
                                       "text, or the queue is full)"));
  }
  if (what == u"log") {
    if (rest.size() < 2) return UsageError(QStringLiteral("log needs a kind and a text"));
    // The kind, a '#' and the joined text form one string: log error disk full sends "error#disk
    // full". The kind is not checked here.
    return SendCopyData(1, rest[0] + u'#' + rest.mid(1).join(u' '),
                        QStringLiteral("the log entry (window messages switched off)"));
  }
  if (what == u"controller") {
    if (rest.size() != 1) return UsageError(QStringLiteral("controller needs a folder name"));
    return SendCopyData(3, rest[0],
                        QStringLiteral("controller ") + rest[0] + " (no such controller)");
  }
  if (what == u"tcp") {
    // Only the address is required. Without a line, an empty line is sent and no answer is
    // awaited.
    if (rest.size() < 1) return UsageError(QStringLiteral("tcp needs HOST:PORT and a line"));
    return SendTcpLine(rest[0], rest.mid(1).join(u' '));
  }
  return UsageError(QStringLiteral("unknown command \"%1\"").arg(what));
}

}  // namespace

PIXMORACTL_COMMAND("send", "COMMAND [ARGUMENTS]",
                   "remote commands and messages to a running Pixmora (screen, next, previous, "
                   "pause, toggle, quit, backlight, key, message, log, controller, tcp)",
                   &RunSend);
PIXMORACTL_COMMAND_HELP(
    "send",
    "Sends a remote command or a message to the running Pixmora through its message\n"
    "window (docs/messages.md), or one line to a TCP message server.\n"
    "\n"
    "  screen N | next | previous | pause | toggle | quit\n"
    "  backlight on|off|script     key CODE (decimal or 0x hexadecimal)\n"
    "  message TEXT                log info|attention|error TEXT\n"
    "  controller NAME             tcp HOST:PORT LINE (prints the answer, 1 or 0)\n"
    "\n"
    "Exit status 0 when Pixmora took it, 1 when it refused, is not running or did not\n"
    "answer, 2 for a usage error.\n"
    "\n"
    "example: pixmoractl send message \"Backup finished\"\n"
    "example: pixmoractl send tcp 127.0.0.1:5000 \"#LCDM#Hello\"\n");
