#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace pixmora::platform {

namespace {

// How often a wait looks whether the process has ended.
constexpr int ProcessPollInterval = 10;
// How long a killed process may take to disappear: the signal is delivered
// asynchronously, so the caller would otherwise still see it running.
constexpr int KilledProcessSettleTime = 1000;

QString UpperAscii(const QString& AText) {
  QString result = AText;
  for (QChar& c : result)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return result;
}

// The state letter of /proc/PID/stat ("R", "S", "Z" …), empty when gone.
QChar ProcessState(int64_t AProcessId) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(AProcessId));
  if (!stat.open(QIODevice::ReadOnly)) return {};
  const QByteArray line = stat.read(4096);
  // The command name in parentheses may hold blanks and ")": the state
  // follows the last ")".
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0 || close + 2 >= line.size()) return {};
  return QChar(line.at(close + 2));
}

}  // namespace

int64_t StartProcess(const QString& AProgram, const QString& AParameters,
                     const QString& AWorkingDirectory) {
  QProcess process;
  process.setProgram(AProgram);
  process.setArguments(QProcess::splitCommand(AParameters));
  if (!AWorkingDirectory.isEmpty()) process.setWorkingDirectory(AWorkingDirectory);
  process.setStandardInputFile(QProcess::nullDevice());
  // A group of its own: a signal meant for Pixmora (Ctrl+C in its terminal)
  // does not end the programs scripts started.
  process.setChildProcessModifier([] { setpgid(0, 0); });
  qint64 pid = 0;
  if (!process.startDetached(&pid)) return 0;
  return pid;
}

bool ProcessRunning(int64_t AProcessId) {
  if (AProcessId <= 0) return false;
  const QChar state = ProcessState(AProcessId);
  return !state.isNull() && state != QLatin1Char('Z') && state != QLatin1Char('X');
}

bool WaitForProcessEnd(int64_t AProcessId, int AMilliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (ProcessRunning(AProcessId)) {
    if (timer.elapsed() >= AMilliseconds) return false;
    QThread::msleep(ProcessPollInterval);
  }
  return true;
}

bool TerminateProcess(int64_t AProcessId, int AGraceMilliseconds) {
  if (AProcessId <= 0 || AProcessId == getpid() || !ProcessRunning(AProcessId)) return false;
  const pid_t pid = pid_t(AProcessId);
  if (::kill(pid, SIGTERM) != 0) return false;
  if (!WaitForProcessEnd(AProcessId, AGraceMilliseconds)) {
    ::kill(pid, SIGKILL);
    WaitForProcessEnd(AProcessId, KilledProcessSettleTime);
  }
  return true;
}

int64_t FindProcessByExecutable(const QString& AExecutable) {
  const QString wanted = UpperAscii(AExecutable);
  if (wanted.isEmpty()) return 0;
  int64_t found = 0;
  QDir proc(QStringLiteral("/proc"));
  QList<int64_t> ids;
  for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const int64_t id = entry.toLongLong(&ok);
    if (ok) ids.append(id);
  }
  std::sort(ids.begin(), ids.end());
  for (int64_t id : ids) {
    if (!ProcessRunning(id)) continue;
    const QString base = QStringLiteral("/proc/%1/").arg(id);
    // The executable's file name where we may read it, else the command name
    // (cut to 15 characters by the kernel).
    const QString exe = QFileInfo(base + QStringLiteral("exe")).symLinkTarget();
    bool match = !exe.isEmpty() && UpperAscii(QFileInfo(exe).fileName()) == wanted;
    if (!match && exe.isEmpty()) {
      QFile comm(base + QStringLiteral("comm"));
      if (comm.open(QIODevice::ReadOnly)) {
        const QString name = UpperAscii(QString::fromUtf8(comm.read(64)).trimmed());
        match = name == wanted || (name.size() == 15 && wanted.startsWith(name));
      }
    }
    if (match) found = id;
  }
  return found;
}

}  // namespace pixmora::platform
