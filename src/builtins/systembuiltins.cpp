// The built-ins that tell about the machine: computer and user, screen,
// network interfaces, memory, uptime, processor load, drives, and the date
// and time. Property names are compared exactly; an unknown one gives an
// empty text and, during a script check, an error.

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <cmath>
#include <optional>

#include "builtins/builtinreading.h"
#include "builtins/datetimeformat.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "engine/systemservices.h"
#include "platform/localclock.h"
#include "platform/networkinformation.h"
#include "platform/screensaverstate.h"
#include "platform/systeminformation.h"
#include "script/builtincall.h"
#include "script/scriptengineelement.h"

using namespace pixmora::platform;

namespace {

// The one property argument of a call, as written and as evaluated.
struct TPropertyArgument {
  QStringView Written;
  QString Value;
};

TPropertyArgument TakeProperty(TBuiltinCall& ACall) {
  bool separator = false;
  TPropertyArgument argument;
  argument.Written = ACall.NextRaw(&separator);
  argument.Value = ACall.Evaluate(argument.Written, separator);
  return argument;
}

// Reports an argument that is not allowed (or no number) during a check.
void ReportArgument(TBuiltinCall& ACall, const QString& AMessage, const TPropertyArgument& A) {
  ACall.Error(AMessage + QStringLiteral(" (") + A.Written.trimmed().toString() +
                  QStringLiteral(" -> ") + A.Value + u')',
              1);
}

QString UnknownProperty(TPixmoraClass& AEngine, TBuiltinCall& ACall, const TPropertyArgument& A) {
  ReportArgument(ACall, AEngine.Interpreter().se_messages.pnotallowed, A);
  return ACall.Finish();
}

// %System.Info(ComputerName | UserName | ScreenSaverActive)
QString EvaluateGetInfo(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TPropertyArgument property = TakeProperty(call);
  TSystemSource& source = AEngine.System().Source();
  if (property.Value == u"ComputerName") return call.Finish(source.HostName());
  if (property.Value == u"UserName") return call.Finish(source.UserName());
  if (property.Value == u"ScreenSaverActive")
    return call.Finish(ScreenSaverActive() ? QStringLiteral("1") : QStringLiteral("0"));
  return UnknownProperty(AEngine, call, property);
}

// %System.Display(Height | Width | ColorDepth | RefreshRate | LCDfps): the
// primary screen in device pixels; 0 without a screen.
QString EvaluateDisplay(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TPropertyArgument property = TakeProperty(call);
  if (property.Value == u"LCDfps")
    return call.Finish(QString::number(AEngine.FrameCycle().LastFrameRate()));
  const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  const double ratio = screen ? screen->devicePixelRatio() : 0;
  std::optional<int64_t> value;
  if (property.Value == u"Height")
    value = screen ? qRound(screen->geometry().height() * ratio) : 0;
  else if (property.Value == u"Width")
    value = screen ? qRound(screen->geometry().width() * ratio) : 0;
  else if (property.Value == u"ColorDepth")
    value = screen ? screen->depth() : 0;
  else if (property.Value == u"RefreshRate")
    value = screen ? qRound(screen->refreshRate()) : 0;
  if (!value) return UnknownProperty(AEngine, call, property);
  return call.Finish(QString::number(*value));
}

// %System.Network(interface, property)
QString EvaluateNetwork(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TPropertyArgument interfaceArgument = TakeProperty(call);
  int32_t index = 0;
  if (!NumberFormat(AEngine).TryTextToInt(interfaceArgument.Value, index))
    ReportArgument(call, AEngine.Interpreter().se_messages.notanumber, interfaceArgument);
  const TPropertyArgument property = TakeProperty(call);
  TNetworkInformation& network = AEngine.System().Network();
  const QString& p = property.Value;
  auto number = [&call](int64_t AValue) { return call.Finish(QString::number(AValue)); };
  if (p == u"Connected")
    return call.Finish(network.GetProperty(index, bpConnected) ? QStringLiteral("1")
                                                               : QStringLiteral("0"));
  if (p == u"Name") return call.Finish(network.GetProperty(index, spDescription));
  if (p == u"Type") return number(network.GetProperty(index, ipInterfaceType));
  if (p == u"Speed") return number(network.GetProperty(index, ipSpeed));
  if (p == u"PacketsIn") return number(network.GetProperty(index, ipTotalDownload));
  if (p == u"PacketsOut") return number(network.GetProperty(index, ipTotalUpload));
  if (p == u"IP") return call.Finish(network.GetProperty(index, spIP));
  if (p == u"IPMask") return call.Finish(network.GetProperty(index, spSubnet));
  if (p == u"IPGateway") return call.Finish(network.GetProperty(index, spGateway));
  if (p == u"IPDHCP") return call.Finish(network.GetProperty(index, spDHCP));
  if (p == u"IPWINS") return call.Finish(network.GetProperty(index, spWINS));
  return UnknownProperty(AEngine, call, property);
}

// %System.Memory(property): KB, or the load in percent.
QString EvaluateMemory(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TPropertyArgument property = TakeProperty(call);
  static const QStringList properties = {
      QStringLiteral("MemorySize"),   QStringLiteral("MemoryFree"),   QStringLiteral("MemoryUsed"),
      QStringLiteral("PagefileSize"), QStringLiteral("PagefileFree"), QStringLiteral("MemoryLoad")};
  const qsizetype which = properties.indexOf(property.Value);
  if (which < 0) return UnknownProperty(AEngine, call, property);
  TMemoryStatus status;
  if (!AEngine.System().Information().GetMemoryStatus(status)) return call.Finish();
  const uint64_t values[] = {
      status.TotalKB,     status.AvailableKB, status.TotalKB - status.AvailableKB,
      status.SwapTotalKB, status.SwapFreeKB,  status.Load};
  return call.Finish(QString::number(values[which]));
}

// %System.Uptime(): milliseconds since system start; arguments are skipped.
QString EvaluateUptime(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  return call.Finish(QString::number(AEngine.System().Information().UptimeMilliseconds()));
}

// %System.CPU(Usage): the processor load since the previous call, 0 to 100.
QString EvaluateCPU(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TPropertyArgument property = TakeProperty(call);
  if (property.Value != u"Usage") return UnknownProperty(AEngine, call, property);
  return call.Finish(QString::number(AEngine.System().Information().GetCPUUsage()));
}

// %System.Drive(folder, Free | Size | Used | Load | Title): the file system
// that holds the folder; empty when the folder does not exist.
QString EvaluateDrive(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString folder = TakeProperty(call).Value;
  const TPropertyArgument property = TakeProperty(call);
  const QString& p = property.Value;
  if (p != u"Free" && p != u"Size" && p != u"Used" && p != u"Load" && p != u"Title")
    return UnknownProperty(AEngine, call, property);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return call.Finish();
  if (p == u"Title") return call.Finish(AEngine.System().Information().VolumeLabel(folder));
  // A failed space query counts as -1 bytes, which is 0 KB.
  int64_t total = -1, available = -1;
  uint64_t totalBytes = 0, availableBytes = 0;
  if (AEngine.System().Source().FolderSpace(folder, totalBytes, availableBytes)) {
    total = int64_t(std::min<uint64_t>(totalBytes, INT64_MAX));
    available = int64_t(std::min<uint64_t>(availableBytes, INT64_MAX));
  }
  const int64_t totalKB = total / 1024, availableKB = available / 1024;
  if (p == u"Free") return call.Finish(QString::number(availableKB));
  if (p == u"Size") return call.Finish(QString::number(totalKB));
  if (p == u"Used") return call.Finish(QString::number((total - available) / 1024));
  // Load: the used share in percent, halves to the even neighbour.
  if (totalKB <= 0) return call.Finish();
  const double load = 100.0 - double(availableKB) * 100.0 / double(totalKB);
  return call.Finish(QString::number(int64_t(std::nearbyint(load))));
}

// %System.DateTime(pattern): the current local time.
QString EvaluateDateTime(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString pattern = call.TakeRest();
  return call.Finish(FormatDateTimePattern(pattern, CurrentDateTime(), QLocale()));
}

// Milliseconds of a day, and of the whole span a date-time can have.
constexpr int64_t MillisecondsPerDay = 86400000;

// "2013-12-10 13:45:30:250" → milliseconds since the start of the Julian
// day count; throws when a field is out of range.
int64_t ReadDateTime(TPixmoraClass& AEngine, const QString& AText) {
  QStringView rest(AText);
  auto field = [&rest, &AEngine](QChar ADelimiter) {
    const qsizetype end = rest.indexOf(ADelimiter);
    const QStringView piece = end < 0 ? rest : rest.left(end);
    rest = end < 0 ? QStringView() : rest.mid(end + 1);
    return ReadIntegerSoFar(AEngine, piece);
  };
  const int year = field(u'-'), month = field(u'-'), day = field(u' ');
  const int hour = field(u':'), minute = field(u':'), second = field(u':');
  const int millisecond = ReadIntegerSoFar(AEngine, rest);
  // The range of dates a script can write, as the date type of the language has it.
  constexpr int MinYear = 1, MaxYear = 9999;
  const QDate date(year, month, day);
  if (year < MinYear || year > MaxYear || !date.isValid() || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw TScriptRuntimeError("invalid date or time");
  return date.toJulianDay() * MillisecondsPerDay +
         ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

// %System.DateDiff(first, second, variable): whole days from first to
// second; the variable, when it exists, gets the milliseconds beyond them.
QString EvaluateDateDiff(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString first = call.Next();
  const QString second = call.Next();
  const QString name = call.TakeRest();
  const int64_t from = ReadDateTime(AEngine, first);
  const int64_t to = ReadDateTime(AEngine, second);
  const int64_t sign = from > to ? -1 : 1;
  // Counted in whole milliseconds, so no rounding can move a day boundary.
  const int64_t span = from > to ? from - to : to - from;
  if (auto* variable = AEngine.ScriptEngineTree().Find<TScriptVariable>(name))
    variable->Value = QString::number(sign * (span % MillisecondsPerDay));
  return call.Finish(QString::number(sign * (span / MillisecondsPerDay)));
}

}  // namespace

void RegisterSystemBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateGetInfo", &EvaluateGetInfo},
      {"EvaluateDisplay", &EvaluateDisplay},
      {"EvaluateNetwork", &EvaluateNetwork},
      {"EvaluateMemory", &EvaluateMemory},
      {"EvaluateUptime", &EvaluateUptime},
      {"EvaluateCPU", &EvaluateCPU},
      {"EvaluateDrive", &EvaluateDrive},
      {"EvaluateDateTime", &EvaluateDateTime},
      {"EvaluateDateDiff", &EvaluateDateDiff},
  });
}
