// The serial character-display controller against a pseudo-terminal standing
// in for the serial port: the exact bytes of each frame, and a port that goes
// away and comes back.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <string>
#include <vector>

#include "controllerfixture.h"

namespace {

// One end of a pseudo-terminal pair; the controller opens the other end
// through a symbolic link, as it would open /dev/ttyUSB0.
class TPseudoTerminal {
 public:
  TPseudoTerminal() {
    fMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (fMaster >= 0 && grantpt(fMaster) == 0 && unlockpt(fMaster) == 0) fSlave = ptsname(fMaster);
  }
  ~TPseudoTerminal() { Close(); }
  void Close() {
    if (fMaster >= 0) ::close(fMaster);
    fMaster = -1;
  }
  const std::string& Slave() const { return fSlave; }
  // Everything the controller wrote until it has been quiet for a moment.
  std::string ReadAll() {
    std::string bytes;
    pollfd descriptor{fMaster, POLLIN, 0};
    while (poll(&descriptor, 1, 100) > 0 && (descriptor.revents & POLLIN)) {
      char buffer[4096];
      ssize_t count = ::read(fMaster, buffer, sizeof(buffer));
      if (count <= 0) break;
      bytes.append(buffer, size_t(count));
    }
    return bytes;
  }
  // Bytes the display sends (its keys).
  void Send(const std::string& ABytes) {
    ASSERT_EQ(::write(fMaster, ABytes.data(), ABytes.size()), ssize_t(ABytes.size()));
  }

 private:
  int fMaster = -1;
  std::string fSlave;
};

std::string Bytes(std::initializer_list<int> AValues) {
  std::string bytes;
  for (int value : AValues) bytes += char(value);
  return bytes;
}

std::string Position(int AColumn, int ARow) {
  return Bytes({254, 'G', AColumn, ARow});
}

class TSerialController : public TControllerFixture {
 protected:
  void SetUp() override {
    TControllerFixture::SetUp();
    Install(PIXMORA_APP_DIR "/controller/serialmo/libserialmo.so",
            "controller/serialmo/libserialmo.so");
    fLink = fTemp.path() + "/ttyDisplay";
    PointAt(fTerminal);
    QFile settings(AppFolder() + "/controller/serialmo/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(("device = " + fLink + "\nbaud = 9600\ntext = 4x2\nchars = 8\n").toUtf8());
  }

  void PointAt(const TPseudoTerminal& ATerminal) {
    QFile::remove(fLink);
    ASSERT_FALSE(ATerminal.Slave().empty());
    ASSERT_TRUE(QFile::link(QString::fromStdString(ATerminal.Slave()), fLink));
  }

  void SendRows(TOutputDevice& ADevice, const std::u16string& ARows) {
    std::vector<TControllerInterfaceTextCharacter> text;
    for (char16_t c : ARows) text.push_back({sizeof(TControllerInterfaceTextCharacter), c, 0, 0});
    ADevice.SendText({sizeof(TControllerInterfaceText), text.data(), 4, 2, 0, 0});
  }

  QString fLink;
  TPseudoTerminal fTerminal;
};

const uint8_t Arrow[5 * 8] = {0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0,
                              0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

TEST_F(TSerialController, WritesOnlyWhatChanged) {
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "serialmo", nullptr, "libserialmo.so"));
  EXPECT_EQ(device.TextModeResolution().Width, 4u);
  EXPECT_EQ(device.CustomCharCount(), 8u);
  device.Init();
  // Opening: line wrap, scrolling, both cursors off, keys reported, clear;
  // then the backlight as Pixmora left it (off: nothing was set).
  EXPECT_EQ(fTerminal.ReadAll(),
            Bytes({254, 'D', 254, 'R', 254, 'T', 254, 'K', 254, 'A', 254, 'X', 254, 'F'}));

