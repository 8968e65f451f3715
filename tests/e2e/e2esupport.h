/*
 * Starts a program with a given environment and waits for it up to a timeout. It returns the exit
 * status, whether it finished, and both output streams decoded as UTF-8.
 */
#pragma once

// Running the built programs as a user does: arguments in, exit status and
// both output streams out.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TProgramRun {
  int ExitCode = -1;
  bool Finished = false;
  QString Out;
  QString Err;
};

inline TProgramRun RunProgram(
    const QString& AProgram, const QStringList& AArguments,
    const QProcessEnvironment& AEnvironment = QProcessEnvironment::systemEnvironment(),
    int ATimeoutMilliseconds = 30000) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  process.start(AProgram, AArguments);
  TProgramRun run;
  run.Finished = process.waitForFinished(ATimeoutMilliseconds);
  // On timeout the child is killed and reaped before the QProcess goes out of scope.
  if (!run.Finished) {
    process.kill();
    process.waitForFinished();
  }
  // Also -1 after a crash or the kill above, so a run that did not exit normally never matches an
  // expected status.
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}
