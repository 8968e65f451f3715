// Capabilities, the setters' clamping, the property queue and the output switch.
#include "config/configdevice.h"
#include "controllerfixture.h"

namespace {

using TRules = TControllerFixture;

const QString Recorder = QStringLiteral("recorder");

// The recorder's settings text and the capabilities that a load with them must report.
struct TCapabilityCase {
  const char* Settings;
  TOutputDeviceCapabilities Expected;
};

}  // namespace

TEST_F(TRules, CapabilitiesFollowTheReportedProperties) {
  // Text 0x0 with no custom characters leaves only graphic and colour; zero-height text and
  // graphic give neither mode, yet a supported dialog still counts.
  const TCapabilityCase cases[] = {
      // A count of exactly one gives none of the counted abilities.
      {"outports = 1\nsymbols = 1\nchars = 1\nbacklight = 1\ncontrast = 1", dcTextMode},
      {"outports = 2\nsymbols = 2\nchars = 2\nbacklight = 2\ncontrast = 2",
       dcTextMode | dcOutportCircuit | dcSymbolDisplay | dcCustomChar | dcBacklightSlider |
           dcContrastSlider},
      {"text = 0x0\nchars = 0\ngraphic = 128x64\ncolor = yes", dcGraphicMode | dcColorMode},
      {"text = 20x0\nchars = 0\ngraphic = 128x0\ndialog = yes", dcConfigurationDialog},
  };
  for (const TCapabilityCase& testCase : cases) {
    SCOPED_TRACE(testCase.Settings);
    // Each case reinstalls the recorder with its settings and loads a fresh device.
    InstallRecorder(Recorder, testCase.Settings);
    TOutputDevice device;
    ASSERT_TRUE(LoadForUse(device, Recorder));
    EXPECT_EQ(device.Capabilities(), testCase.Expected);
  }
}

// A reported step count of 1 reads back as 0, the same as having no slider.
TEST_F(TRules, StepCountsBelowTwoReadAsZero) {
  InstallRecorder(Recorder, "backlight = 1\ncontrast = 1");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder));
  EXPECT_EQ(device.BacklightSliderIntervalCount(), 0u);
  EXPECT_EQ(device.ContrastSliderIntervalCount(), 0u);
}

TEST_F(TRules, SliderValuesAreClampedOrIgnored) {
  InstallRecorder("eight", "backlight = 8\ncontrast = 8");
  InstallRecorder("one", "backlight = 1\ncontrast = 1");
  TOutputDevice eight, one;
  ASSERT_TRUE(LoadForUse(eight, "eight"));
  ASSERT_TRUE(LoadForUse(one, "one"));
  // The call counts are taken before the setters, so only what the setters send is compared.
  const int eightBefore = Calls("eight").size(), oneBefore = Calls("one").size();

  // With 8 steps the highest value is 7, so 100 is stored as 7 while 3 stays 3.
  eight.SetBacklightSliderValue(100);
  eight.SetContrastSliderValue(3);
  eight.FlushPropertyCache();
  EXPECT_EQ(eight.BacklightSliderValue(), 7u);
  EXPECT_EQ(eight.ContrastSliderValue(), 3u);
  const QList<QJsonObject> sent = Calls("eight").mid(eightBefore);
  // Both slider changes go out in the one batch sent by FlushPropertyCache.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(Kinds(sent[0]), QStringList({"spBacklightSliderValue", "spContrastSliderValue"}));
  EXPECT_EQ(sent[0]["elements"].toArray()[0].toObject()["value"].toInt(), 7);

  // With one step nothing is stored or sent.
  one.SetBacklightSliderValue(100);
  one.SetContrastSliderValue(100);
  one.FlushPropertyCache();
  EXPECT_EQ(one.BacklightSliderValue(), 0u);
  EXPECT_EQ(one.ContrastSliderValue(), 0u);
  // Not even an empty batch is sent.
  EXPECT_EQ(Calls("one").size(), oneBefore);
}

