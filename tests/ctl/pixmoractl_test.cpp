// pixmoractl as a user runs it.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Uses the inherited environment and QProcess's default wait of 30 seconds.
TRun RunCtl(const QStringList& AArguments) {
  QProcess process;
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", AArguments);
  process.waitForFinished();
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

}  // namespace

// One line per screen: index, tab, name, tab, then the path of its character file. The name
// survives as UTF-8, and a screen without a character file ends its line with a tab.
TEST(Pixmoractl, ListsTheScreensOfACollection) {
  const QString fixtures = QStringLiteral(PIXMORA_FIXTURES) + "/collections/";
  const TRun run = RunCtl({"screens", fixtures + "windows.sd"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, QString::fromUtf8("0\tCafé €\t") + fixtures + "chars/Smile.cd\n1\tPlain\t\n");
}

// A missing //EndDef is only a warning on stderr: the exit status stays 0 and both screens are
// listed. A missing file exits with 1. A missing argument or an unknown command is a usage error,
// which exits with 2, and the usage text names "screens FILE.sd".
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

// eval prints the result followed by a newline.
TEST(Pixmoractl, EvaluatesAnExpression) {
  TRun run = RunCtl({"eval", "%Math.Add(1, 2)"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "3\n");

  // With --check the script errors follow the output; they make the exit status 1.
  run = RunCtl({"eval", "--check", "a%Foo(1)b"});
  // The unknown call produces no text, so the output is "ab", followed by the error line "1,0#...
  // - Unknown function (Foo)".
  EXPECT_EQ(run.ExitCode, 1);
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << run.Out.toStdString();
  EXPECT_EQ(lines[0], "ab");
  EXPECT_TRUE(lines[1].startsWith("1,0#")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(" - Unknown function (Foo)")) << lines[1].toStdString();

  run = RunCtl({"eval"});
  EXPECT_EQ(run.ExitCode, 2);
}

TEST(Pixmoractl, RendersAScreenFrameByFrame) {
  const QString demo = QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd";
  TRun run = RunCtl({"render", demo, "--frames", "3"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 15);  // three frames of four rows and a "-"
  EXPECT_EQ(lines[4], "-");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].size(), 20);
  EXPECT_TRUE(lines[13].trimmed().endsWith(" 3")) << lines[13].toStdString();  // frame 3

  // In JSON each frame is one line. Only the first frame carries the screen's 8 custom characters
  // and sent text; the second frame sends nothing.
  run = RunCtl({"render", demo, "--screen", "Icons", "--frames", "2", "--format", "json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QStringList frames = run.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(frames.size(), 2);
  const QJsonObject first = QJsonDocument::fromJson(frames[0].toUtf8()).object();
  const QJsonObject second = QJsonDocument::fromJson(frames[1].toUtf8()).object();
  EXPECT_EQ(first["customChars"].toObject().size(), 8);  // the screen's characters, once
  EXPECT_TRUE(first["textSent"].toBool());
  EXPECT_TRUE(second["customChars"].toObject().isEmpty());
  EXPECT_FALSE(second["textSent"].toBool());  // nothing changed

  // A malformed display size is a usage error, which exits with 2. A size that is too large is
  // refused with "at most" before anything is allocated. An unknown screen exits with 1.
  EXPECT_EQ(RunCtl({"render", demo, "--display", "text:bad"}).ExitCode, 2);
  // Larger than any display a controller may report: refused, not allocated.
  const TRun huge = RunCtl({"render", demo, "--display", "text:9999x9999"});
  EXPECT_EQ(huge.ExitCode, 2);
  EXPECT_TRUE(huge.Err.contains("at most")) << huge.Err.toStdString();
  EXPECT_EQ(RunCtl({"render", demo, "--display", "gfx:9999x9999"}).ExitCode, 2);
  EXPECT_EQ(RunCtl({"render", demo, "--screen", "Nowhere"}).ExitCode, 1);
}

// The Broken screen's problem is reported on row 6; the Rows screen is clean, exits with 0 and
// prints nothing.
TEST(Pixmoractl, ChecksAScript) {
  const QString fixtures = QStringLiteral(PIXMORA_FIXTURES) + "/render/render.sd";
  TRun run = RunCtl({"check", fixtures, "--screen", "Broken", "--lines"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Out.startsWith("6,0#Row 6 - ")) << run.Out.toStdString();
  run = RunCtl({"check", fixtures, "--screen", "Rows"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.isEmpty());
}

// With --root the counters come from a fixture tree. The listing begins with the machine name, and
// each deeper level is indented by two more spaces. A single counter read with --once prints
// 12000. An unknown counter exits with 1, and an argument that is not a path or an unknown option
// exits with 2. Without --root the machine's own processor load must be a number from 0 to 100.
TEST(Pixmoractl, ListsAndReadsPerformanceCounters) {
  const QString root = QStringLiteral(PIXMORA_FIXTURES) + "/system/machine";
  TRun run = RunCtl({"counters", "--root", root});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith("\\\\pixbox\n  Memory\n    % Committed Bytes In Use\n"))
      << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains("  Processor\n    0\n      % Idle Time\n"));
  EXPECT_TRUE(run.Out.contains("    coretemp Package id 0\n      Fan Speed\n"));

  run = RunCtl({"counters", "\\Memory\\Available MBytes", "--once", "--root", root});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out, "12000\n");

  run = RunCtl({"counters", "\\Nothing\\Counter", "--once", "--root", root});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("names no counter")) << run.Err.toStdString();
  EXPECT_EQ(RunCtl({"counters", "no path"}).ExitCode, 2);
  EXPECT_EQ(RunCtl({"counters", "--frobnicate"}).ExitCode, 2);

  // This machine's processors.
  run = RunCtl({"counters", "\\Processor(_Total)\\% Processor Time", "--once"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  bool isNumber = false;
  const double load = run.Out.trimmed().toDouble(&isNumber);
  EXPECT_TRUE(isNumber) << run.Out.toStdString();
  EXPECT_GE(load, 0);
  EXPECT_LE(load, 100);
}
