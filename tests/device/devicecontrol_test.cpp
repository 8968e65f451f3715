// Device control on a real engine with the recorder and preview controllers:
// switching controllers, the start-up's fallback, the device start, the
// effective values and the script functions as the recorder sees them.
#include "device/devicecontrol.h"

#include <QCoreApplication>
#include <QDir>

#include "config/configbase.h"
#include "controllerfixture.h"
#include "device/codebuffer.h"
#include "device/keyportlist.h"
#include "engine/pixmoraclass.h"
#include "engine/sharedconfigdatahost.h"
#include "files/packagefile.h"
#include "files/textfile.h"
#include "platform/tickcount.h"

namespace {

// The recorder's folder name, its working directory relative to the app folder, and its library
// path, in the form SelectController takes them.
const QString Recorder = QStringLiteral("recorder");
const QString RecorderFolder = QStringLiteral("controller/recorder/");
const QString RecorderLocation = RecorderFolder + "librecorder.so";

class TDeviceControlTest : public TControllerFixture {
 protected:
  // The engine's script definitions come from data/scriptengine.xml, so that file is installed
  // before the engine is made; the engine's session then gets the same app and user folders as the
  // fixture.
  void SetUp() override {
    TControllerFixture::SetUp();
    Install(QStringLiteral(PIXMORA_APP_DIR "/data/scriptengine.xml"), "data/scriptengine.xml");
    fEngine = std::make_unique<TPixmoraClass>(AppFolder());
    fEngine->Config().Session()->SetPaths(AppFolder(), fTemp.path() + "/user");
    ASSERT_TRUE(fEngine->ReadScriptDefinitions());
  }
  void TearDown() override {
    // The engine, and any controller it holds, is destroyed before the fixture clears the log
    // lines.
    fEngine.reset();
    TControllerFixture::TearDown();
  }

  TConfigDevice& Device() { return *fEngine->Config().Device(); }
  TDeviceControl& Control() { return fEngine->DeviceControl(); }
  // The recorder with 8 backlight and contrast steps and 4 outports, active.
  void StartRecorder() {
    // Eight steps give backlight and contrast values 0 to 7; the four symbols are the ones
    // %LCD.Symbol addresses later.
    InstallRecorder(Recorder, "backlight = 8\ncontrast = 8\noutports = 4\nsymbols = 4");
    ASSERT_TRUE(Control().SelectController(RecorderLocation, RecorderFolder, false));
  }
  // The calls since the last look.
  QList<QJsonObject> NewCalls() {
    // fSeen counts the calls already handed out, so each call is returned to the test only once.
    const QList<QJsonObject> calls = Calls(Recorder);
    const QList<QJsonObject> fresh = calls.mid(fSeen);
    fSeen = calls.size();
    return fresh;
  }
  // One text block of a frame.
  QString Run(const QString& AScript) {
    // Sets the interpreter state a frame sets before a text block: text context, an error position
    // and the block's start time.
    fEngine->Interpreter().TextContext = true;
    fEngine->Interpreter().ErrorPosition = 1;
    fEngine->Interpreter().BlockStartTick = pixmora::platform::GetTickCount();
    return fEngine->DecodeScript(AScript, false, false);
  }

  std::unique_ptr<TPixmoraClass> fEngine;
  int fSeen = 0;
};

// The elements of a SetProperty call as "kind=value".
QStringList Elements(const QJsonObject& ACall) {
  QStringList result;
  for (const QJsonValue& value : ACall["elements"].toArray()) {
    const QJsonObject element = value.toObject();
    const QJsonValue v = element["value"];
    // Booleans print as true or false, outport objects as index:state with the state as 0 or 1,
    // and anything else as an integer.
    QString text = v.isBool() ? (v.toBool() ? "true" : "false")
                   : v.isObject()
                       ? QString("%1:%2").arg(v["index"].toInt()).arg(v["state"].toBool())
                       : QString::number(v.toInt());
    result << element["kind"].toString() + "=" + text;
  }
  return result;
}

}  // namespace