TEST_F(TRules, OutportMaskCoversAtMost32OutportsAndFlushesOnce) {
  InstallRecorder(Recorder, "outports = 40");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder));
  const int before = Calls(Recorder).size();
  // 63 sets the six low bits; although 40 outports are reported, the batch covers only indexes 0
  // to 31, and it is sent without FlushPropertyCache.
  device.SetOutport(63u);
  const QList<QJsonObject> sent = Calls(Recorder).mid(before);
  ASSERT_EQ(sent.size(), 1);
  const QJsonArray elements = sent[0]["elements"].toArray();
  ASSERT_EQ(elements.size(), 32);
  for (int i = 0; i < 32; ++i) {
    const QJsonObject state = elements[i].toObject()["value"].toObject();
    EXPECT_EQ(state["index"].toInt(), i);
    EXPECT_EQ(state["state"].toBool(), i < 6) << i;
  }
}

TEST_F(TRules, DisabledOutputDropsQueuedChangesAndSkipsSends) {
  InstallRecorder(Recorder, "backlight = 8");
  TConfigDevice config;
  config.SetDisabledOutput(true);
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder, &config));
  // The first batch still tells the library that output is off.
  const QJsonObject first = Calls(Recorder)[0];
  EXPECT_EQ(Kinds(first).last(), "spOutputEnabled");
  EXPECT_FALSE(first["elements"].toArray().last().toObject()["value"].toBool());
  // OutputEnabled follows the config.
  EXPECT_FALSE(device.OutputEnabled());
  const int before = Calls(Recorder).size();

  device.SetBacklightOn(true);
  device.FlushPropertyCache();
  device.Init();
  TControllerInterfaceTextCharacter blank{8, u' ', 0, 0};
  device.SendText({sizeof(TControllerInterfaceText), &blank, 1, 1, 0, 0});
  device.SendCommand(ckHandleBacklightOn);
  // Properties are still read while output is off.
  EXPECT_TRUE(device.ReadyToReceive());
  // Init was not passed on, so the device stays uninitialised.
  EXPECT_FALSE(device.Initialized());
  // The setter, the flush, Init, the text and the command all send nothing.
  EXPECT_EQ(CallNames(Calls(Recorder).mid(before)), QStringList({"GetProperty gpReadyToReceive"}));

  // The dropped change is not sent later.
  config.SetDisabledOutput(false);
  device.SetInvertedOutput(true);
  device.FlushPropertyCache();
  // before + 1 skips the ready query.
  const QList<QJsonObject> later = Calls(Recorder).mid(before + 1);
  ASSERT_EQ(later.size(), 1);
  EXPECT_EQ(Kinds(later[0]), QStringList({"spInvertedOutput"}));
}

TEST_F(TRules, StoredSliderStepsAreFittedToTheNewDevice) {
  InstallRecorder(Recorder, "backlight = 8\ncontrast = 1");
  TConfigDevice config;
  // These stored values are above the new device's range: 12 with 8 steps becomes 7, and 5 with
  // one step becomes 0.
  config.SetBacklightControlValue(12);
  config.SetContrastControlValue(5);
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder, &config));
  EXPECT_EQ(config.BacklightControlValue(), 7u);
  EXPECT_EQ(config.ContrastControlValue(), 0u);

  config.SetBacklightControlValue(12);
  // With the fifth argument true, the same 12 is stored as 4 instead of 7.
  ASSERT_TRUE(LoadForUse(device, Recorder, &config, "librecorder.so", true));
  EXPECT_EQ(config.BacklightControlValue(), 4u);

  config.SetBacklightControlValue(3);
  ASSERT_TRUE(LoadForUse(device, Recorder, &config));
  // A value already within range is kept.
  EXPECT_EQ(config.BacklightControlValue(), 3u);
}

