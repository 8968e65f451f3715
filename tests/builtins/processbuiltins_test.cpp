/*
 * Runs the %Process built-ins against a real program: a copy of /bin/sleep under a name built from
 * the test's process id. The platform helpers FindProcessByExecutable, ProcessRunning and
 * TerminateProcess can then check on it directly. Execute returns a handle that doubles as the
 * process id, or 0. Terminate accepts either the handle as its first argument or the id as its
 * second. TearDown ends every copy still found by name, so a failed test does not leave one
 * running for the next.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "../support/scriptfixture.h"
#include "platform/processes.h"

namespace {

// A copy of sleep under a name no other process on the machine has.
class ProcessBuiltins : public ScriptFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fDir.isValid());
    // Taking the pid modulo 1000000 keeps the name at nine characters or fewer; pid 4321 gives
    // pxs4321.
    fName = QStringLiteral("pxs%1").arg(QCoreApplication::applicationPid() % 1000000);
    fProgram = fDir.filePath(fName);
    ASSERT_TRUE(QFile::copy("/bin/sleep", fProgram));
  }
  void TearDown() override {
    // The loop repeats until no process with the copied name is found, so the temporary folder is
    // removed only after every copy has been asked to end.
    while (int64_t pid = pixmora::platform::FindProcessByExecutable(fName))
      pixmora::platform::TerminateProcess(pid, 100);
  }
  int64_t Find() { return Eval("%Process.Find(" + fName + ")").toLongLong(); }

  QTemporaryDir fDir;
  QString fName;
  QString fProgram;
};

TEST_F(ProcessBuiltins, StartFindAndEndAProgram) {
  EXPECT_EQ(Find(), 0);
  // The handle is checked both as a process id for the platform helpers and as what Find returns.
  const QString handle = Eval("%Process.Execute('" + fProgram + "', 30, 200)");
  ASSERT_GT(handle.toLongLong(), 0);
  EXPECT_TRUE(pixmora::platform::ProcessRunning(handle.toLongLong()));
  EXPECT_EQ(Find(), handle.toLongLong());
  // Found without regard to the case of "a" to "z".
  EXPECT_EQ(Eval("%Process.Find(" + fName.toUpper() + ")").toLongLong(), handle.toLongLong());

  EXPECT_EQ(Eval("%Process.Terminate(" + handle + ", 0)"), "");
  EXPECT_FALSE(pixmora::platform::ProcessRunning(handle.toLongLong()));
  EXPECT_EQ(Find(), 0);
}

TEST_F(ProcessBuiltins, WaitZeroGivesZeroEvenWhenTheProgramStarted) {
  // With a wait of 0, Execute returns 0 at once. So the id is learned by polling Find up to 200
  // times, 10 ms apart, about two seconds.
  EXPECT_EQ(Eval("%Process.Execute('" + fProgram + "', 30, 0)"), "0");
  int64_t pid = 0;
  for (int i = 0; i < 200 && pid == 0; ++i) {
    QThread::msleep(10);
    pid = Find();
  }
  ASSERT_GT(pid, 0);
  // Ended by its id.
  Eval("%Process.Terminate(0, " + QString::number(pid) + ")");
  EXPECT_FALSE(pixmora::platform::ProcessRunning(pid));
}

TEST_F(ProcessBuiltins, AProgramThatIgnoresTheRequestToEndIsForced) {
  // The shell ignores SIGTERM and then execs the sleep copy. The process keeps the id Execute
  // returned, and an ignored signal stays ignored across exec, so Terminate has to force the end.
  const QString script = QStringLiteral("trap '' TERM; exec '%1' 30").arg(fProgram);
  QFile shell(fDir.filePath("stubborn.sh"));
  ASSERT_TRUE(shell.open(QIODevice::WriteOnly));
  shell.write(script.toUtf8());
  shell.close();
  const QString handle = Eval("%Process.Execute('/bin/sh', '" + shell.fileName() + "', 300)");
  ASSERT_GT(handle.toLongLong(), 0);
  EXPECT_EQ(Find(), handle.toLongLong());  // the shell became the copy of sleep
  Eval("%Process.Terminate(" + handle + ", 0)");
  EXPECT_FALSE(pixmora::platform::ProcessRunning(handle.toLongLong()));
}

TEST_F(ProcessBuiltins, ProgramsThatEndAtOnceOrDoNotExist) {
  // Ended before the wait was over: not "ready".
  EXPECT_EQ(Eval("%Process.Execute('/bin/true', '', 300)"), "0");
  EXPECT_EQ(Eval("%Process.Execute('" + fDir.filePath("missing") + "', '', 300)"), "0");
  // A check starts nothing and names a missing program.
  fEngine.Interpreter().ScriptErrorList.clear();
  // While ErrorCheckRunning is set, Execute starts nothing and returns 0. A missing program still
  // adds one "File not found" error, and Find returning 0 below confirms nothing was started.
  fEngine.Interpreter().ErrorCheckRunning = true;
  EXPECT_EQ(Eval("%Process.Execute('" + fProgram + "', 30, 100)", true), "0");
  EXPECT_EQ(Eval("%Process.Execute('" + fDir.filePath("missing") + "', '', 100)", true), "0");
  fEngine.Interpreter().ErrorCheckRunning = false;
  EXPECT_EQ(Find(), 0);
  ASSERT_EQ(fEngine.Interpreter().ScriptErrorList.size(), 1);
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.first().contains("File not found (missing)"));
  // Ending what is not there is no error.
  EXPECT_EQ(Eval("%Process.Terminate(0, 0)%Process.Terminate(-1, 999999999)"), "");
}

TEST_F(ProcessBuiltins, ParametersAreSplitLikeACommandLineWithoutAShell) {
  const QString out = fDir.filePath("args.txt");
  QFile shell(fDir.filePath("args.sh"));
  ASSERT_TRUE(shell.open(QIODevice::WriteOnly));
  shell.write(QStringLiteral("echo \"$1|$2\" > '%1'\n").arg(out).toUtf8());
  shell.close();
  qunsetenv("PIXMORA_TEST_UNSET");
  // The quoted "a b" stays one argument. %PIXMORA_TEST_UNSET%;x names an unset variable and
  // reaches the script unchanged as the second argument.
  Eval("%Process.Execute('/bin/sh', '" + shell.fileName() + " \"a b\" %PIXMORA_TEST_UNSET%;x', 0)");
  // The shell writes its one line; waited for until it is there whole.
  QByteArray written;
  // The file is read again until its line ends with a newline or ten seconds pass. This keeps a
  // partly written line from being compared.
  QDeadlineTimer deadline(10000);
  while (!written.endsWith('\n') && !deadline.hasExpired()) {
    QFile file(out);
    if (file.open(QIODevice::ReadOnly)) written = file.readAll();
    if (!written.endsWith('\n')) QThread::msleep(10);
  }
  EXPECT_EQ(written.trimmed(), "a b|%PIXMORA_TEST_UNSET%;x");
}

}  // namespace
