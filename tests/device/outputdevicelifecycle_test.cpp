// The output device against the real recorder controller: the exact calls and
// record contents over a library's life.
#include <QJsonArray>

#include "config/configdevice.h"
#include "controllerfixture.h"
#include "device/availablecontrollerlibrary.h"

namespace {

using TLifecycle = TControllerFixture;

// Folder name under controller/ for InstallRecorder, and the key for Calls.
const QString Recorder = QStringLiteral("recorder");

// Picks element AIndex of the elements array that the recorder logs for a SetProperty batch.
QJsonObject Element(const QJsonObject& ACall, int AIndex) {
  return ACall["elements"].toArray()[AIndex].toObject();
}

}  // namespace

// Listing loads each installed library only briefly: one SetProperty batch, one name query, then
// Unload, with no Init or CleanUp in between.
TEST_F(TLifecycle, ListingSendsTheFirstBatchAsksTheNameAndUnloads) {
  InstallRecorder(Recorder);
  TAvailaibleControllerLibraryList list;
  // The 99 in the parameter reaches the library as spMainWindowHandle, element 2 below.
  GetAvailLCDDlls(list, {&fSession, &fVersion, &LogCallback, 99, {}});

  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].Name, "Pixmora Recorder");
  EXPECT_EQ(list[0].Version, "0.1");
  // Location and WorkingDirectory are relative to the application folder, while spLibraryPath
  // below is absolute with a trailing slash.
  EXPECT_EQ(list[0].Location, "controller/recorder/librecorder.so");
  EXPECT_EQ(list[0].WorkingDirectory, "controller/recorder/");

  const QList<QJsonObject> calls = Calls(Recorder);
  EXPECT_EQ(CallNames(calls), QStringList({"SetProperty", "GetProperty gpName", "Unload"}));
  const QJsonObject batch = calls[0];
  EXPECT_EQ(batch["size"].toInt(), int(sizeof(TControllerInterfaceSetPropertyList)));
  EXPECT_EQ(Kinds(batch), QStringList({"spApplicationVersion", "spAddLogEntryCallback",
                                       "spMainWindowHandle", "spLibraryPath"}));
  for (const QJsonValue& element : batch["elements"].toArray())
    EXPECT_EQ(element.toObject()["size"].toInt(), int(sizeof(TControllerInterfaceSetProperty)));
  const QJsonObject version = Element(batch, 0)["value"].toObject();
  // The version record has the size field 20, then major, minor, release and build, here 2, 5, 1
  // and 7.
  EXPECT_EQ(version["size"].toInt(), 20);
  EXPECT_EQ(version["major"].toInt(), 2);
  EXPECT_EQ(version["minor"].toInt(), 5);
  EXPECT_EQ(version["release"].toInt(), 1);
  EXPECT_EQ(version["build"].toInt(), 7);
  EXPECT_EQ(Element(batch, 1)["value"].toString(), "callback");
  EXPECT_EQ(Element(batch, 2)["value"].toInt(), 99);
  EXPECT_EQ(Element(batch, 3)["value"].toString(), AppFolder() + "/controller/recorder/");
  // gpName is asked with no input, and its answer becomes the listed Name.
  EXPECT_TRUE(calls[1]["in"].isNull());
  EXPECT_EQ(calls[1]["answer"].toString(), "Pixmora Recorder");
}

