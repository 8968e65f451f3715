// The program's start-up and shutdown, in process and as a user runs it.
#include "shell/applicationlifecycle.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "../support/smallfilesystem.h"
#include "config/configbase.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "files/scriptcollection.h"
#include "shell/headlessuserinterface.h"

namespace {

// Each test gets its own temporary folder holding the user folder and its config subfolder, and
// fTemp removes it with the fixture, so no settings, copies or lock files carry over from one test
// to the next.
class ApplicationLifeCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a temporary folder every later path, lock and setting would point somewhere unknown,
    // so the test stops here.
    ASSERT_TRUE(fTemp.isValid());
    // Lock file and shared record of our own, apart from a running Pixmora.
    qputenv("XDG_RUNTIME_DIR", fTemp.path().toLocal8Bit());
    // Tests run side by side in several processes: each has its own record.
    qputenv("PIXMORA_SHARED_CONFIG_DATA_NAME",
            "/PixmoraLifeCycleTest" + QByteArray::number(QCoreApplication::applicationPid()));
  }
  // The user folder does not exist until a start-up creates it, except where a test makes it
  // beforehand to plant a file.
  QString UserFolder() const { return fTemp.path() + "/user"; }
  // Settings files land here once StartUp has run with configpath set to UserFolder().
  QString ConfigFolder() const { return UserFolder() + "/config"; }
  // The configpath entry always comes first and AMore is appended after the scriptfile entry, so
  // options[0] is the configpath option, which the full-disk test replaces with its own folder.
  QStringList Options(const QStringList& AMore) const {
    return QStringList{"configpath:" + UserFolder(),
                       "scriptfile:" + QStringLiteral(PIXMORA_APP_DIR) + "/data/scripts/demo.sd"} +
           AMore;
  }
  // A hash of every settings file, to see whether anything was written.
  QByteArray ConfigurationHash() const {
    // SHA-1 here serves only to compare two snapshots taken within the same test.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Names are sorted so the hash does not depend on directory order. Each name is hashed with
    // its content, so an added, renamed or changed file alters the result. A file that cannot be
    // opened adds nothing.
    for (const QString& name : QDir(ConfigFolder()).entryList(QDir::Files, QDir::Name)) {
      QFile file(ConfigFolder() + "/" + name);
      if (file.open(QIODevice::ReadOnly)) hash.addData(name.toUtf8() + file.readAll());
    }
    return hash.result();
  }

  // Every path helper above derives from this folder, which exists for the lifetime of the
  // fixture.
  QTemporaryDir fTemp;
};

// Starts from an empty user folder: StartUp must create all settings, show no message box, load
// the output device, read the demo screens and start the frame cycle.
TEST_F(ApplicationLifeCycle, FirstRunCreatesEverySettingsFileAndRunsTheDemo) {
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle life(engine, ui, TCommandLine(Options({"controller:recorder"})));
  int exitCode = -1;
  ASSERT_TRUE(life.StartUp(exitCode));
  // A complete start-up writes eight settings files; the later tests count against the same
  // number.
  EXPECT_EQ(QDir(ConfigFolder()).entryList(QDir::Files).size(), 8);
  EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join("\n").toStdString();
  // The main window is at X 5 after a first run.
  EXPECT_EQ(engine.Config().Window()->Main()->X(), 5);
  EXPECT_TRUE(engine.OutputDevice().Loaded());
  EXPECT_GT(life.Collection().Screens().Count(), 0);
  EXPECT_TRUE(engine.FrameCycle().Running());  // a headless run starts processing itself
  EXPECT_FALSE(engine.StatusLog().Count() == 0);
  // SaveOnClose is the shutdown every test ends with; after it the output device is unloaded and
  // the frame timer is stopped.
  life.SaveOnClose(false);
  EXPECT_FALSE(engine.OutputDevice().Loaded());
  EXPECT_FALSE(engine.FrameCycle().TimerActive());
  // The options given are settings now.
  TConfigBase stored;
  QString message;
  // A fresh TConfigBase reads from disk, so this checks what was written rather than what the
  // running engine holds in memory.
  ASSERT_TRUE(stored.Scripting()->Read(ConfigFolder(), message));
  EXPECT_TRUE(stored.Scripting()->ScriptCollection().endsWith("demo.sd"));
}

