// The shared record: its bytes as another program sees them, its life, and
// pixmoractl status reading it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "engine/sharedconfigdatahost.h"
#include "platform/sharedmemory.h"

namespace {

// Each test uses its own name, so that neither a running Pixmora nor a
// parallel test run is touched.
class TSharedRecord : public ::testing::Test {
 protected:
  // Each test gets its own block name from the process id and a counter shared by all tests of the
  // process, so the second test in process 4711 uses "/PixmoraTest-4711-2". The name goes into the
  // environment before any host is made, so the host and the pixmoractl process started later,
  // which inherits the environment, both use it.
  void SetUp() override {
    static int counter = 0;
    fName =
        QStringLiteral("/PixmoraTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    qputenv(TSharedConfigDataHost::NameVariable, fName.toUtf8());
  }
  // Unsetting the variable keeps one test's name from reaching code that runs after it.
  void TearDown() override { qunsetenv(TSharedConfigDataHost::NameVariable); }

  // The record through a second, read-only mapping.
  QByteArray ReadBack() const {
    pixmora::platform::TSharedMemory reader;
    // An empty result stands for "no block under this name", which the lifetime tests rely on.
    if (!reader.OpenReadOnly(fName, PIXMORA_SHARED_CONFIG_DATA_SIZE)) return {};
    return QByteArray(static_cast<const char*>(reader.Data()), PIXMORA_SHARED_CONFIG_DATA_SIZE);
  }
  static int Word(const QByteArray& AData, int AOffset) {
    // Reads a little-endian 16-bit value: the bytes 0x34, 0x12 give 0x1234. Casting to uchar first
    // keeps bytes of 0x80 and above from being sign-extended.
    return uchar(AData[AOffset]) | uchar(AData[AOffset + 1]) << 8;
  }
  static int32_t Integer(const QByteArray& AData, int AOffset) {
    // Joins two 16-bit words into 32 bits and casts to int32_t, so the bytes FF FF FF FF read back
    // as -1.
    return int32_t(uint32_t(Word(AData, AOffset)) | uint32_t(Word(AData, AOffset + 2)) << 16);
  }
  static QString Controller(const QByteArray& AData, int AUnits) {
    // The controller folder starts at byte 14 as UTF-16 code units, read in the machine's byte
    // order.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(AData.constData() + 14), AUnits);
  }

  // The values are chosen to tell the fields apart: 0x1234 has two different bytes so a swapped
  // order shows, the folder holds a backslash to check the doubling, and CurrentScript -1 checks
  // that the sign survives.
  static TSharedConfigDataSource Source() {
    TSharedConfigDataSource source;
    source.TextMode = true;
    source.TextColumns = 20;
    source.TextRows = 4;
    source.GraphicMode = true;
    source.GraphicWidth = 0x1234;
    source.GraphicHeight = 64;
    source.VerticalOutput = true;
    source.ControllerWorkingDirectory = "controller\\recorder/";
    source.CurrentScript = -1;
    source.FrameTimerRunning = true;
    return source;
  }

  QString fName;
};

}  // namespace

// The layout checked here is 536 bytes: flags at bytes 0, 6 and 12, the 16-bit columns, rows,
// width and height at 2, 4, 8 and 10, 256 UTF-16 units of folder from 14 to 525, two zero bytes,
// then the 32-bit script at 528 and status at 532.
TEST_F(TSharedRecord, FieldsStandAtTheirOffsets) {
  TSharedConfigDataHost host;
  ASSERT_TRUE(host.CreateFileMappingHost()) << host.ErrorText().toStdString();
  host.SetSharedConfigData(Source());
  const QByteArray data = ReadBack();
  ASSERT_EQ(data.size(), 536);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[1], 0);
  EXPECT_EQ(Word(data, 2), 20);
  EXPECT_EQ(Word(data, 4), 4);
  EXPECT_EQ(data[6], 1);
  EXPECT_EQ(Word(data, 8), 0x1234);
  EXPECT_EQ(Word(data, 10), 64);
  EXPECT_EQ(data[12], 1);
  // The 20-character folder becomes 21 units once its backslash is doubled, plus a terminating
  // zero, so 22 units are compared.
  EXPECT_EQ(Controller(data, 22), QString("controller\\\\recorder/") + QChar(0));
  EXPECT_EQ(data.mid(526, 2), QByteArray(2, 0));
  EXPECT_EQ(Integer(data, 528), -1);
  EXPECT_EQ(Integer(data, 532), 1);

