/*
 * Checks TFTPUpload's rules for cleaning the remote path, showing sizes in kilobytes and taking
 * values from the options page. It then runs real uploads against a local FTP test server, started
 * for each test with a temporary home and the user "lcd" with password "pw". Hooks stand in for
 * frame rendering, text writing and the status log, so each test sets the uploaded bytes and
 * records the reported events. An upload is started with StartFTPUpload or ftptimerTimer and runs
 * on a worker. The timer is re-armed only once the worker has finished, so every test waits for
 * that before checking results.
 */
#include "upload/ftpupload.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "../fixtures/online/testservers.h"
#include "config/configftp.h"

namespace {

// An unreadable or missing file gives an empty array, which never equals the uploaded content.
QByteArray Read(const QString& AFilename) {
  QFile file(AFilename);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FTPUploadRules, SecurePath) {
  const std::pair<QString, QString> cases[] = {
      {" \\news\\\\lcd\\ ", "news\\lcd"},
      {"\\\\web\\\\lcd\\\\", "web\\lcd"},
      {"", ""},
      {"plain", "plain"},
      {"\\\\", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(TFTPUpload::GetSecurePath(in), out) << in.toStdString();
}

TEST(FTPUploadRules, KilobytesRoundHalfToEven) {
  EXPECT_EQ(TFTPUpload::KilobytesText(0), "0");
  EXPECT_EQ(TFTPUpload::KilobytesText(511), "0");
  EXPECT_EQ(TFTPUpload::KilobytesText(512), "0");   // half: to the even 0
  EXPECT_EQ(TFTPUpload::KilobytesText(1536), "2");  // half: to the even 2
  // 2560 bytes is exactly 2.5 KB, which rounds to the even 2. One byte more is past the half and
  // gives 3.
  EXPECT_EQ(TFTPUpload::KilobytesText(2560), "2");
  EXPECT_EQ(TFTPUpload::KilobytesText(2561), "3");
}

TEST(FTPUploadRules, OptionsPage) {
  TConfigFTP config;
  config.SetDefaults();
  TFTPUpload upload(config, QString());
  // 70000 − 65536 = 4464.
  upload.SetPortField(false, "70000");
  EXPECT_EQ(config.Port(), "4464");  // the low 16 bits
  // A service name is accepted as a port and stored as its number.
  upload.SetPortField(true, "ftp");
  EXPECT_EQ(config.ProxyPort(), "21");
  // The setter returns the text the field should show: 0 or a non-number falls back to 900
  // seconds, and 75 is kept.
  EXPECT_EQ(upload.SetIntervalField("0"), "900");
  EXPECT_EQ(config.UploadInterval(), 900u);
  EXPECT_EQ(upload.SetIntervalField("x"), "900");
  EXPECT_EQ(upload.SetIntervalField("75"), "75");
  EXPECT_EQ(config.UploadInterval(), 75u);
  // 101 is out of range and gives 50, while 0 is accepted as it is.
  EXPECT_EQ(upload.SetQualityField("101"), "50");
  EXPECT_EQ(config.UploadPictureCompressionValue(), 50);
  EXPECT_EQ(upload.SetQualityField("0"), "0");
  EXPECT_EQ(config.UploadPictureCompressionValue(), 0);
  upload.SetTextField(TFTPUpload::tfHost, QString(300, 'h'));
  EXPECT_EQ(config.Host().size(), TFTPUpload::MaxFieldLength);
  // The remote folder is stored exactly as typed, spaces and backslashes included.
  upload.SetRemoteFolderField(" \\a\\ ");
  EXPECT_EQ(config.UploadFilename(), " \\a\\ ");
  // At most one content at a time.
  upload.ToggleText();
  EXPECT_TRUE(config.UploadText());
  EXPECT_FALSE(config.UploadPicture());
  upload.TogglePixelData();
  EXPECT_TRUE(config.UploadPixelData());
  EXPECT_FALSE(config.UploadText());
  upload.TogglePixelData();
  EXPECT_FALSE(config.UploadPixelData() || config.UploadText() || config.UploadPicture());
}

// An upload against pyftpdlib on 127.0.0.1.
class FTPUploadTest : public ::testing::Test {
 protected:
  // Creates the application object only once for the whole program and never deletes it. The
  // timers and queued reports used below need it.
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  void SetUp() override {
    ASSERT_TRUE(fHome.isValid() && fTemp.isValid());
    fServer = std::make_unique<TTestServer>("ftpserver.py", QStringList{fHome.path(), "lcd", "pw"});
    ASSERT_GT(fServer->Port(), 0);
    fConfig.SetDefaults();
    fConfig.SetEnabled(true);
    fConfig.SetUploadScreen(true);
    fConfig.SetUploadPicture(false);
    fConfig.SetUploadText(true);
    fConfig.SetUploadFilename("");
    fConfig.SetHost("127.0.0.1");
    fConfig.SetPort(QString::number(fServer->Port()));
    fConfig.SetUser("lcd");
    fConfig.SetPassword("pw");
    fUpload = std::make_unique<TFTPUpload>(fConfig, fTemp.path());
    // Each upload renders one preview frame, counted here. WriteText succeeds only when every byte
    // of fContent was written.
    fUpload->Hooks.RenderPreviewFrame = [this] { ++fFrames; };
    fUpload->Hooks.WriteText = [this](const QString& AFilename) {
      QFile file(AFilename);
      return file.open(QIODevice::WriteOnly) && file.write(fContent) == fContent.size();
    };
    // The detail of a Started event is kept apart from the others, so its text can be checked on
    // its own.
    fUpload->Hooks.StatusLog = [this](TFTPUpload::TUploadEvent AEvent, const QString& ADetail,
                                      TLogInterfaceEntryKind) {
      fEvents << AEvent;
      if (AEvent == TFTPUpload::ueStarted) fSizes << ADetail;
    };
  }
  // Lets the worker's reports arrive; true when the timer runs again.
  bool WaitForRearm() {
    QDeadlineTimer deadline(20000);
    while (!fUpload->ftptimer.isActive() && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    return fUpload->ftptimer.isActive();
  }

  QTemporaryDir fHome, fTemp;
  std::unique_ptr<TTestServer> fServer;
  TConfigFTP fConfig;
  std::unique_ptr<TFTPUpload> fUpload;
  QByteArray fContent = "20\r\n4\r\nHello\r\n";
  int fFrames = 0;
  QList<TFTPUpload::TUploadEvent> fEvents;
  QStringList fSizes;
};

TEST_F(FTPUploadTest, UploadsIntoTheFolderAndReArmsWithTheInterval) {
  QDir(fHome.path()).mkpath("web/lcd");
  // In C++ this is "\\web\\lcd\\", which is cleaned to web\lcd and so reaches the folder made
  // above.
  fConfig.SetUploadFilename("\\\\web\\\\lcd\\\\");
  fConfig.SetUploadInterval(60);
  fUpload->StartFTPUpload();
  EXPECT_EQ(fFrames, 1);
  EXPECT_FALSE(fUpload->ftptimer.isActive());  // armed while the worker runs
  ASSERT_TRUE(WaitForRearm());
  // The interval is configured in seconds and the timer runs in milliseconds: 60 × 1000.
  EXPECT_EQ(fUpload->ftptimer.interval(), 60000);
  EXPECT_EQ(fEvents, (QList{TFTPUpload::ueStarted, TFTPUpload::ueEnded}));
  EXPECT_EQ(fSizes, QStringList{"0"});
  EXPECT_EQ(Read(fHome.filePath("web/lcd/lcdoutput.txt")), fContent);
  // Neither the server's temporary name nor the local temporary file is left behind after a
  // successful run.
  EXPECT_FALSE(QFile::exists(fHome.filePath("web/lcd/lcdoutput.$$$")));
  EXPECT_FALSE(QFile::exists(fUpload->LocalTemporaryFile()));

  // The next one replaces the file that is there.
  fContent = "20\r\n4\r\nAgain\r\n";
  // This calls the timer's slot directly, as a timeout would.
  fUpload->ftptimerTimer();
  ASSERT_TRUE(WaitForRearm());
  EXPECT_EQ(Read(fHome.filePath("web/lcd/lcdoutput.txt")), fContent);
}

TEST_F(FTPUploadTest, EmptyFolderUploadsIntoTheLoginFolder) {
  fUpload->StartFTPUpload();
  ASSERT_TRUE(WaitForRearm());
  EXPECT_EQ(Read(fHome.filePath("lcdoutput.txt")), fContent);
}

// With no content chosen, the run still starts and is then aborted as a configuration error;
// nothing reaches the server.
TEST_F(FTPUploadTest, NoContentChosen) {
  fConfig.SetUploadText(false);
  fUpload->StartFTPUpload();
  ASSERT_TRUE(WaitForRearm());
  EXPECT_EQ(fEvents, (QList{TFTPUpload::ueStarted, TFTPUpload::ueAbortedErrorInConfig}));
  EXPECT_EQ(fSizes, QStringList{"0"});
  EXPECT_FALSE(QFile::exists(fHome.filePath("lcdoutput.txt")));
}

TEST_F(FTPUploadTest, FailuresAreSaidOncePerOutageWithTheirReasonAndTheRecovery) {
  QStringList details;
  fUpload->Hooks.StatusLog = [&](TFTPUpload::TUploadEvent AEvent, const QString& ADetail,
                                 TLogInterfaceEntryKind) {
    fEvents << AEvent;
    if (AEvent == TFTPUpload::ueFailed) details << ADetail;
  };
  fConfig.SetPassword("wrong");
  fUpload->StartFTPUpload();
  ASSERT_TRUE(WaitForRearm());
  // The same wrong password again gives a second Started but no second Failed.
  fUpload->ftptimerTimer();  // the same outage: not said again
  ASSERT_TRUE(WaitForRearm());
  EXPECT_EQ(fEvents, (QList{TFTPUpload::ueStarted, TFTPUpload::ueFailed, TFTPUpload::ueStarted}));
  ASSERT_EQ(details.size(), 1);
  EXPECT_TRUE(details[0].contains("Login denied")) << details[0].toStdString();
  EXPECT_TRUE(fUpload->Failing());

  fEvents.clear();
  fConfig.SetPassword("pw");
  fUpload->ftptimerTimer();
  ASSERT_TRUE(WaitForRearm());
  // The first success after an outage reports Recovered after Ended, and clears Failing.
  EXPECT_EQ(fEvents, (QList{TFTPUpload::ueStarted, TFTPUpload::ueEnded, TFTPUpload::ueRecovered}));
  EXPECT_FALSE(fUpload->Failing());

  // A failure after the login is a new outage, with its own reason; the local file stays.
  fEvents.clear();
  fConfig.SetUploadFilename("no/such/folder");
  fUpload->ftptimerTimer();
  ASSERT_TRUE(WaitForRearm());
  EXPECT_EQ(fEvents, (QList{TFTPUpload::ueStarted, TFTPUpload::ueFailed}));
  ASSERT_EQ(details.size(), 2);
  EXPECT_TRUE(details[1].contains("cannot change to the folder \"no/such/folder\""))
      << details[1].toStdString();
  // Unlike a success, a failed run leaves the local temporary file in place.
  EXPECT_TRUE(QFile::exists(fUpload->LocalTemporaryFile()));
}

// With the feature off, nothing starts: no frame and no event.
TEST_F(FTPUploadTest, FeatureOffOrWorkerRunningUploadsNothing) {
  fConfig.SetEnabled(false);
  fUpload->StartFTPUpload();
  EXPECT_EQ(fFrames, 0);
  EXPECT_TRUE(fEvents.isEmpty());

  // A server that accepts and never answers keeps the worker busy.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  fConfig.SetEnabled(true);
  fConfig.SetPort(QString::number(silent.serverPort()));
  fUpload->StartFTPUpload();
  ASSERT_TRUE(fUpload->WorkerRunning());
  // While the worker runs, a timer tick starts nothing: no second frame, and the timer stays
  // stopped.
  fUpload->ftptimerTimer();  // refused: the first one still runs
  EXPECT_EQ(fFrames, 1);
  EXPECT_FALSE(fUpload->ftptimer.isActive());
  // A forced end does not wait for the transfer, and its end re-arms nothing.
  fUpload->EndFTPUpload(true);
  EXPECT_FALSE(fUpload->WorkerRunning());
  fUpload.reset();  // tells the worker to give up and joins it
}

TEST_F(FTPUploadTest, ReadersNeverSeeAHalfWrittenFile) {
  // Large enough that a partly stored file would be seen.
  QByteArray big;
  // 40000 lines of 42 bytes each, about 1.6 MB, so a partly stored copy would be caught by the
  // length check.
  for (int i = 0; i < 40000; ++i) big += QByteArray::number(i).rightJustified(40, '.') + "\r\n";
  fConfig.SetUploadInterval(3600);
  std::atomic<bool> stop{false};
  std::atomic<int> complete{0}, partial{0};
  const QString target = fHome.filePath("lcdoutput.txt");
  std::thread reader([&] {
    while (!stop) {
      QFile file(target);
      // The file may be absent between the removal of the old one and the rename of the new one;
      // such a moment counts as neither complete nor partial.
      if (!file.open(QIODevice::ReadOnly)) continue;  // between delete and rename
      const QByteArray content = file.readAll();
      if (content.isEmpty() && file.size() == 0) continue;
      (content.size() == big.size() + 4 && content.endsWith("39999\r\n") ? complete : partial)++;
    }
  });
  for (int round = 0; round < 5; ++round) {
    fContent = "R" + QByteArray::number(round) + "\r\n" + big;
    fUpload->ftptimerTimer();
    ASSERT_TRUE(WaitForRearm());
    // Stopped after each round, so only the five explicit runs upload; the one-hour interval keeps
    // the timer from firing in the meantime.
    fUpload->ftptimer.stop();
  }
  stop = true;
  reader.join();
  EXPECT_EQ(partial, 0);
  EXPECT_GT(complete, 0);
  EXPECT_EQ(fEvents.count(TFTPUpload::ueEnded), 5);
}

}  // namespace
