#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>

#include "../fixtures/online/testservers.h"
#include "../support/testapplication.h"
#include "files/filecache.h"
#include "files/filecacheonlinetextfile.h"
#include "filetestsupport.h"
#include "platform/tickcount.h"

namespace {

class OnlineTextFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
    fServer = new TTestServer("httpserver.py");
  }
  static void TearDownTestSuite() {
    delete fServer;
    fServer = nullptr;
  }
  void SetUp() override { ASSERT_GT(fServer->Port(), 0); }

  TFileCacheOnlineTextFile& Add(const QString& AUrl, TMyFileEncoding AEncoding = feANSI,
                                const QString& ALineBreak = TMyBaseFileIO::DefaultLineBreak) {
    return fCache.Add(std::make_unique<TFileCacheOnlineTextFile>(AUrl, AEncoding, ALineBreak));
  }

  static inline TTestServer* fServer = nullptr;
  TFileCache fCache;
};

TEST_F(OnlineTextFile, DownloadsLinesWithTheAgentText) {
  TFileCacheOnlineTextFile& lines = Add(fServer->Url("lines.txt"));
  EXPECT_TRUE(lines.FileFound());
  EXPECT_EQ(lines.Lines(), (QStringList{"one", "two", "three"}));
  EXPECT_FALSE(lines.ChangeNotificationActive());  // online files are not watched

  TFileCacheOnlineTextFile& utf16 = Add(fServer->Url("utf16.txt"), feANSI);
  EXPECT_EQ(utf16.Lines(), (QStringList{u"Grüße"_qs, "zwei"}));

  TFileCacheOnlineTextFile& agent = Add(fServer->Url("agent.txt"));
  EXPECT_EQ(agent.Lines(), QStringList{TFileCacheOnlineTextFileReader::AgentText});

  // A redirection is followed to the file.
  EXPECT_EQ(Add(fServer->Url("redirect.txt")).Lines().size(), 3);
}

TEST_F(OnlineTextFile, FailuresCountAsNotFound) {
  for (const char* path : {"missing.txt", "reset.txt", "huge.txt", "stall.txt", "silent.txt"}) {
    SCOPED_TRACE(path);
    QElapsedTimer timer;
    timer.start();
    TFileCacheOnlineTextFile& item = Add(fServer->Url(path));
    EXPECT_FALSE(item.FileFound());
    EXPECT_TRUE(item.Lines().isEmpty());
    // A server that never ends its answer is given up, not waited for.
    EXPECT_LT(timer.elapsed(), TFileCacheOnlineTextFileReader::FirstDownloadTimeout + 10000);
  }
  // Nobody listening.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  EXPECT_FALSE(Add(QStringLiteral("http://127.0.0.1:%1/lines.txt").arg(port)).FileFound());
}

TEST_F(OnlineTextFile, BackgroundReadKeepsTheOldLinesUntilItIsDone) {
  // The clock the time stamps are taken from, moved by the test.
  std::atomic<uint32_t> now{1000};
  pixmora::platform::SetTickCountSource([&now] { return now.load(); });
  struct TClockGuard {
    ~TClockGuard() { pixmora::platform::SetTickCountSource({}); }
  } clockGuard;
  TFileCacheOnlineTextFile& item = Add(fServer->Url("counter.txt"));
  ASSERT_TRUE(item.FileFound());
  bool isNumber = false;
  const int first = item.Lines().first().toInt(&isNumber);
  ASSERT_TRUE(isNumber) << item.Lines().first().toStdString();
  EXPECT_EQ(item.LastReadCallTimeStamp(), 1000u);

  now = 5000;
  item.ReadAsynchronous();
  EXPECT_EQ(item.Lines().first().toInt(), first);  // the call that starts it sees the old lines
  item.ReadAsynchronous();                         // one download at a time
  EXPECT_TRUE(RunEventsUntil([&] { return !item.Reading(); }, 10000));
  EXPECT_EQ(item.Lines().first().toInt(&isNumber), first + 1);
  EXPECT_TRUE(isNumber) << item.Lines().first().toStdString();
  // The stamp of the background read is the time its download ended.
  EXPECT_EQ(item.LastReadCallTimeStamp(), 5000u);
}

TEST_F(OnlineTextFile, ClearingTheCacheEndsARunningDownload) {
  // A server that takes connections and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  TFileCacheOnlineTextFile& slow =
      Add(QStringLiteral("http://127.0.0.1:%1/silent.txt").arg(silent.serverPort()));
  slow.ReadAsynchronous();  // would wait for the background time-out
  // The first read's connection, then the background read's: it waits for the answer.
  int connections = 0;
  QDeadlineTimer deadline(10000);
  while (connections < 2 && !deadline.hasExpired()) {
    silent.waitForNewConnection(100);
    while (silent.nextPendingConnection()) ++connections;
  }
  ASSERT_EQ(connections, 2);
  ASSERT_TRUE(slow.Reading());
  QElapsedTimer timer;
  timer.start();
  fCache.Clear();
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(OnlineTextFile, FtpFilesThroughLibcurl) {
  QTemporaryDir home;
  WriteBytes(home.filePath("news.txt"), "ftp one\nftp two\n");
  TTestServer ftp("ftpserver.py", {home.path(), "reader", "s3cret"});
  ASSERT_GT(ftp.Port(), 0);
  const QString base = QStringLiteral("ftp://reader:s3cret@127.0.0.1:%1/").arg(ftp.Port());
  TFileCacheOnlineTextFile& news = Add(base + "news.txt");
  EXPECT_TRUE(news.FileFound());
  EXPECT_EQ(news.Lines(), (QStringList{"ftp one", "ftp two"}));
  EXPECT_FALSE(Add(base + "none.txt").FileFound());
  EXPECT_FALSE(
      Add(QStringLiteral("ftp://reader:wrong@127.0.0.1:%1/news.txt").arg(ftp.Port())).FileFound());
}

}  // namespace