// The status-log lines so far, one text each.
QStringList LogTexts(TPixmoraClass& AEngine) {
  QStringList texts;
  // Keeps the status log's order, one entry per item, and reads only the text of each.
  for (int i = 0; i < AEngine.StatusLog().Count(); ++i) texts << AEngine.StatusLog().Item(i).Text;
  return texts;
}

// welcome:1 shows the welcome script and delay:1 keeps it up for one second, so StartUp cannot
// return in under 1000 ms.
TEST_F(ApplicationLifeCycle, StepsAreLoggedAndTheWelcomeScriptShowsForItsDuration) {
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle life(
      engine, ui, TCommandLine(Options({"controller:recorder", "welcome:1", "delay:1"})));
  QElapsedTimer clock;
  clock.start();
  int exitCode = -1;
  ASSERT_TRUE(life.StartUp(exitCode));
  EXPECT_GE(clock.elapsed(), 1000);
  const QString log = LogTexts(engine).join(u'\n');
  // Each named step must appear somewhere in the joined log; the order of the steps is not
  // checked.
  for (const char* step :
       {"FillFunctionTree()", "LoadScriptDefinitions()", "LoadLCDDriver()", "InitializeLCD()",
        "ProcessWelcomeScript()", "CreateSharedMemorySegment()", "BeginScriptProcessing()"})
    EXPECT_TRUE(log.contains(QString::fromLatin1(step))) << step;
  life.SaveOnClose(false);
}

// A shutdown request that arrives while StartUp waits out the welcome delay must end StartUp early
// and shut down only once.
TEST_F(ApplicationLifeCycle, ASignalDuringTheWelcomeScriptEndsTheStartUpWithOneShutdown) {
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle life(
      engine, ui, TCommandLine(Options({"controller:recorder", "welcome:1", "delay:60"})));
  QStringList log;
  // The lines are gathered through the callback because the shutdown empties the engine's own
  // status list.
  engine.OnStatusLog = [&log](const QString&, const QString& AText, TLogInterfaceEntryKind) {
    log << AText;
  };
  // The signal handler's request arrives while the welcome script is shown.
  QTimer::singleShot(300, [&] { EXPECT_FALSE(life.RequestShutdown()); });
  QElapsedTimer clock;
  clock.start();
  int exitCode = -1;
  EXPECT_FALSE(life.StartUp(exitCode));
  // Well under the 60-second delay, which shows the wait was cut short.
  EXPECT_LT(clock.elapsed(), 30000);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(life.ShutDownDone());
  EXPECT_FALSE(engine.OutputDevice().Loaded());
  EXPECT_FALSE(engine.FrameCycle().TimerActive());
  // The settings were written once; start-up did not go on after the shutdown.
  EXPECT_EQ(QDir(ConfigFolder()).entryList(QDir::Files).size(), 8);
  // The settings are written exactly once, and neither of the last two start-up steps is logged.
  EXPECT_EQ(log.filter("WriteConfig()").size(), 1);
  EXPECT_EQ(log.filter("ProcessWelcomeScript()").size(), 1);
  EXPECT_TRUE(log.filter("CreateSharedMemorySegment()").isEmpty());
  EXPECT_TRUE(log.filter("BeginScriptProcessing()").isEmpty());
  // A second SaveOnClose after the shutdown is a no-op, and the log count stays at one.
  life.SaveOnClose(false);  // nothing more happens
  EXPECT_EQ(log.filter("WriteConfig()").size(), 1);
}

