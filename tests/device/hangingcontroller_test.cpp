// A controller library whose Init never returns: SIGTERM still ends Pixmora,
// and the next start names the library in the status log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "shell/applicationlifecycle.h"

namespace {

// An application folder of its own: a copy of the program (it finds its
// folder from where it runs), the shipped data beside it, and the controllers
// the test gives it.
bool MakeApplicationFolder(const QString& AFolder) {
  const QDir shipped(PIXMORA_APP_DIR);
  if (!QDir().mkpath(AFolder + "/controller/hanging")) return false;
  if (!QFile::copy(shipped.filePath("pixmora"), AFolder + "/pixmora")) return false;
  QFile::setPermissions(AFolder + "/pixmora", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  for (const QString& name : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (name == "controller" || name == "pixmora") continue;
    if (!QFile::link(shipped.filePath(name), AFolder + "/" + name)) return false;
  }
  return QFile::link(shipped.filePath("controller/preview"), AFolder + "/controller/preview") &&
         QFile::copy(PIXMORA_DEVICE_TEST_LIBRARIES "/libhangingcontroller.so",
                     AFolder + "/controller/hanging/libhangingcontroller.so");
}

bool WaitFor(const std::function<bool()>& APredicate, int ATimeout) {
  QElapsedTimer clock;
  clock.start();
  while (!APredicate()) {
    if (clock.elapsed() > ATimeout) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

TEST(HangingController, SigtermEndsTheProgramAndTheNextStartNamesTheLibrary) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString application = temp.path() + "/app";
  ASSERT_TRUE(MakeApplicationFolder(application));
  const QString user = temp.path() + "/user";
  const QString note = user + "/log/" + TApplicationLifeCycle::UnfinishedCallFilename;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", temp.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  const auto start = [&](QProcess& AProcess, const QString& AController) {
    AProcess.setProcessEnvironment(environment);
    AProcess.setProcessChannelMode(QProcess::MergedChannels);
    AProcess.start(application + "/pixmora", {"--headless", "configpath:" + user,
                                              "scriptfile:" PIXMORA_APP_DIR "/data/scripts/demo.sd",
                                              "controller:" + AController, "multipleinstances:1"});
    return AProcess.waitForStarted(10000);
  };

  QProcess hanging;
  ASSERT_TRUE(start(hanging, "hanging"));
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(note); }, 30000))
      << hanging.readAll().toStdString();
  QElapsedTimer clock;
  clock.start();
  hanging.terminate();
  ASSERT_TRUE(hanging.waitForFinished((TApplicationLifeCycle::HardExitDeadline + 10) * 1000));
  EXPECT_LT(clock.elapsed(), (TApplicationLifeCycle::HardExitDeadline + 5) * 1000);
  EXPECT_EQ(hanging.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(hanging.exitCode(), 128 + 15);
  const QString said = QString::fromUtf8(hanging.readAll());
  EXPECT_TRUE(said.contains("did not finish in time")) << said.toStdString();
  EXPECT_TRUE(QFile::exists(note));

  QProcess next;
  ASSERT_TRUE(start(next, "preview"));
  QString output;
  const bool named = WaitFor(
      [&] {
        next.waitForReadyRead(50);
        output += QString::fromUtf8(next.readAll());
        return output.contains("libhangingcontroller.so") && output.contains("hung");
      },
      30000);
  next.terminate();
  EXPECT_TRUE(next.waitForFinished(20000));
  EXPECT_TRUE(named) << output.toStdString();
  EXPECT_EQ(next.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(note));  // said once
}
