// What a new user of pixmoractl meets: help for every command, errors with
// their lines, pictures of text displays, a quiet and read-only tool.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// ExitCode stays -1 until the tool has been run.
struct TRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// Runs the built tool with the given environment, waits up to 60 seconds, and decodes both output
// streams as UTF-8.
TRun Ctl(const QStringList& AArguments,
         const QProcessEnvironment& AEnvironment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(AEnvironment);
  process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", AArguments);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

QString Fixture(const QString& AName) {
  return QStringLiteral(PIXMORA_FIXTURES) + "/" + AName;
}

// Command names are taken from help lines that start with two spaces and a lowercase name. At
// least 6 must be found, so a changed help layout cannot leave the loop checking nothing. Each
// command's own help must start with its usage and contain an example.
TEST(PixmoractlUsage, EveryCommandAnswersHelpWithItsOptionsAndAnExample) {
  const TRun list = Ctl({"--help"});
  ASSERT_EQ(list.ExitCode, 0);
  const QRegularExpression commandLine(QStringLiteral("^  ([a-z-]+) "),
                                       QRegularExpression::MultilineOption);
  QStringList commands;
  for (auto it = commandLine.globalMatch(list.Out); it.hasNext();)
    commands << it.next().captured(1);
  ASSERT_GE(commands.size(), 6) << list.Out.toStdString();
  for (const QString& command : commands) {
    const TRun help = Ctl({command, "--help"});
    SCOPED_TRACE(command.toStdString());
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith("usage: pixmoractl " + command)) << help.Out.toStdString();
    EXPECT_TRUE(help.Out.contains("example: pixmoractl " + command))
        << "add PIXMORACTL_COMMAND_HELP(\"" << command.toStdString()
        << "\", ...) with the options and an example to its file in app/ctl/";
  }
  EXPECT_TRUE(Ctl({"render", "--help"}).Out.contains("gfx:WIDTHxHEIGHT"));
}

// Each problem is printed as file:line: error: text [screen "name"], with line numbers counted in
// the file (15 and 25), and a summary goes to stderr. With --screen and --lines, rows count within
// the screen, so the same problem becomes "4,0#Row 4". A clean screen exits with 0 and no output,
// and an unknown option exits with 2, not with the script-error status 1.
TEST(PixmoractlUsage, CheckNamesEveryProblemWithItsLineInTheFile) {
  const QString file = Fixture("collections/errors.sd");
  TRun run = Ctl({"check", file});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, file + ":15: error: Unknown function (Nowhere) [screen \"Second\"]\n" + file +
                         ":25: error: Unknown function (Elsewhere) [screen \"Third\"]\n");
  EXPECT_TRUE(run.Err.contains("2 errors, 0 warnings in 3 screens")) << run.Err.toStdString();

  // One screen; the editor's lines for tools.
  run = Ctl({"check", file, "--screen", "Second", "--lines"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Out, "4,0#Row 4 - Unknown function (Nowhere)\n");
  run = Ctl({"check", file, "--screen", "First"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Out.isEmpty());

  EXPECT_EQ(Ctl({"check", file, "--bogus"}).ExitCode, 2);
}

// For both commands, an empty file, a folder and a missing file each exit with 1 and say why on
// stderr.
TEST(PixmoractlUsage, BadCollectionFilesAreNamed) {
  QTemporaryDir temp;
  QFile(temp.filePath("empty.sd")).open(QIODevice::WriteOnly);
  const struct {
    QString File;
    QString Said;
  } cases[] = {{temp.filePath("empty.sd"), "is empty"},
               {temp.path(), "is a folder"},
               {temp.filePath("none.sd"), "none.sd not found"}};
  for (const auto& c : cases)
    for (const char* command : {"check", "render"}) {
      const TRun run = Ctl({command, c.File});
      EXPECT_EQ(run.ExitCode, 1) << command;
      EXPECT_TRUE(run.Err.contains(c.Said)) << command << ": " << run.Err.toStdString();
    }
}

// The unclosed call is reported on row 1 with the function named; adding the closing parenthesis
// makes the check pass.
TEST(PixmoractlUsage, EvalCheckReportsACallThatIsNeverClosed) {
  const TRun run = Ctl({"eval", "--check", "%Math.Add(1, 2"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Out.contains("0#Row 1 - Missing or surplus parenthesis (Math.Add: no closing"))
      << run.Out.toStdString();
  EXPECT_EQ(Ctl({"eval", "--check", "%Math.Add(1, 2)"}).ExitCode, 0);
}

// Copying the demo into a temporary folder places the picture beside it as demo-1.png. Each cell
// is 5 dots plus a one-dot gap, plus one extra gap at the edge, so the width is (20*6+1)*4 = 484
// and the height is (4*9+1)*4 = 148.
TEST(PixmoractlUsage, ATextDisplayBecomesAPictureOfItsCells) {
  QTemporaryDir temp;
  const QString collection = temp.filePath("demo.sd");
  ASSERT_TRUE(QFile::copy(QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd", collection));
  const TRun run = Ctl({"render", collection, "--screen", "1", "--format", "png"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QString picture = temp.filePath("demo-1.png");
  EXPECT_TRUE(run.Err.contains("wrote " + picture)) << run.Err.toStdString();
  const QImage image(picture);
  ASSERT_FALSE(image.isNull());
  // 20 x 4 cells of 5 x 8 dots, one dot apart, 4 times enlarged.
  EXPECT_EQ(image.size(), QSize((20 * 6 + 1) * 4, (4 * 9 + 1) * 4));
  // Lit dots: the screen shows text and custom characters.
  int lit = 0;
  // A pixel counts as lit when its gray value is below 64. Each dot covers 4x4 = 16 pixels, so
  // more than 1600 lit pixels means more than 100 lit dots.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lit += qGray(image.pixel(x, y)) < 64;
  EXPECT_GT(lit, 100 * 16);
}

// HOME and XDG_DATA_HOME point into a temporary folder, and XDG_RUNTIME_DIR is removed. eval must
// print only its result, with nothing on stderr. Listing controllers must still succeed, and no
// data/pixmora folder may be created.
TEST(PixmoractlUsage, TheToolIsQuietAndListingWritesNothing) {
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("XDG_RUNTIME_DIR");
  environment.insert("HOME", home.path());
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  const TRun eval = Ctl({"eval", "%Math.Add(1, 2)"}, environment);
  EXPECT_EQ(eval.Out, "3\n");
  EXPECT_TRUE(eval.Err.isEmpty()) << eval.Err.toStdString();
  const TRun controllers = Ctl({"controllers"}, environment);
  EXPECT_EQ(controllers.ExitCode, 0) << controllers.Err.toStdString();
  EXPECT_TRUE(controllers.Out.contains("controller/recorder/"));
  EXPECT_FALSE(QDir(home.filePath("data/pixmora")).exists());
}

}  // namespace