  SendRows(device, u"AB    CD");
  EXPECT_EQ(fTerminal.ReadAll(), Position(1, 1) + "AB  " + Position(1, 2) + "  CD")
      << "the first frame writes every cell";
  SendRows(device, u"AB    CD");
  EXPECT_EQ(fTerminal.ReadAll(), "") << "an unchanged frame writes nothing";
  SendRows(device, u"AB    XD");
  EXPECT_EQ(fTerminal.ReadAll(), Position(3, 2) + "X") << "one changed cell";
  SendRows(device, u"A\u00B0\u4E00   XD");
  EXPECT_EQ(fTerminal.ReadAll(), Position(2, 1) + Bytes({0xDF, '?'}))
      << "characters outside ASCII through the display's table";

  // A custom character is defined once and shown by its slot number.
  const std::string arrowRows = Bytes({0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04, 0x00});
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 2, 5, 8, Arrow});
  EXPECT_EQ(fTerminal.ReadAll(), Bytes({254, 'N', 2}) + arrowRows);
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 2, 5, 8, Arrow});
  EXPECT_EQ(fTerminal.ReadAll(), "");
  SendRows(device, u"A\u00B0\u4E00\u0002  XD");
  EXPECT_EQ(fTerminal.ReadAll(), Position(4, 1) + Bytes({2}));

  device.SendCommand(ckHandleBacklightOn);
  EXPECT_EQ(fTerminal.ReadAll(), Bytes({254, 'B', 0}));
  device.Unload(true);
}

TEST_F(TSerialController, AnUnpluggedPortComesBack) {
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "serialmo", nullptr, "libserialmo.so"));
  device.Init();
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, Arrow});
  SendRows(device, u"HI    OK");
  fTerminal.ReadAll();

  // Unplugged: the next frame finds the port gone, says so once, and the
  // frames after it cost nothing.
  fTerminal.Close();
  SendRows(device, u"HI    NO");
  SendRows(device, u"HI    GO");
  EXPECT_EQ(LogLines().filter("went away").size(), 1) << LogLines().join("\n").toStdString();

  // Plugged in again (a new terminal behind the same name): opened again by
  // itself, with the set-up, the custom character and the whole picture.
  TPseudoTerminal again;
  PointAt(again);
  const std::string expected =
      Bytes({254, 'D', 254,  'R',  254,  'T',  254,  'K',  254,  'A',  254, 'X', 254,
             'N', 0,   0x04, 0x0E, 0x15, 0x04, 0x04, 0x04, 0x04, 0x00, 254, 'F'}) +
      Position(1, 1) + "HI  " + Position(1, 2) + "  GO";
  // Everything it sends, which may come in pieces.
  std::string bytes;
  QElapsedTimer waited;
  waited.start();
  while (bytes.size() < expected.size() && waited.elapsed() < 5000) {
    device.ReadyToReceive();
    bytes += again.ReadAll();
    if (bytes.size() < expected.size()) QThread::msleep(20);
  }
  EXPECT_EQ(bytes, expected);
  device.Unload(true);
}

// Without windows the settings page is the settings file: asking for the
// dialog reads it again; a line that is wrong names the file and the line.
TEST_F(TSerialController, SettingsFileErrorsAndTheHeadlessSettingsPage) {
  const QString file = AppFolder() + "/controller/serialmo/settings.ini";
  auto write = [&](const QString& AText) {
    QFile settings(file);
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(AText.toUtf8());
  };
  write("device = " + fLink + "\nbaud = 12345\ntext = 4x2\nkeys = maybe\n");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "serialmo", nullptr, "libserialmo.so"));
  EXPECT_TRUE(device.ConfigurationDialogSupported());
  for (const QString& expected :
       {file + ", line 2: baud = 12345: baud is 1200, 2400, 4800, 9600, 19200, 38400, 57600 or "
               "115200",
        file + ", line 4: keys = maybe: keys is yes or no"})
    EXPECT_EQ(LogLines().filter(expected).size(), 1) << LogLines().join("\n").toStdString();

  write("device = " + fLink + "\ntext = 16x2\n");
  EXPECT_TRUE(device.ShowConfigurationDialog(0));
  EXPECT_EQ(device.TextModeResolution().Width, 16u);
  EXPECT_EQ(device.TextModeResolution().Height, 2u);
  device.Unload(true);
}