TEST_F(TDeviceControlTest, SelectingAControllerLoadsStoresAndStartsIt) {
  // Set to true first, so the check below shows that selecting the recorder turns vertical output
  // off.
  Device().SetVerticalOutput(true);
  QStringList hooks;
  Control().OnShowControllerHelp = [&](const QString& AFolder) { hooks << "help " + AFolder; };
  Control().OnReallocateDisplayBuffers = [&] { hooks << "buffers"; };
  Control().OnSwitchToCurrentScript = [&] { hooks << "switch"; };
  Control().OnDrawFrame = [&] { hooks << "frame"; };
  // The record's name includes the process id, so parallel test runs do not share one shared
  // memory record.
  const QString recordName =
      QString("/PixmoraTest-select-%1").arg(QCoreApplication::applicationPid());
  qputenv(TSharedConfigDataHost::NameVariable, recordName.toUtf8());
  ASSERT_TRUE(fEngine->SharedConfigData().CreateFileMappingHost());

  // While starting, the device start is left to the start-up.
  InstallRecorder(Recorder, "backlight = 8\ncontrast = 8");
  // true marks the call as part of start-up: the controller loads, its folder is stored and the
  // help and buffer hooks run, but Init is not sent.
  ASSERT_TRUE(Control().SelectController(RecorderLocation, RecorderFolder, true));
  EXPECT_EQ(Device().ControllerWorkingDirectory(), RecorderFolder);
  EXPECT_FALSE(Device().VerticalOutput());
  EXPECT_TRUE(fEngine->OutputDevice().Loaded());
  EXPECT_EQ(hooks, QStringList({"help " + RecorderFolder, "buffers"}));
  EXPECT_FALSE(CallNames(Calls(Recorder)).contains("Init"));
  // Middle steps of eight.
  EXPECT_EQ(Device().BacklightControlValue(), 4u);
  // Writing the section refreshed the shared record.
  pixmora::platform::TSharedMemory reader;
  // The record read back names the recorder's folder, and holds 20, 1 and -1 as this configuration
  // leaves them.
  ASSERT_TRUE(reader.OpenReadOnly(recordName, sizeof(TSharedConfigData)));
  const auto* record = static_cast<const TSharedConfigData*>(reader.Data());
  EXPECT_EQ(QString::fromUtf16(record->Controller), RecorderFolder);
  EXPECT_EQ(record->LCDx, 20);
  EXPECT_EQ(record->isTextLCD, 1);
  EXPECT_EQ(record->CurrentScript, -1);

  // The same folder again does nothing.
  hooks.clear();
  EXPECT_FALSE(Control().SelectController(RecorderLocation, RecorderFolder, false));
  EXPECT_TRUE(hooks.isEmpty());

  // After start-up a switch starts the device and redraws.
  Control().Starting = false;
  InstallRecorder("second", "backlight = 8\ncontrast = 8");
  // Now the switch runs the buffer hook twice, switches to the current script and draws a frame,
  // and the second recorder receives Init.
  ASSERT_TRUE(
      Control().SelectController("controller/second/librecorder.so", "controller/second/", false));
  EXPECT_EQ(hooks, QStringList({"buffers", "buffers", "switch", "frame"}));
  EXPECT_TRUE(CallNames(Calls("second")).contains("Init"));
  // The variable is removed so that later tests do not create a record under this name.
  qunsetenv(TSharedConfigDataHost::NameVariable);
}

TEST_F(TDeviceControlTest, AFailedSwitchUnloadsTheOldControllerAndKeepsTheFolder) {
  StartRecorder();
  Install(TestLibrary("librandomlibrary.so"), "controller/broken/librandomlibrary.so");
  // The random library does not load; the recorder is still unloaded, yet the configured folder
  // stays the recorder's.
  EXPECT_FALSE(Control().SelectController("controller/broken/librandomlibrary.so",
                                          "controller/broken/", false));
  EXPECT_FALSE(fEngine->OutputDevice().Loaded());
  EXPECT_EQ(Device().ControllerWorkingDirectory(), RecorderFolder);
}

TEST_F(TDeviceControlTest, StartUpFallsBackToThePreviewController) {
  Install(QStringLiteral(PIXMORA_APP_DIR "/controller/preview/libpreview.so"),
          "controller/preview/libpreview.so");
  InstallRecorder(Recorder);
  // The listing must run first, because LoadLCDDriver picks from AvailableControllers.
  Control().GetAvailLCDDlls();
  ASSERT_EQ(Control().AvailableControllers().size(), 2);

  // The configured controller, found without regard to case.
  Device().SetControllerWorkingDirectory("Controller/Recorder/");
  EXPECT_EQ(Control().LoadLCDDriver(), TDeviceControl::lcrConfigured);
  EXPECT_EQ(fEngine->OutputDevice().Name(), "Pixmora Recorder");

  // A folder that is not listed falls back to the preview.
  Device().SetControllerWorkingDirectory("controller/gone/");
  EXPECT_EQ(Control().LoadLCDDriver(), TDeviceControl::lcrPreviewFallback);
  EXPECT_EQ(Device().ControllerWorkingDirectory(), "controller/preview/");
  EXPECT_TRUE(fEngine->OutputDevice().Loaded());
  EXPECT_EQ(fEngine->OutputDevice().Filename(), "libpreview.so");

  // Without the preview library there is nothing left to load.
  QFile::remove(AppFolder() + "/controller/preview/libpreview.so");
  Device().SetControllerWorkingDirectory("controller/gone/");
  // The list still names the preview, so this is a failed load; only once the folder is gone and
  // the list is rebuilt does the result become lcrNoControllers.
  EXPECT_EQ(Control().LoadLCDDriver(), TDeviceControl::lcrFailed);
  QDir(AppFolder() + "/controller").removeRecursively();
  Control().GetAvailLCDDlls();
  EXPECT_EQ(Control().LoadLCDDriver(), TDeviceControl::lcrNoControllers);
}

