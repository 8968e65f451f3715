// The built-ins that start, find and end programs.
//
//   %Process.Execute( program, parameters, wait )
//   %Process.Terminate( handle, process id )
//   %Process.Find( executable )
//
// A handle is the process id of a program Process.Execute started.

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "files/pathrules.h"
#include "platform/processes.h"
#include "script/builtincall.h"

namespace {

// The longest Process.Execute waits for a program to settle: the frame waits
// with it.
constexpr int MaxExecuteWait = 10000;
// How long a program may take to end after it was asked to, before it is forced.
constexpr int TerminateGracePeriod = 1000;
constexpr int FileNotFoundErrorType = 1;

bool ProgramExists(const QString& AProgram) {
  if (AProgram.contains(QLatin1Char('/'))) return QFileInfo(AProgram).isFile();
  return !QStandardPaths::findExecutable(AProgram).isEmpty();
}

QString EvaluateExecute(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString program = ExpandEnvironmentStrings(call.Next());
  const QString parameters = ExpandEnvironmentStrings(call.Next());
  const int32_t wait = ReadIntegerSoFar(AEngine, call.TakeRest());

  if (AEngine.Interpreter().ErrorCheckRunning) {
    if (!ProgramExists(program))
      call.Error(AEngine.Interpreter().se_messages.filenotfound + QStringLiteral(" (") +
                     SeperateFilenameFromPath(program) + QLatin1Char(')'),
                 FileNotFoundErrorType);
    return call.Finish(QStringLiteral("0"));
  }
  // The program runs in its own folder when that exists.
  const QString folder = SeperatePathFromFilename(program);
  const QString workingDirectory =
      !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
  const int64_t pid = pixmora::platform::StartProcess(program, parameters, workingDirectory);
  if (pid <= 0 || wait <= 0) return call.Finish(QStringLiteral("0"));
  // "Ready" is: started and still running when the wait is over.
  if (pixmora::platform::WaitForProcessEnd(pid, std::min(wait, MaxExecuteWait))) {
    return call.Finish(QStringLiteral("0"));
  }
  return call.Finish(QString::number(pid));
}

QString EvaluateTerminate(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const int32_t handle = ReadIntegerSoFar(AEngine, call.Next());
  const int32_t processId = ReadIntegerSoFar(AEngine, call.TakeRest());
  pixmora::platform::TerminateProcess(handle >= 1 ? handle : processId, TerminateGracePeriod);
  return call.Finish();
}

QString EvaluateGetProcessID(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString executable = call.TakeRest();
  return call.Finish(QString::number(pixmora::platform::FindProcessByExecutable(executable)));
}

}  // namespace

void RegisterProcessBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateExecute", &EvaluateExecute},
      {"EvaluateTerminate", &EvaluateTerminate},
      {"EvaluateGetProcessID", &EvaluateGetProcessID},
  });
}