TEST_F(TLifecycle, LoadForUseStartFramesAndCleanUp) {
  InstallRecorder(Recorder, "backlight = 8\ncontrast = 4\noutports = 3\nsymbols = 2");
  TConfigDevice config;
  TOutputDevice device;
  // The working directory is the same after the load as before it.
  const QString previousFolder = QDir::currentPath();
  ASSERT_TRUE(LoadForUse(device, Recorder, &config));
  EXPECT_EQ(QDir::currentPath(), previousFolder);
  EXPECT_TRUE(device.Loaded());
  // Loading does not initialise the device; only Init does.
  EXPECT_FALSE(device.Initialized());
  EXPECT_EQ(device.Filename(), "librecorder.so");
  EXPECT_EQ(device.LibraryPath(), AppFolder() + "/controller/recorder/");
  // The configuration folder lies under the user folder of the temporary tree and exists once the
  // load returns.
  EXPECT_EQ(device.ConfigurationPath(), fTemp.path() + "/user/controller/recorder");
  EXPECT_TRUE(QFileInfo(device.ConfigurationPath()).isDir());
  EXPECT_EQ(device.Version(), "0.1");

  QList<QJsonObject> calls = Calls(Recorder);
  // One SetProperty batch and twelve GetProperty queries, in the order checked below.
  ASSERT_EQ(calls.size(), 13);
  // The load batch is the listing batch plus spConfigurationPath and spOutputEnabled; output is on
  // because the config does not disable it.
  EXPECT_EQ(Kinds(calls[0]),
            QStringList({"spApplicationVersion", "spAddLogEntryCallback", "spMainWindowHandle",
                         "spLibraryPath", "spConfigurationPath", "spOutputEnabled"}));
  EXPECT_EQ(Element(calls[0], 4)["value"].toString(), device.ConfigurationPath());
  EXPECT_TRUE(Element(calls[0], 5)["value"].toBool());
  EXPECT_EQ(
      CallNames(calls.mid(1)),
      QStringList({"GetProperty gpName", "GetProperty gpTextModeResolution",
                   "GetProperty gpTextModeCharacterResolution", "GetProperty gpFontPitch",
                   "GetProperty gpGraphicModeResolution", "GetProperty gpColorModeSupported",
                   "GetProperty gpConfigurationDialogSupported", "GetProperty gpOutportCount",
                   "GetProperty gpSymbolCount", "GetProperty gpBacklightSliderIntervalCount",
                   "GetProperty gpContrastSliderIntervalCount", "GetProperty gpCustomCharCount"}));
  // Resolutions are passed zeroed.
  EXPECT_EQ(calls[2]["in"].toObject(), QJsonObject({{"width", 0}, {"height", 0}}));
  // 20x4, 5x8, pitch 6 and 8 custom characters come from the recorder, whose settings here name
  // none of them; the 8 slider steps come from backlight = 8.
  EXPECT_EQ(device.TextModeResolution().Width, 20u);
  EXPECT_EQ(device.TextModeResolution().Height, 4u);
  EXPECT_EQ(device.TextModeCharacterResolution().Width, 5u);
  EXPECT_EQ(device.TextModeCharacterResolution().Height, 8u);
  EXPECT_EQ(device.FontPitch(), 6);
  EXPECT_EQ(device.CustomCharCount(), 8u);
  EXPECT_EQ(device.BacklightSliderIntervalCount(), 8u);
  // Every count here is at least 2, which the rules tests show each counted ability needs; no
  // graphic, colour or dialog ability is reported.
  EXPECT_EQ(device.Capabilities(), dcTextMode | dcBacklightSlider | dcContrastSlider |
                                       dcOutportCircuit | dcSymbolDisplay | dcCustomChar);

  // Device start: one batch, then Init.
  device.SetBacklightOn(true);
  // The six changes reach the library as the single batch below, ahead of the Init calls.
  device.SetBacklightSliderValue(5);
  device.SetContrastOn(false);
  device.SetContrastSliderValue(2);
  device.SetInvertedOutput(true);
  device.SetOutport(0b101);
  device.Init();
  // A second Init is passed on as well, so two Init records follow the batch.
  device.Init();
  EXPECT_TRUE(device.Initialized());
  calls = Calls(Recorder).mid(13);
  ASSERT_EQ(calls.size(), 3);
  // The batch ends with one spOutportState per reported outport, three here, after the other
  // states.
  EXPECT_EQ(Kinds(calls[0]),
            QStringList({"spBacklightState", "spBacklightSliderValue", "spContrastState",
                         "spContrastSliderValue", "spInvertedOutput", "spOutportState",
                         "spOutportState", "spOutportState"}));
  EXPECT_EQ(Element(calls[0], 1)["value"].toInt(), 5);
  EXPECT_FALSE(Element(calls[0], 2)["value"].toBool());
  // 0b101 sets bits 0 and 2, so outport 1 is off and outport 2 is on, each state tagged with its
  // index.
  EXPECT_EQ(Element(calls[0], 6)["value"].toObject(),
            QJsonObject({{"index", 1}, {"state", false}}));
  EXPECT_EQ(Element(calls[0], 7)["value"].toObject(), QJsonObject({{"index", 2}, {"state", true}}));
  for (const QJsonObject& init : {calls[1], calls[2]}) {
    EXPECT_EQ(init["call"].toString(), "Init");
    EXPECT_EQ(init["size"].toInt(), 8);
    EXPECT_EQ(init["callCount"].toInt(), 1);
  }

  // A frame: ready?, custom character, text, a one-pixel bitmap rectangle, a symbol.
  EXPECT_TRUE(device.ReadyToReceive());
  // Cells are row-major over 20x4: scan[1] is row 0, column 1, and scan[20] starts row 1.
  std::vector<TControllerInterfaceTextCharacter> scan(20 * 4, {8, u' ', 0, 0});
  scan[0].Character = u'H';
  scan[1].Character = u'\u00e9';
  scan[1].Underlined = 1;
  scan[20].Character = 0;  // custom character slot 0
  // Only the first two 5-pixel rows are set, and they read back as 01110 and 10001; the rest stay
  // 0.
  const uint8_t pixels[5 * 8] = {0, 1, 1, 1, 0, 1, 0, 0, 0, 1};
  device.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 5, 8, pixels});
  device.SendText({sizeof(TControllerInterfaceText), scan.data(), 20, 4, 0, 0});
  std::vector<TControllerInterfaceBitmapPixel> frame(4 * 2, {0, 0, 0, 0});
  frame[5] = {1, 2, 3, 4};
  // In the 4-wide frame, frame[5] is row 1, column 1, and the rectangle 1, 1, 1, 1 takes only that
  // pixel; its four bytes appear as 01020304.
  device.SendBitmap({sizeof(TControllerInterfaceBitmap), frame.data(), 4, 2, 1, 1, 1, 1});
  device.SendSymbol({sizeof(TControllerInterfaceSymbol), 1, 200, {0, 0, 0}});
  // 16 is the 13 load calls plus the batch and the two Inits.
  calls = Calls(Recorder).mid(16);
  ASSERT_EQ(CallNames(calls), QStringList({"GetProperty gpReadyToReceive", "SendCustomChar",
                                           "SendText", "SendBitmap", "SendSymbol"}));
  // The ready query is passed true as its preset and is answered true.
  EXPECT_TRUE(calls[0]["in"].toBool());
  EXPECT_TRUE(calls[0]["answer"].toBool());
  EXPECT_EQ(calls[1]["size"].toInt(), int(sizeof(TControllerInterfaceCustomChar)));
  EXPECT_EQ(calls[1]["pixel"].toArray()[0].toString(), "01110");
  EXPECT_EQ(calls[1]["pixel"].toArray()[1].toString(), "10001");
  EXPECT_EQ(calls[2]["size"].toInt(), int(sizeof(TControllerInterfaceText)));
  EXPECT_EQ(calls[2]["characterSize"].toInt(), 8);
  EXPECT_EQ(calls[2]["rows"].toArray()[0].toString(),
            QString::fromUtf16(u"H\u00e9") + QString(18, ' '));
  EXPECT_EQ(calls[2]["rows"].toArray()[1].toString(), QString(QChar(0)) + QString(19, ' '));
  // One pair: compilers differ on whether QJsonArray({QJsonArray(...)}) nests or copies.
  QJsonArray underlined;
  // scan[1] was the only underlined cell, so the single pair is row 0, column 1.
  underlined.append(QJsonArray{0, 1});
  EXPECT_EQ(calls[2]["underlined"].toArray(), underlined);
  EXPECT_EQ(calls[3]["size"].toInt(), int(sizeof(TControllerInterfaceBitmap)));
  EXPECT_EQ(calls[3]["width"].toInt(), 4);
  EXPECT_EQ(calls[3]["rect"].toArray(), QJsonArray({"01020304"}));
  EXPECT_EQ(calls[4]["index"].toInt(), 1);
  EXPECT_EQ(calls[4]["state"].toInt(), 200);

  // Custom-character slots map to themselves; commands carry a null value.
  EXPECT_EQ(device.TranslateCustomCharPosition(3), 3u);
  device.SendCommand(ckHandleBacklightOff);
  // 21 is the 16 earlier calls plus the five frame calls.
  calls = Calls(Recorder).mid(21);
  ASSERT_EQ(CallNames(calls),
            QStringList({"GetProperty gpCustomCharPosition", "SendCommand ckHandleBacklightOff"}));
  // The slot is passed both as the position and as the preset character, so a library that leaves
  // it alone yields the slot itself.
  EXPECT_EQ(calls[0]["in"].toObject(), QJsonObject({{"position", 3}, {"character", 3}}));
  EXPECT_TRUE(calls[1]["value"].isNull());
  EXPECT_EQ(calls[1]["size"].toInt(), int(sizeof(TControllerInterfaceCommand)));

  // Clean-up once, then the library leaves memory.
  EXPECT_TRUE(device.Unload(true));
  EXPECT_FALSE(device.Unload(true));
  EXPECT_EQ(CallNames(Calls(Recorder).mid(23)), QStringList({"CleanUp", "Unload"}));
  EXPECT_EQ(Calls(Recorder)[23]["size"].toInt(), 4);
  EXPECT_FALSE(device.Loaded());
  // Unloading resets the reported properties checked here to their empty values.
  EXPECT_EQ(device.Capabilities(), 0);
  EXPECT_EQ(device.Name(), "");
  EXPECT_EQ(device.Filename(), "");
  EXPECT_EQ(device.TextModeResolution().Width, 0u);
  EXPECT_FALSE(device.ReadyToReceive());
}

