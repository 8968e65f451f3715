// The built-ins that reach beyond the display: sounds, window messages to
// other programs, and TCP or UDP packets.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <functional>

#include "builtins/builtinreading.h"
#include "config/configbase.h"
#include "config/configscripting.h"
#include "files/pathrules.h"
#include "files/textfile.h"
#include "platform/localwindows.h"

namespace {

using pixmora::platform::TWindowMessage;
using pixmora::platform::TWindowMessageWire;

// A script may wait this long at most for a packet's answer: longer waits
// would freeze the display.
constexpr int MaxPacketWait = 60000;
// The connection time-out when the script gives none (0 or less).
constexpr int DefaultConnectTimeout = 5000;
// The most of a peer's answer that is taken (a UDP datagram's largest size).
constexpr qint64 MaxPacketAnswer = 65536;
const QString PacketFailed = QStringLiteral("-1");

// %Sound.Play(file): plays a sound file found like the files scripts read.
// A missing file is a script error only while scripts are checked.
QString EvaluatePlaySound(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString written = call.Remaining().toString();
  const QString name = ToInternalPath(call.TakeRest());
  QString root = AEngine.CollectionFolder();
  if (root.isEmpty()) root = AEngine.Config().Session()->Path.UserSpecific.Script;
  const QString path =
      ExpandEnvironmentStrings(FindDirectory(name, root) + SeperateFilenameFromPath(name));
  if (QFileInfo(path).isFile()) {
    if (!AEngine.Interpreter().ErrorCheckRunning && !AEngine.Config().Scripting()->MuteSound())
      AEngine.PlaySound(path, true);
  } else if (call.Cse()) {
    call.Error(AEngine.Interpreter().se_messages.filenotfound + QStringLiteral(" (") + written +
                   QStringLiteral(" -> ") + path + u')',
               1);
  }
  return call.Finish();
}

// Integer reading that keeps the digits read before a bad character.
int64_t ReadInteger64SoFar(TPixmoraClass& AEngine, QStringView AText) {
  int64_t value = 0;
  NumberFormat(AEngine).TryTextToInt64(AText, value);
  return value;
}

// %Message.Send(class, title, message, value1, value2): sends a window message
// to another program's window and gives its answer; "-1" when no window matches.
QString EvaluateSendMessage(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString className = call.Next();
  const QString title = call.Next();
  const QString message = call.Next();
  const QString first = call.Next();
  const QString second = call.TakeRest();
  TWindowMessage request;
  if (message == u"WM_COPYDATA") {
    request.Message = pixmora::platform::WM_COPYDATA;
    request.LParam = int64_t(uint32_t(ReadInteger64SoFar(AEngine, first)));
    // The text and its terminating zero; what does not fit a message is cut off.
    request.Data = second.toUtf8().left(TWindowMessageWire::MaxDataSize - 1);
    request.Data.append('\0');
  } else {
    request.Message = uint32_t(ReadIntegerSoFar(AEngine, message));
    request.WParam = ReadInteger64SoFar(AEngine, first);
    request.LParam = ReadInteger64SoFar(AEngine, second);
  }
  // The script check sends nothing to other programs.
  if (AEngine.Interpreter().ErrorCheckRunning) return call.Finish(QStringLiteral("-1"));
  int64_t answer = 0;
  if (pixmora::platform::SendLocalWindowMessage(className, title, request, answer) !=
      pixmora::platform::smrAnswered)
    return call.Finish(QStringLiteral("-1"));
  return call.Finish(QString::number(answer));
}

// Waits AMilliseconds with the event loop turning (no frame starts meanwhile:
// the frame cycle refuses to nest); AConnect may end the wait sooner.
void WaitResponsive(int AMilliseconds, const std::function<void(QEventLoop&)>& AConnect = {}) {
  if (AMilliseconds <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(AMilliseconds, &loop, &QEventLoop::quit);
  if (AConnect) AConnect(loop);
  loop.exec();
}

QString SendTcpPacket(const QString& AHost, quint16 APort, int ATimeout, const QString& AData) {
  QTcpSocket socket;
  socket.connectToHost(AHost, APort);
  const int connectTimeout = ATimeout > 0 ? ATimeout : DefaultConnectTimeout;
  if (!socket.waitForConnected(connectTimeout)) return PacketFailed;
  socket.write((AData + QStringLiteral("\r\n")).toUtf8());
  if (!socket.waitForBytesWritten(connectTimeout)) return PacketFailed;
  // The whole time-out is waited, answer or not; whatever came by then is the answer.
  WaitResponsive(ATimeout);
  if (socket.bytesAvailable() == 0) socket.waitForReadyRead(1);
  const QByteArray answer = socket.read(MaxPacketAnswer);
  socket.abort();
  return TTextFile::Decode(answer);
}

QString SendUdpPacket(const QString& AHost, quint16 APort, int ATimeout, const QString& AData) {
  QHostAddress address(AHost);
  if (address.isNull()) {
    const QList<QHostAddress> found = QHostInfo::fromName(AHost).addresses();
    if (found.isEmpty()) return PacketFailed;
    address = found.front();
  }
  QUdpSocket socket;
  const QByteArray bytes = AData.toUtf8();
  if (socket.writeDatagram(bytes, address, APort) != bytes.size()) return PacketFailed;
  if (!socket.hasPendingDatagrams())
    WaitResponsive(ATimeout, [&socket](QEventLoop& ALoop) {
      QObject::connect(&socket, &QUdpSocket::readyRead, &ALoop, &QEventLoop::quit);
    });
  if (!socket.hasPendingDatagrams()) return QString();
  const QNetworkDatagram datagram = socket.receiveDatagram(MaxPacketAnswer);
  return TTextFile::Decode(datagram.data());
}

// %Net.SendPacket(protocol, host, port, time-out, data): sends one line over TCP
// or one datagram over UDP and gives what the peer answered within the time-out;
// "-1" when the protocol is unknown or the packet could not be sent.
QString EvaluateSendPacket(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString protocol = call.Next();
  const QString host = call.Next();
  const int32_t port = ReadIntegerSoFar(AEngine, call.Next());
  int32_t timeout = 1;
  if (!NumberFormat(AEngine).TryTextToInt(call.Next(), timeout)) timeout = 1;
  timeout = std::min(timeout, MaxPacketWait);
  const QString data = call.TakeRest();
  if (protocol != u"TCP" && protocol != u"UDP") return call.Finish(PacketFailed);
  if (port < 0 || port > 65535) return call.Finish(PacketFailed);
  // The script check sends nothing over the network.
  if (AEngine.Interpreter().ErrorCheckRunning) return call.Finish(QString());
  if (protocol == u"TCP") return call.Finish(SendTcpPacket(host, quint16(port), timeout, data));
  return call.Finish(SendUdpPacket(host, quint16(port), timeout, data));
}

}  // namespace

void RegisterSoundAndMessageBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({{"EvaluatePlaySound", &EvaluatePlaySound},
                   {"EvaluateSendMessage", &EvaluateSendMessage},
                   {"EvaluateSendPacket", &EvaluateSendPacket}});
}