// A settings file that cannot be parsed is renamed with a .broken suffix, the user is told once,
// and a fresh readable file takes its place.
TEST_F(ApplicationLifeCycle, AnUnreadableSettingsFileIsKeptBesideTheNewOne) {
  QDir().mkpath(ConfigFolder());
  QFile broken(ConfigFolder() + "/config.device.xml");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A truncated XML document that cannot be read back.
  broken.write("<Device><VerticalOutput>Tr");
  broken.close();
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle life(engine, ui, TCommandLine(Options({"controller:recorder"})));
  int exitCode = -1;
  ASSERT_TRUE(life.StartUp(exitCode));
  ASSERT_EQ(ui.Messages().size(), 1);
  EXPECT_TRUE(ui.Messages().first().contains("config.device.xml.broken"));
  QFile kept(ConfigFolder() + "/config.device.xml.broken");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The kept copy holds exactly the bytes that were planted.
  EXPECT_EQ(kept.readAll(), "<Device><VerticalOutput>Tr");
  TConfigBase fresh;
  QString message;
  // The replacement must read without error; message holds the reason if it does not.
  EXPECT_TRUE(fresh.Device()->Read(ConfigFolder(), message)) << message.toStdString();
  life.SaveOnClose(false);
}

// Runs twice, once with a read-only folder and once with a full disk. Each time the failure must
// be reported once and leave every file untouched.
TEST_F(ApplicationLifeCycle, SettingsThatCannotBeSavedAreSaidOnceAndKept) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only folder" : "full disk");
    // A 4 MiB file system of its own. The macro skips the test where one cannot be made.
    TSmallFileSystem disk(4 * 1024 * 1024);
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
    THeadlessUserInterface ui(nullptr, false);
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    QStringList options = Options({"controller:recorder"});
    // Replaces the configpath entry, which Options always puts first.
    options[0] = "configpath:" + disk.Path();
    TApplicationLifeCycle life(engine, ui, TCommandLine(options));
    int exitCode = -1;
    ASSERT_TRUE(life.StartUp(exitCode));
    const QString folder = disk.Path() + "/config";
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 8);
    std::map<QString, QByteArray> before;
    for (const QString& name : files) {
      QFile file(folder + "/" + name);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      before[name] = file.readAll();
    }
    // The failure starts only after start-up has written all eight files, so the writes below are
    // the first to hit it.
    ASSERT_TRUE(readOnly ? disk.SetReadOnly(true) : disk.Fill());
    // A changed value and two section writes, both of which must fail.
    engine.Config().Window()->Main()->SetX(77);
    engine.Config().Window()->Write();
    engine.Config().Device()->Write();
    // The shutdown empties the status list: it is read before.
    EXPECT_EQ(LogTexts(engine).filter("The settings cannot be saved").size(), 1);
    life.SaveOnClose(false);
    // One box for the whole outage.
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join("\n").toStdString();
    EXPECT_TRUE(ui.Messages().first().contains("The settings cannot be saved"));
    EXPECT_TRUE(ui.Messages().first().contains(readOnly ? "Read-only" : "No space"))
        << ui.Messages().first().toStdString();
    // Every file as it was: none emptied, none half-written.
    for (const QString& name : files) {
      QFile file(folder + "/" + name);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), before[name]) << name.toStdString();
    }
    // Hidden files are counted too, so a leftover temporary file from a failed write would show up
    // as a ninth entry.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 8);
    // Writes are allowed again so that the small file system can be cleaned up.
    if (readOnly) disk.SetReadOnly(false);
  }
}

// The first run only creates the eight files. The configmode run that follows must leave their
// names and contents exactly as they were.
TEST_F(ApplicationLifeCycle, ConfigModeLeavesEverySettingsFileAsItWas) {
  {
    THeadlessUserInterface ui(nullptr, false);
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle life(engine, ui, TCommandLine(Options({"controller:recorder"})));
    int exitCode = 0;
    ASSERT_TRUE(life.StartUp(exitCode));
    life.SaveOnClose(false);
  }
  const QByteArray before = ConfigurationHash();
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle life(engine, ui,
                             TCommandLine(Options({"controller:preview", "configmode:1"})));
  int exitCode = 0;
  ASSERT_TRUE(life.StartUp(exitCode));
  life.SaveOnClose(false);
  EXPECT_EQ(ConfigurationHash(), before);
}