// Destroying a loaded device that was never initialised ends with the library's Unload and no
// CleanUp.
TEST_F(TLifecycle, UnloadWithoutInitSkipsCleanUp) {
  InstallRecorder(Recorder);
  {
    TOutputDevice device;
    ASSERT_TRUE(LoadForUse(device, Recorder));
  }  // destroying the device unloads it
  const QList<QJsonObject> calls = Calls(Recorder);
  EXPECT_EQ(calls.last()["call"].toString(), "Unload");
  EXPECT_FALSE(CallNames(calls).contains("CleanUp"));
}

// OnUnload runs once, after the first library's CleanUp and before its Unload, while the second
// library has had no call yet.
TEST_F(TLifecycle, LoadingASecondLibraryCleansUpAndFreesTheFirstBeforeLoading) {
  InstallRecorder("first");
  InstallRecorder("second");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "first"));
  device.Init();
  QStringList seenAtUnload;
  int unloadCount = 0;
  device.OnUnload = [&](TOutputDevice* ASender) {
    EXPECT_EQ(ASender, &device);
    ++unloadCount;
    seenAtUnload = CallNames(Calls("first"));
    EXPECT_TRUE(Calls("second").isEmpty());
  };
  int loadedCount = 0;
  device.OnLoaded = [&](TOutputDevice*) { ++loadedCount; };
  ASSERT_TRUE(LoadForUse(device, "second"));
  EXPECT_EQ(unloadCount, 1);
  EXPECT_EQ(loadedCount, 1);
  EXPECT_EQ(seenAtUnload.last(), "CleanUp");
  EXPECT_EQ(CallNames(Calls("first")).last(), "Unload");
  EXPECT_EQ(device.LibraryPath(), AppFolder() + "/controller/second/");
  // The new library starts uninitialised even though the first one was initialised.
  EXPECT_FALSE(device.Initialized());
  // The callback captures locals declared after the device, which are destroyed first, so it is
  // cleared before the device unloads the second library on destruction.
  device.OnUnload = nullptr;
}

