// pixmoractl as a user runs it.
#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

TRun RunCtl(const QStringList& AArguments) {
  QProcess process;
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", AArguments);
  process.waitForFinished();
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

TEST(Pixmoractl, ListsTheScreensOfACollection) {
  const QString fixtures = QStringLiteral(PIXMORA_FIXTURES) + "/collections/";
  const TRun run = RunCtl({"screens", fixtures + "windows.sd"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QString::fromUtf8("0\tCafé €\t") + fixtures + "chars/Smile.cd\n1\tPlain\t\n");
}

TEST(Pixmoractl, ReportsBadInput) {
  const QString fixtures = QStringLiteral(PIXMORA_FIXTURES) + "/collections/";
  TRun run = RunCtl({"screens", fixtures + "missing-enddef.sd"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Out, "0\tFirst\t\n1\tSecond\t\n");
  EXPECT_TRUE(run.Err.contains("//EndDef"));

  run = RunCtl({"screens", fixtures + "missing.sd"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("missing.sd not found")) << run.Err.toStdString();

  EXPECT_EQ(RunCtl({"screens"}).ExitCode, 2);
  run = RunCtl({"frobnicate"});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(run.Err.contains("screens FILE.sd"));
  EXPECT_EQ(RunCtl({"--help"}).ExitCode, 0);
}

TEST(Pixmoractl, EvaluatesAnExpression) {
  TRun run = RunCtl({"eval", "%Math.Add(1, 2)"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "3\n");

  // With --check the script errors follow the output; they make the exit status 1.
  run = RunCtl({"eval", "--check", "a%Foo(1)b"});
  EXPECT_EQ(run.ExitCode, 1);
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  EXPECT_EQ(lines[0], "ab");
  EXPECT_TRUE(lines[1].startsWith("1,0#")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(" - Unknown function (Foo)")) << lines[1].toStdString();

  run = RunCtl({"eval"});
  EXPECT_EQ(run.ExitCode, 2);
}