TEST_F(TDeviceControlTest, EffectiveValuesFollowTheControlStates) {
  StartRecorder();
  Device().SetBacklightControlValue(3);
  Device().SetContrastControlValue(5);
  Device().SetOutportControlValue(0b101);
  struct TCase {
    TConfigDeviceCircuitState State;
    bool LightOn;
    uint32_t Brightness;
    uint32_t Outports;
  };
  // The script's values after a reset: on, highest step (7), no outports.
  for (const TCase& c : {TCase{dcsOn, true, 3, 0b101}, TCase{dcsOff, false, 3, 0b101},
                         TCase{dcsControlledByScript, true, 7, 0}}) {
    Device().SetBacklightControlState(c.State);
    Device().SetContrastControlState(c.State);
    Device().SetOutportControlState(c.State);
    // The script's values are reset before each state is checked. Under dcsOff only the on flags
    // change, and the configured brightness of 3 is still reported.
    Control().ResetScriptValues();
    EXPECT_EQ(Control().GetLCDLightOn(), c.LightOn) << c.State;
    EXPECT_EQ(Control().GetLCDBrightness(), c.Brightness) << c.State;
    EXPECT_EQ(Control().GetLCDContrastOn(), c.LightOn) << c.State;
    EXPECT_EQ(Control().GetLCDContrast(), c.State == dcsControlledByScript ? 7u : 5u);
    EXPECT_EQ(Control().GetLCDOutports(), c.Outports) << c.State;
  }
}

TEST_F(TDeviceControlTest, DeviceStartSendsTheEffectiveStatesInOneBatch) {
  StartRecorder();
  Device().SetBacklightControlState(dcsOff);
  Device().SetBacklightControlValue(2);
  Device().SetContrastControlValue(6);
  Device().SetOutportControlValue(0b0110);
  Control().SetScriptInverted(true);
  QStringList hooks;
  Control().OnResetGraphicText = [&] { hooks << "graphic text"; };
  Control().OnReallocateDisplayBuffers = [&] { hooks << "buffers"; };
  Control().OnClearDisplayBuffer = [&] { hooks << "clear"; };
  const QString folder = QDir::currentPath();
  // Drops the calls made while selecting, so only the device start's calls are compared.
  NewCalls();

  // With false first and true second, one SetProperty batch comes before Init and the buffer hook
  // does not run.
  Control().LCD_Initialize(false, true);
  const QList<QJsonObject> calls = NewCalls();
  ASSERT_EQ(CallNames(calls), QStringList({"SetProperty", "Init"}));
  // The batch holds backlight off as configured, contrast on and inversion from the script.
  // Outports 0b0110 appear as outports 1 and 2 on, one element for each of the four outports.
  EXPECT_EQ(
      Elements(calls[0]),
      QStringList({"spBacklightState=false", "spBacklightSliderValue=2", "spContrastState=true",
                   "spContrastSliderValue=6", "spInvertedOutput=true", "spOutportState=0:0",
                   "spOutportState=1:1", "spOutportState=2:1", "spOutportState=3:0"}));
  EXPECT_EQ(hooks, QStringList({"graphic text", "clear"}));
  // The device start must leave the process's current directory as it found it.
  EXPECT_EQ(QDir::currentPath(), folder);

  hooks.clear();
  // With the arguments swapped, only the SetProperty batch is sent, and the buffer hook now runs
  // between the other two.
  Control().LCD_Initialize(true, false);
  EXPECT_EQ(CallNames(NewCalls()), QStringList({"SetProperty"}));
  EXPECT_EQ(hooks, QStringList({"graphic text", "buffers", "clear"}));
}