TEST_F(TLifecycle, ScriptFunctionImplementationOfTheLoadedLibrary) {
  InstallRecorder(Recorder);
  TOutputDevice device;
  TScriptFunctionImplementation function = nullptr;
  // With nothing loaded, the lookup fails.
  EXPECT_FALSE(device.GetScriptFunctionImplementation("GetControllerInfo", function));
  ASSERT_TRUE(LoadForUse(device, Recorder));
  EXPECT_FALSE(device.GetScriptFunctionImplementation("NoSuchFunction", function));
  // A failed lookup leaves the out parameter as it was, here null.
  EXPECT_EQ(function, nullptr);
  ASSERT_TRUE(device.GetScriptFunctionImplementation("GetControllerInfo", function));
  // The interface offered to the definition reader answers the same.
  TScriptFunctionImplementationProvider& provider = device;
  // The provider interface returns the same function pointer and library path.
  EXPECT_EQ(provider.GetScriptFunctionImplementation("GetControllerInfo"), function);
  EXPECT_EQ(provider.LibraryPath(), AppFolder() + "/controller/recorder/");

  // One parameter named What with the value Version makes the function answer the version alone;
  // with no parameters it answers the name and the version.
  const TScriptFunctionParameter parameter{sizeof(TScriptFunctionParameter), u"What", u"Version"};
  const TScriptFunctionImplementationParameter call{sizeof(TScriptFunctionImplementationParameter),
                                                    u"Recorder.Info", 1, &parameter};
  EXPECT_EQ(QString::fromUtf16(function(&call)), "0.1.0.0");
  const TScriptFunctionImplementationParameter bare{sizeof(TScriptFunctionImplementationParameter),
                                                    u"Recorder.Info", 0, nullptr};
  EXPECT_EQ(QString::fromUtf16(function(&bare)), "Pixmora Recorder 0.1.0.0");
  // The second-to-last record is the call with the parameter, since the bare call came after it.
  const QJsonObject logged = Calls(Recorder)[Calls(Recorder).size() - 2];
  EXPECT_EQ(logged["name"].toString(), "Recorder.Info");
  EXPECT_EQ(logged["parameters"].toArray()[0].toObject()["value"].toString(), "Version");
  EXPECT_TRUE(QFileInfo(AppFolder() + "/controller/recorder/librecorder.so").exists());
  // The library is installed into the test's application folder, while the script definition is
  // found in the build's application directory.
  EXPECT_TRUE(QFileInfo(PIXMORA_APP_DIR "/controller/recorder/scriptengine.xml").exists());
}

TEST(TOutputDeviceRevision, InterfaceRevisionIs21) {
  // The revision matches the constant of the controller interface header.
  EXPECT_EQ(TOutputDevice::InterfaceRevision(), 21);
  EXPECT_EQ(TOutputDevice::InterfaceRevision(), PIXMORA_CONTROLLER_INTERFACE_REVISION);
}