TEST_F(TRules, ConfigurationDialogReadsThePropertiesAgain) {
  InstallRecorder(Recorder, "dialog = yes");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder));
  EXPECT_EQ(device.TextModeResolution().Width, 20u);
  // The recorder's "dialog" reads its settings again.
  InstallRecorder(Recorder, "dialog = yes\ntext = 16x2");
  EXPECT_TRUE(device.ShowConfigurationDialog(1234));
  EXPECT_EQ(device.TextModeResolution().Width, 16u);
  EXPECT_EQ(device.TextModeResolution().Height, 2u);
  QList<QJsonObject> calls = Calls(Recorder);
  // Thirteen records back from the end come the dialog command and then the twelve property
  // queries of a full read.
  const QJsonObject command = calls[calls.size() - 13];
  EXPECT_EQ(command["kind"].toString(), "ckShowConfigurationDialog");
  // The command carries a record of size 8 with the parent window that was passed to
  // ShowConfigurationDialog.
  EXPECT_EQ(command["value"].toObject(), QJsonObject({{"size", 8}, {"parentWindow", 1234}}));
  EXPECT_TRUE(command["result"].toBool());
  EXPECT_EQ(calls.last()["kind"].toString(), "gpCustomCharCount");

  // A library answering false leaves the properties alone.
  InstallRecorder(Recorder, "dialog = no\ntext = 40x4");
  EXPECT_TRUE(device.ShowConfigurationDialog(1234));  // still "yes" when asked
  // The read after that call already took the new 40x4 size.
  EXPECT_EQ(device.TextModeResolution().Width, 40u);
  // After the read that took dialog = no, the second call returns false and the width stays at 40.
  EXPECT_FALSE(device.ShowConfigurationDialog(1234));
  EXPECT_EQ(device.TextModeResolution().Width, 40u);
}

// The recorder leaves the listed queries unanswered, so the device uses what it preset: ready is
// true, position 6 is kept, and the outport count is 0 despite outports = 4.
TEST_F(TRules, IgnoredKindsReadThePresetBuffers) {
  InstallRecorder(Recorder,
                  "ignore = gpReadyToReceive, gpCustomCharPosition, gpOutportCount\noutports = 4");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder));
  EXPECT_TRUE(device.ReadyToReceive());
  EXPECT_EQ(device.TranslateCustomCharPosition(6), 6u);
  EXPECT_EQ(device.OutportCount(), 0u);
}

// A null answer reads as not supported: not ready, the slot kept, an empty name, zero width and
// count, and no text-mode or custom-character ability.
TEST_F(TRules, NullAnswersMeanNotSupported) {
  InstallRecorder(Recorder,
                  "null = gpReadyToReceive, gpCustomCharPosition, gpName, "
                  "gpTextModeResolution, gpCustomCharCount");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, Recorder));
  EXPECT_FALSE(device.ReadyToReceive());  // no frames for this display
  EXPECT_EQ(device.TranslateCustomCharPosition(6), 6u);
  EXPECT_EQ(device.Name(), "");
  EXPECT_EQ(device.TextModeResolution().Width, 0u);
  EXPECT_EQ(device.CustomCharCount(), 0u);
  EXPECT_EQ(device.Capabilities() & (dcTextMode | dcCustomChar), 0);
}

TEST_F(TRules, ALibraryReportingADisplayTooLargeIsRefused) {
  // Each setting exceeds a size that the final load shows is still accepted: 256 and 4096 columns
  // over 255, 81 rows over 80, 4096 graphic over 1024, a 1000-pixel cell over 64, and 4096
  // characters over 256.
  const char* const absurd[] = {"text = 4096x4096",    "text = 256x4",  "text = 20x81",
                                "graphic = 4096x4096", "cell = 5x1000", "chars = 4096"};
  for (const char* settings : absurd) {
    SCOPED_TRACE(settings);
    // Cleared for each case so that exactly one too-large line is counted.
    LogLines().clear();
    InstallRecorder(Recorder, settings);
    TOutputDevice device;
    EXPECT_FALSE(LoadForUse(device, Recorder));
    EXPECT_FALSE(device.Loaded());
    EXPECT_EQ(device.Capabilities(), TOutputDeviceCapabilities(0));
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines().first().contains("too large")) << LogLines().first().toStdString();
  }
  // The largest sizes there are still load.
  InstallRecorder(Recorder, "text = 255x80\ngraphic = 1024x1024\ncell = 64x64\nchars = 256");
  TOutputDevice device;
  EXPECT_TRUE(LoadForUse(device, Recorder));
  EXPECT_EQ(device.TextModeResolution().Width, 255u);
}