TEST_F(TDeviceControlTest, ScriptFunctionsActOnlyUnderScriptControl) {
  StartRecorder();
  int previewRefreshes = 0;
  Control().OnRefreshPreviewEmulation = [&] { ++previewRefreshes; };
  NewCalls();

  // Not under script control: nothing is sent.
  EXPECT_EQ(Run("a%LCD.Light(0)%LCD.Brightness(2)%LCD.Contrast(1)%LCD.Outports(3)b"), "ab");
  EXPECT_TRUE(NewCalls().isEmpty());
  EXPECT_EQ(previewRefreshes, 0);

  Device().SetBacklightControlState(dcsControlledByScript);
  Device().SetContrastControlState(dcsControlledByScript);
  Device().SetOutportControlState(dcsControlledByScript);
  Run("%LCD.Brightness(2)");
  Run("%LCD.Light(0)");
  // Ignored while the script has the backlight off.
  Run("%LCD.Brightness(5)");
  Run("%LCD.ContrastControl(1)");
  Run("%LCD.Contrast(4294967299)");  // cut to 32 bits: 3
  // 9 is 0b1001: outports 0 and 3 are on, sent as one SetProperty of four elements.
  Run("%LCD.Outports(%Math.Add(8, 1))");
  // 257 reaches the recorder as state 1 for symbol 2; the negative index and the non-numeric light
  // value below send nothing.
  Run("%LCD.Symbol(2, 257)");
  Run("%LCD.Symbol(-1, 1)");
  Run("%LCD.Light(abc)");

  QStringList sent;
  for (const QJsonObject& call : NewCalls()) {
    if (call["call"] == "SetProperty")
      sent << Elements(call).join(' ');
    else
      sent << QString("%1 %2=%3")
                  .arg(call["call"].toString())
                  .arg(call["index"].toInt())
                  .arg(call["state"].toInt());
  }
  // Brightness 5 is missing because the script had the backlight off, and ContrastControl(1) shows
  // up as the contrast state true.
  EXPECT_EQ(sent, QStringList({"spBacklightSliderValue=2", "spBacklightState=false",
                               "spContrastState=true", "spContrastSliderValue=3",
                               "spOutportState=0:1 spOutportState=1:0 spOutportState=2:0 "
                               "spOutportState=3:1",
                               "SendSymbol 2=1"}));
  EXPECT_EQ(previewRefreshes, 4);
  EXPECT_FALSE(Control().ScriptBacklightOn());
  EXPECT_EQ(Control().ScriptBrightness(), 2u);
  EXPECT_EQ(Control().ScriptOutports(), 9u);
  EXPECT_FALSE(CallNames(Calls(Recorder)).contains("SendCommand"));
}

TEST_F(TDeviceControlTest, InputCodesAreReadAndTaken) {
  // A pointer code from the preview window: device 7 in the top four bits.
  const uint32_t pointer = (uint32_t(idPixmoraPreviewWindow) << 28) | 1234;
  struct TCase {
    const char* Command;
    const char* Result;
    int Left;
  };
  // Read commands leave the code in the buffer and Get commands take it. The plain forms give only
  // the low part (1234, 5), while the Encoded forms give all 32 bits. An empty buffer gives 0, and
  // a command in the wrong case gives empty text.
  const TCase cases[] = {
      {"BufferSize", "2", 2},
      {"ReadCode", "1234", 2},
      {"ReadCodeEncoded", "1879049426", 2},
      {"GetCodeEncoded", "1879049426", 1},
      {"GetCode", "5", 0},
      {"GetCode", "0", 0},
      {"ReadCodeEncoded", "0", 0},
      {"BufferSize", "0", 0},
      {"getcode", "", 0},
  };
  // The pointer code is 7 << 28, which is 1879048192, plus 1234, so its encoded form is
  // 1879049426.
  TCodeBuffer& codes = fEngine->CodeBuffer();
  EXPECT_EQ(Run("%Input.Code(GetCode)"), "0") << "empty";
  codes.CodeBuffer_Add(pointer);
  codes.CodeBuffer_Add(TCodeBuffer::MakeCode(idLCDKeys, 5));
  for (const TCase& c : cases) {
    EXPECT_EQ(Run(QString("%Input.Code(%1)").arg(c.Command)), c.Result) << c.Command;
    EXPECT_EQ(codes.Count(), c.Left) << c.Command;
  }
  // The top bit set gives a negative encoded code.
  codes.CodeBuffer_Add(0xF0000001);
  // 0xF0000001 read as a signed 32-bit number is 4026531841 minus 2 to the 32, which is
  // -268435455.
  EXPECT_EQ(Run("%Input.Code(GetCodeEncoded)"), "-268435455");
}