// One message list is shared by all three runs, so the last message belongs to the most recent
// StartUp.
TEST_F(ApplicationLifeCycle, UnknownControllerFallsBackToThePreview) {
  THeadlessUserInterface ui(nullptr, false);
  {
    // A stored controller folder that matches no library.
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle life(engine, ui, TCommandLine(Options({"controller:preview"})));
    int exitCode = 0;
    ASSERT_TRUE(life.StartUp(exitCode));
    // Stored by the SaveOnClose below, so the next start reads a controller folder that has no
    // library.
    engine.Config().Device()->SetControllerWorkingDirectory("controller/nosuchthing/");
    life.SaveOnClose(false);
  }
  TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
  // No controller option: the stored, unusable folder is replaced by the preview library without
  // ending the start-up.
  TApplicationLifeCycle life(engine, ui, TCommandLine(Options({})));
  int exitCode = 0;
  ASSERT_TRUE(life.StartUp(exitCode));
  EXPECT_EQ(engine.OutputDevice().Filename(), "libpreview.so");
  life.SaveOnClose(false);

  // Named on the command line, it is a mistake that ends the start-up.
  TPixmoraClass named(QStringLiteral(PIXMORA_APP_DIR));
  // The same unknown folder given as an option is instead an error, with exit code 1.
  TApplicationLifeCycle namedLife(named, ui, TCommandLine(Options({"controller:nosuchthing"})));
  EXPECT_FALSE(namedLife.StartUp(exitCode));
  EXPECT_EQ(exitCode, 1);
  EXPECT_TRUE(ui.Messages().last().contains("no controller library in controller/nosuchthing/"));
}

