// The first mistakes a user makes, run as the user runs them: each must say
// what is wrong on standard error and end with the right exit status.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "e2esupport.h"
#include "platform/instancelock.h"

namespace {

const QString AppFolder = QStringLiteral(PIXMORA_APP_DIR);

class PixmoraMistakes : public ::testing::Test {
 protected:
  // Each test gets its own runtime folder and a shared-config name that carries the test process
  // id, so parallel runs do not meet.
  void SetUp() override {
    ASSERT_TRUE(fTemp.isValid());
    fEnvironment.insert("XDG_RUNTIME_DIR", fTemp.path());
    fEnvironment.insert(
        "PIXMORA_SHARED_CONFIG_DATA_NAME",
        "/PixmoraMistakesTest" + QString::number(QCoreApplication::applicationPid()));
  }
  QString Path(const QString& AName) const { return fTemp.path() + "/" + AName; }
  void Write(const QString& AName, const QByteArray& AData) const {
    QFile file(Path(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
  }
  // A start-up that would succeed ends by itself (shutdown:1).
  TProgramRun Run(const QStringList& AArguments) const {
    // Headless, with a user folder inside the scratch folder; the case's own arguments come last.
    return RunProgram(
        AppFolder + "/pixmora",
        QStringList{"--headless", "configpath:" + Path("user"), "shutdown:1"} + AArguments,
        fEnvironment);
  }

  QTemporaryDir fTemp;
  QProcessEnvironment fEnvironment = QProcessEnvironment::systemEnvironment();
};

TEST_F(PixmoraMistakes, EachMistakeIsNamedWithItsExitStatus) {
  // A folder named like a script, for the "is a folder" case.
  QDir().mkpath(Path("folder.sd"));
  Write("empty.sd", "");
  // Sixteen bytes with zeros among them, hence the explicit length; the literal alone would stop
  // at the first zero.
  Write("picture.sd", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  // Text with no "//ScreenDef" line in it.
  Write("prose.sd", "Dear display,\r\nplease show the time.\r\n");
  const QString demo = "scriptfile:" + AppFolder + "/data/scripts/demo.sd";
  struct TCase {
    QStringList Arguments;
    int ExitCode;
    QStringList Said;  // every text must be on standard error
  } cases[] = {
      {{"scriptfile:" + Path("missing.sd")}, 1, {"scriptfile:", "missing.sd not found"}},
      {{"scriptfile:" + Path("folder.sd")}, 1, {"folder.sd is a folder"}},
      {{"scriptfile:" + Path("empty.sd")}, 1, {"empty.sd is empty", "//ScreenDef"}},
      {{"scriptfile:" + Path("picture.sd")}, 1, {"picture.sd is not a script collection"}},
      {{"scriptfile:" + Path("prose.sd")}, 1, {"prose.sd holds no screens", "//ScreenDef"}},
      {{demo, "--bogus"}, 2, {"unknown option \"--bogus\"", "pixmora --help"}},
      {{demo, "bogus:1"}, 2, {"unknown option \"bogus:1\""}},
      {{demo, "controller:nosuch"},
       1,
       {"controller:nosuch", "no controller library in controller/nosuch/", "recorder",
        "terminal"}},
      // The sound start as the comparison: it says nothing of the above.
      {{demo, "controller:recorder"}, 0, {}},
  };
  // Each case runs in a fresh process with the same environment.
  for (const TCase& c : cases) {
    const TProgramRun run = Run(c.Arguments);
    SCOPED_TRACE(c.Arguments.join(' ').toStdString() + "\n" + run.Err.toStdString());
    // Stops the test at the first case that did not finish in time.
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    // Each listed text is checked on its own, so the order of the messages does not matter.
    for (const QString& text : c.Said) EXPECT_TRUE(run.Err.contains(text)) << text.toStdString();
    // The case with exit status 0 must name none of the mistakes on standard error.
    if (c.ExitCode == 0) {
      for (const char* mistake : {"scriptfile:", "unknown option", "controller:"})
        EXPECT_FALSE(run.Err.contains(mistake)) << run.Err.toStdString();
    }
  }
}

TEST_F(PixmoraMistakes, ASecondInstanceSaysSoAndEnds) {
  // The lock is taken in this process, so this process's own environment needs the runtime folder
  // that the child is given.
  qputenv("XDG_RUNTIME_DIR", fTemp.path().toLocal8Bit());
  pixmora::platform::TInstanceLock running(QStringLiteral("PixmoraMutex"));
  // Holding the lock makes the child the second instance.
  ASSERT_TRUE(running.TryLock());
  const QString demo = "scriptfile:" + AppFolder + "/data/scripts/demo.sd";
  TProgramRun run = Run({demo, "controller:recorder"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("already running")) << run.Err.toStdString();
  // The message names the option that allows more instances.
  EXPECT_TRUE(run.Err.contains("multipleinstances:1")) << run.Err.toStdString();
  // With that option the same start succeeds while the lock is still held.
  run = Run({demo, "controller:recorder", "multipleinstances:1"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
}

TEST_F(PixmoraMistakes, AStoredControllerThatWentAwayIsReplacedByThePreviewWithANote) {
  const QString demo = "scriptfile:" + AppFolder + "/data/scripts/demo.sd";
  // A first successful start stores the chosen controller in the user's device settings.
  ASSERT_EQ(Run({demo, "controller:recorder"}).ExitCode, 0);
  QFile device(Path("user/config/config.device.xml"));
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  QByteArray settings = device.readAll();
  device.close();
  ASSERT_TRUE(settings.contains("controller/recorder/"));
  // Points the stored controller at a folder that does not exist.
  settings.replace("controller/recorder/", "controller/gone/");
  ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Truncate));
  device.write(settings);
  device.close();
  // With no controller: argument, the stored one is read; the start still succeeds and says on
  // standard error what it did.
  const TProgramRun run = Run({demo});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("attention: no controller library in controller/gone/"))
      << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains("the preview is used instead")) << run.Err.toStdString();
}

}  // namespace