TEST_F(TDeviceControlTest, KeyPortListCorrectsAnUnlistedPort) {
  const QString file = AppFolder() + "/data/keyports.dat";
  // A missing file gives the single entry None.
  EXPECT_EQ(TKeyPortList::GetPorts(file), QStringList({"None"}));
  QString error;
  // The blank line is skipped when the list is read back.
  ASSERT_TRUE(TTextFile::WriteLines(file, {"3BC", "", "378"}, error));
  EXPECT_EQ(TKeyPortList::GetPorts(file), QStringList({"3BC", "378"}));

  Device().SetLCDKeyCircuitPort(0x378);
  EXPECT_EQ(Control().GetLCDKeyPorts(), QStringList({"3BC", "378"}));
  EXPECT_EQ(Device().LCDKeyCircuitPort(), 0x378u);
  // 0x278 is not in the file, so GetLCDKeyPorts replaces it with the first listed port, 0x3BC.
  Device().SetLCDKeyCircuitPort(0x278);
  Control().GetLCDKeyPorts();
  EXPECT_EQ(Device().LCDKeyCircuitPort(), 0x3BCu);

  // The shipped list names the usual addresses.
  EXPECT_EQ(TKeyPortList::GetPorts(PIXMORA_APP_DIR "/data/keyports.dat"),
            QStringList({"378", "278", "3BC"}));
}

TEST_F(TDeviceControlTest, PortDriverWithoutAPortReadsZero) {
  // A fake port tree: the device file is no parallel port, so it cannot be claimed.
  const QString proc = fTemp.path() + "/parport";
  QDir().mkpath(proc + "/parport0");
  QDir().mkpath(proc + "/parport1");
  QFile base0(proc + "/parport0/base-addr"), base1(proc + "/parport1/base-addr");
  ASSERT_TRUE(base0.open(QIODevice::WriteOnly) && base1.open(QIODevice::WriteOnly));
  // base-addr holds decimal addresses: 888 is 0x378 and 632 is 0x278, so 0x278 maps to parport1
  // under the device root and 0x3BC maps to nothing.
  base0.write("888\t1912\n");
  base1.write("632\t1656\n");
  base0.close();
  base1.close();
  EXPECT_EQ(pixmora::platform::TPortIO::FindPortDevice(0x278, proc, "/devices"),
            "/devices/parport1");
  EXPECT_EQ(pixmora::platform::TPortIO::FindPortDevice(0x3BC, proc, "/devices"), "");

  QStringList steps;
  fEngine->OnStatusLog = [&](const QString&, const QString& AText, TLogInterfaceEntryKind) {
    steps << AText;
  };
  Package_Configure(PIXMORA_APP_DIR, nullptr);
  fEngine->SetStatusMessages("English");
  Device().SetLCDKeyCircuitPort(0x378);
  // The driver looks in the fake tree, where 0x378 maps to parport0, and at the device root
  // parport0 is a plain empty file.
  Control().PortProcRoot = proc;
  Control().PortDeviceRoot = fTemp.path();
  QFile(fTemp.path() + "/parport0").open(QIODevice::WriteOnly);
  // The claim fails after one status step; the driver then has no access, reads give 0 and writes
  // are dropped.
  EXPECT_FALSE(Control().InitPortDriver());
  EXPECT_EQ(steps, QStringList({"Processing InitializePortDriver()"}));
  EXPECT_FALSE(Control().PortDriver().HasAccess());
  EXPECT_EQ(Control().PortDriver().Read(0x379), 0);
  Control().PortDriver().Write(0x378, 0xFF);  // goes nowhere
  Control().FreePortDriver();
}

TEST_F(TDeviceControlTest, ControllerLibrariesLogIntoTheEngine) {
  // The recorder logs the banana value as an attention entry, and the test shows that entry
  // arriving in the engine's status log.
  InstallRecorder(Recorder, "text = banana");
  fEngine->StatusLog().Clear();
  ASSERT_TRUE(Control().SelectController(RecorderLocation, RecorderFolder, false));
  ASSERT_GE(fEngine->StatusLog().Count(), 1);
  const TStatusLogItem& item = fEngine->StatusLog().Item(0);
  EXPECT_EQ(item.Kind, ekAttention);
  EXPECT_TRUE(item.Text.contains("banana")) << item.Text.toStdString();
}