// No scriptfile option and no stored collection: the bundled examples are copied into the user's
// script folder, and the demo copy is opened.
TEST_F(ApplicationLifeCycle, AFirstStartWithoutACollectionRunsTheDemoCopiedForTheUser) {
  const QString scripts = UserFolder() + "/script";
  const QStringList options{"configpath:" + UserFolder(), "controller:recorder"};
  {
    THeadlessUserInterface ui(nullptr, false);
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle life(engine, ui, TCommandLine(options));
    int exitCode = -1;
    ASSERT_TRUE(life.StartUp(exitCode));
    // The examples are the user's own copies now, and the demo runs.
    EXPECT_EQ(life.Collection().CollectionFilename(), scripts + "/demo.sd");
    // Writable, so the user can edit the copy in place.
    EXPECT_TRUE(QFileInfo(scripts + "/demo.sd").isWritable());
    EXPECT_TRUE(QFile::exists(scripts + "/graphics.sd"));
    EXPECT_GT(life.Collection().Screens().Count(), 0);
    EXPECT_TRUE(engine.FrameCycle().Running());
    // Said once, in words, with where the copies went.
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join("\n").toStdString();
    EXPECT_TRUE(ui.Messages().first().startsWith("First start:"));
    EXPECT_TRUE(ui.Messages().first().contains(scripts));
    life.SaveOnClose(false);
  }
  // The user changed the demo: the next start opens it as it is, silently.
  QFile demo(scripts + "/demo.sd");
  ASSERT_TRUE(demo.open(QIODevice::Append));
  demo.write("\r\n");
  demo.close();
  const QByteArray changed = [&] {
    QFile file(scripts + "/demo.sd");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  {
    THeadlessUserInterface ui(nullptr, false);
    TPixmoraClass engine(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle life(engine, ui, TCommandLine(options));
    int exitCode = -1;
    ASSERT_TRUE(life.StartUp(exitCode));
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join("\n").toStdString();
    EXPECT_EQ(life.Collection().CollectionFilename(), scripts + "/demo.sd");
    life.SaveOnClose(false);
  }
  QFile again(scripts + "/demo.sd");
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  // The second start must open the edited copy as it is and must not report a first start.
  EXPECT_EQ(again.readAll(), changed) << "a copy of the user's is never overwritten";
}

// The first instance holds the instance lock in the fixture's runtime folder until its SaveOnClose
// at the end, so it is held for both later attempts.
TEST_F(ApplicationLifeCycle, ASecondInstanceEndsUnlessAllowed) {
  THeadlessUserInterface ui(nullptr, false);
  TPixmoraClass first(QStringLiteral(PIXMORA_APP_DIR));
  TApplicationLifeCycle firstLife(first, ui, TCommandLine(Options({"controller:preview"})));
  int exitCode = 0;
  ASSERT_TRUE(firstLife.StartUp(exitCode));
  {
    TPixmoraClass second(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle secondLife(second, ui, TCommandLine(Options({"controller:preview"})));
    EXPECT_FALSE(secondLife.StartUp(exitCode));
    EXPECT_EQ(exitCode, 1);
    // The refused instance ends with exit code 1 and a message naming the running one.
    EXPECT_TRUE(ui.Messages().last().contains("already running"));
  }
  {
    TPixmoraClass third(QStringLiteral(PIXMORA_APP_DIR));
    TApplicationLifeCycle thirdLife(
        third, ui, TCommandLine(Options({"controller:preview", "multipleinstances:1"})));
    EXPECT_TRUE(thirdLife.StartUp(exitCode));
    thirdLife.SaveOnClose(false);
  }
  firstLife.SaveOnClose(false);
}

// Runs the real program headless as a separate process and uses the control tool to see when its
// start-up has finished.
TEST_F(ApplicationLifeCycle, TheProgramStartsAndEndsOnSignal) {
  QProcess pixmora;
  pixmora.start(QStringLiteral(PIXMORA_APP_DIR "/pixmora"),
                Options({"--headless", "controller:recorder"}));
  ASSERT_TRUE(pixmora.waitForStarted());
  // Wait for the shared record that marks the end of the start-up.
  QProcess status;
  bool running = false;
  // Up to 100 polls. waitForFinished(100) serves as a pause between them and returns early if the
  // program has already exited.
  for (int attempt = 0; attempt < 100 && !running; ++attempt) {
    status.start(QStringLiteral(PIXMORA_APP_DIR "/pixmoractl"), {"status"});
    status.waitForFinished();
    running = status.exitCode() == 0 && status.readAllStandardOutput().contains("Status: 1");
    if (!running) pixmora.waitForFinished(100);
  }
  EXPECT_TRUE(running);
  // A second instance ends at once.
  QProcess second;
  second.start(QStringLiteral(PIXMORA_APP_DIR "/pixmora"), Options({"controller:recorder"}));
  // Only the second instance's ending within ten seconds is checked, not its exit code.
  EXPECT_TRUE(second.waitForFinished(10000));

  // On Unix, terminate sends SIGTERM, which must lead to the ordered shutdown and exit code 0.
  pixmora.terminate();
  ASSERT_TRUE(pixmora.waitForFinished(10000));
  EXPECT_EQ(pixmora.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(pixmora.exitCode(), 0) << pixmora.readAllStandardError().toStdString();
  // The ordered shutdown wrote the settings and removed the shared record.
  QFile device(ConfigFolder() + "/config.device.xml");
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  EXPECT_TRUE(device.readAll().contains("controller/recorder/"));
  status.start(QStringLiteral(PIXMORA_APP_DIR "/pixmoractl"), {"status"});
  status.waitForFinished();
  // Once the shared record is gone, the status query fails.
  EXPECT_NE(status.exitCode(), 0);

  QProcess once;
  // shutdown:1 makes the program end on its own after start-up.
  once.start(QStringLiteral(PIXMORA_APP_DIR "/pixmora"),
             Options({"controller:recorder", "shutdown:1"}));
  ASSERT_TRUE(once.waitForFinished(10000));
  EXPECT_EQ(once.exitCode(), 0);
}

}  // namespace
