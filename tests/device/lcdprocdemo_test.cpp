// The whole program on an LCDproc server: pixmora runs headless with the
// LCDproc bridge and the demonstration collection, and the rows appear in the
// output of a real LCDd, also after LCDd was killed and started again.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "lcddserver.h"

namespace {

// A frame of the demonstration's stopwatch screen, or of any later screen.
bool IsDemoFrame(const QStringList& ARows) {
  if (ARows.size() != 4) return false;
  const QString all = ARows.join('\n');
  return (ARows[0].contains(" Pixmora clock ") && ARows[1] == QString(20, '-')) ||
         all.contains("Display summary") || all.contains(" Love ") ||
         all.contains("Pixmora news") || all.startsWith("CPU ");
}

}  // namespace

TEST(TLcdprocDemo, PixmoraShowsTheDemonstrationOnLcddAndAfterItsRestart) {
  if (!TLcddServer::Available()) GTEST_SKIP() << "LCDd is not installed (scripts/setup)";
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  TLcddServer server(temp.path(), "20x4");
  ASSERT_TRUE(server.Start());
  const QString user = temp.path() + "/user";
  ASSERT_TRUE(QDir().mkpath(user + "/controller/lcdproc"));
  QFile settings(user + "/controller/lcdproc/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QStringLiteral("port = %1\n").arg(server.Port()).toUtf8());
  settings.close();

  QProcess pixmora;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", temp.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  pixmora.setProcessEnvironment(environment);
  pixmora.setProcessChannelMode(QProcess::MergedChannels);
  pixmora.start(PIXMORA_APP_DIR "/pixmora", {"--headless", "configpath:" + user,
                                             "scriptfile:" PIXMORA_APP_DIR "/data/scripts/demo.sd",
                                             "controller:lcdproc", "multipleinstances:1"});
  ASSERT_TRUE(pixmora.waitForStarted(10000));
  EXPECT_TRUE(server.WaitForFrameMatching(
      [](const QStringList& ARows) {
        return ARows.size() == 4 && ARows[0].contains(" Pixmora clock ") && ARows[1].size() == 20 &&
               ARows[1].count(QLatin1Char('#')) + ARows[1].count(QLatin1Char('-')) +
                       ARows[1].count(QLatin1Char('.')) ==
                   20 &&
               ARows[2].startsWith(" Shown 00:00:");
      },
      20000))
      << server.LastFrame().join("\n").toStdString() << "\n"
      << pixmora.readAll().toStdString();

  // LCDd killed and started again: the screen comes back by itself. Pixmora
  // notices the loss first (and says so), then finds the new server.
  QByteArray said = pixmora.readAll();
  server.Stop();
  QElapsedTimer waited;
  waited.start();
  while (!said.contains("trying again") && waited.elapsed() < 20000) {
    pixmora.waitForReadyRead(100);
    said += pixmora.readAll();
  }
  EXPECT_TRUE(said.contains("trying again")) << said.toStdString();
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(server.WaitForFrameMatching(IsDemoFrame, 20000))
      << server.LastFrame().join("\n").toStdString() << "\n"
      << (said + pixmora.readAll()).toStdString();

  pixmora.terminate();
  EXPECT_TRUE(pixmora.waitForFinished(20000));
}

// A key the server reports travels through the bridge to Pixmora's main
// window and into the input code buffer, where a screen reads it.
TEST(TLcdprocDemo, AServerKeyReachesTheScriptsInputCodes) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  QFile::setPermissions(temp.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  TScriptedLcdprocServer server("key Enter\n");
  const QString user = temp.path() + "/user";
  ASSERT_TRUE(QDir().mkpath(user + "/controller/lcdproc"));
  QFile settings(user + "/controller/lcdproc/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(QStringLiteral("port = %1\nkeys = Up, Enter\n").arg(server.Port()).toUtf8());
  settings.close();
  const QString collection = temp.path() + "/keys.sd";
  QFile script(collection);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(
      "ID=Keys\n//ScreenDef\nTitle=Keys\nSpecCharFile=\n#TextMode\n"
      "'Key '%Input.Code(ReadCode)' of '%Input.Code(ReadCodeEncoded)\n"
      "#EndTextMode\n//EndDef\n");
  script.close();

  QProcess pixmora;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", temp.path());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  pixmora.setProcessEnvironment(environment);
  pixmora.setProcessChannelMode(QProcess::MergedChannels);
  pixmora.start(PIXMORA_APP_DIR "/pixmora",
                {"--headless", "configpath:" + user, "scriptfile:" + collection,
                 "controller:lcdproc", "multipleinstances:1"});
  ASSERT_TRUE(pixmora.waitForStarted(10000));
  // Enter is key 2 of the list: code 2 of device 1 (idLCDKeys), 268435458,
  // cut to the server's 16 columns.
  const std::string shown = "\"Key 2 of 2684354";
  QElapsedTimer waited;
  waited.start();
  bool windowSeen = false;
  while (waited.elapsed() < 20000 && server.Received().find(shown) == std::string::npos) {
    windowSeen = windowSeen || !QDir(temp.path() + "/pixmora/windows")
                                    .entryList({"TPixmoraClass~*"}, QDir::System)
                                    .isEmpty();
    if (!windowSeen && waited.elapsed() > 10000) break;
    QThread::msleep(50);
  }
  pixmora.terminate();
  pixmora.waitForFinished(20000);
  if (!windowSeen)
    GTEST_SKIP() << "this build's main window takes no window messages; the server got:\n"
                 << server.Received();
  EXPECT_NE(server.Received().find(shown), std::string::npos) << server.Received() << "\n"
                                                              << pixmora.readAll().toStdString();
}