  TSharedConfigDataSource stopped = Source();
  stopped.TextMode = false;
  // 0x10005 keeps only its low word, so 5 is read back.
  stopped.TextColumns = 0x10005;  // only the low 16 bits fit
  stopped.FrameTimerRunning = false;
  stopped.CurrentScript = 7;
  host.SetSharedConfigData(stopped);
  const QByteArray after = ReadBack();
  EXPECT_EQ(after[0], 0);
  EXPECT_EQ(Word(after, 2), 5);
  EXPECT_EQ(Integer(after, 528), 7);
  // The status word follows FrameTimerRunning and drops to 0 once the timer is stopped.
  EXPECT_EQ(Integer(after, 532), 0);
}

TEST_F(TSharedRecord, ControllerIsCutTo256UnitsWithDoubledBackslashesCounted) {
  TSharedConfigDataHost host;
  ASSERT_TRUE(host.CreateFileMappingHost());
  TSharedConfigDataSource source = Source();
  // 300 characters, every second one a backslash: 450 once doubled.
  source.ControllerWorkingDirectory = QString("a\\").repeated(150);
  host.SetSharedConfigData(source);
  QByteArray data = ReadBack();
  // Each "a\" becomes the three units "a\\". 85 pairs fill 255 units and the 86th "a" fills unit
  // 256, so the doubled backslash after it is dropped.
  EXPECT_EQ(Controller(data, 256), QString("a\\\\").repeated(85) + "a");
  EXPECT_EQ(data.mid(526, 2), QByteArray(2, 0)) << "no terminating zero beyond the field";

  // A shorter folder leaves nothing of the longer one behind.
  source.ControllerWorkingDirectory = "controller/preview/";
  host.SetSharedConfigData(source);
  data = ReadBack();
  EXPECT_EQ(Controller(data, 19), "controller/preview/");
  // The 474 bytes after the 19 new units, up to the end of the 512-byte field, must be zero.
  EXPECT_EQ(data.mid(14 + 2 * 19, 512 - 2 * 19), QByteArray(512 - 2 * 19, 0));
}

TEST_F(TSharedRecord, LivesFromCreationToDestructionReadableByAll) {
  TSharedConfigDataHost host;
  // Without the block nothing happens.
  host.SetSharedConfigData(Source());
  EXPECT_FALSE(host.CanAccessFileMapping());
  EXPECT_TRUE(ReadBack().isEmpty());

  ASSERT_TRUE(host.CreateFileMappingHost());
  EXPECT_TRUE(host.CanAccessFileMapping());
  struct stat status {};
  // POSIX shared memory shows up under /dev/shm on Linux, so stat sees the block's mode and size.
  // Mode 0644 lets other users read it.
  ASSERT_EQ(stat(("/dev/shm" + fName).toLocal8Bit().constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(status.st_size, 536);
  EXPECT_EQ(ReadBack(), QByteArray(536, 0)) << "a new record starts empty";

  host.DestroyFileMapping();
  EXPECT_FALSE(host.CanAccessFileMapping());
  // After DestroyFileMapping a fresh read-only open must fail.
  EXPECT_TRUE(ReadBack().isEmpty()) << "the name is removed";
}

TEST_F(TSharedRecord, PixmoractlStatusPrintsTheRecord) {
  auto run = [](QString* AOut, QString* AErr) {
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", {"status"});
    // waitForFinished uses Qt's default timeout. The child inherits the system environment, which
    // carries the test's block name.
    process.waitForFinished();
    *AOut = QString::fromUtf8(process.readAllStandardOutput());
    *AErr = QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
  };
  QString out, err;
  TSharedConfigDataHost host;
  ASSERT_TRUE(host.CreateFileMappingHost());
  TSharedConfigDataSource source = Source();
  source.CurrentScript = 2;
  host.SetSharedConfigData(source);
  EXPECT_EQ(run(&out, &err), 0) << err.toStdString();
  // The width 0x1234 is printed in decimal as 4660, the folder with its backslash doubled, and
  // Status from FrameTimerRunning.
  EXPECT_EQ(out,
            "isTextLCD: 1\nLCDx: 20\nLCDy: 4\nisGraphicLCD: 1\nLCDgx: 4660\nLCDgy: 64\n"
            "VerticalOutput: 1\nController: controller\\\\recorder/\nCurrentScript: 2\n"
            "Status: 1\n");

  host.DestroyFileMapping();
  EXPECT_EQ(run(&out, &err), 1);
  EXPECT_TRUE(out.isEmpty());
  // Without the block the tool exits with 1 and names the block it looked for.
  EXPECT_TRUE(err.contains("not running")) << err.toStdString();
  EXPECT_TRUE(err.contains(fName)) << err.toStdString();
}
