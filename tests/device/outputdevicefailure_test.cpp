// Libraries that are no good controllers: the device keeps working, reports
// the failure to the status log and never crashes.
#include "controllerfixture.h"

namespace {

using TFailures = TControllerFixture;

// Everything a frame and the user can ask of a device.
void ExerciseEverything(TOutputDevice& ADevice) {
  // The results are ignored: the tests that use this only need every call to return, whether the
  // library answers null, throws or was never loaded.
  ADevice.SetBacklightOn(true);
  ADevice.SetBacklightSliderValue(3);
  ADevice.SetOutport(0xFFu);
  ADevice.FlushPropertyCache();
  ADevice.Init();
  ADevice.ReadyToReceive();
  // The text, bitmap and custom character are each a single cell, so the buffers stay as small as
  // the records allow; each record leads with its size.
  TControllerInterfaceTextCharacter blank{8, u' ', 0, 0};
  ADevice.SendText({sizeof(TControllerInterfaceText), &blank, 1, 1, 0, 0});
  TControllerInterfaceBitmapPixel pixel{};
  ADevice.SendBitmap({sizeof(TControllerInterfaceBitmap), &pixel, 1, 1, 0, 0, 0, 0});
  const uint8_t dots[1] = {1};
  ADevice.SendCustomChar({sizeof(TControllerInterfaceCustomChar), 0, 1, 1, dots});
  ADevice.SendSymbol({sizeof(TControllerInterfaceSymbol), 0, 1, {0, 0, 0}});
  ADevice.SendCommand(ckHandleResuming);
  ADevice.TranslateCustomCharPosition(2);
  ADevice.CleanUp();
}

}  // namespace

// Every GetProperty of this library sets Value to 0, so the device falls back to empty text, zero
// counts, false and an unchanged position (5 gives 5), and logs nothing for it.
TEST_F(TFailures, OnlyTheRequiredExportsAndNullAnswers) {
  Install(TestLibrary("libminimalcontroller.so"), "controller/minimal/libminimalcontroller.so");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "minimal", nullptr, "libminimalcontroller.so"));
  EXPECT_EQ(device.Name(), "");
  EXPECT_EQ(device.Capabilities(), 0);
  EXPECT_EQ(device.Version(), "");
  EXPECT_FALSE(device.ReadyToReceive());
  EXPECT_EQ(device.TranslateCustomCharPosition(5), 5u);
  ExerciseEverything(device);
  // Without Init the device never counts as initialised, so CleanUp is never due.
  EXPECT_FALSE(device.Initialized());
  EXPECT_FALSE(device.ShowConfigurationDialog(1));
  // True because a library was loaded; a device with nothing loaded returns false, as the
  // rejection test shows.
  EXPECT_TRUE(device.Unload(true));
  EXPECT_TRUE(LogLines().isEmpty()) << LogLines().join('\n').toStdString();
}

// Each export of this library throws; the test passes only if no exception leaves the device
// during the load, the calls and Unload.
TEST_F(TFailures, ExceptionsOfALibraryStayInside) {
  Install(TestLibrary("libthrowingcontroller.so"), "controller/throwing/libthrowingcontroller.so");
  TOutputDevice device;
  ASSERT_TRUE(LoadForUse(device, "throwing", nullptr, "libthrowingcontroller.so"));
  EXPECT_EQ(device.Name(), "");
  ExerciseEverything(device);
  EXPECT_FALSE(device.ShowConfigurationDialog(1));
  EXPECT_TRUE(device.Unload(true));
}

// Source has three cases: null writes a text file under Name, an empty string installs nothing so
// the file is missing, and anything else installs that built test library.
struct TRejectedCase {
  const char* Name;
  const char* Source;  // a test library, or null for a text file
  const char* Expected;
};

TEST_F(TFailures, LibrariesThatAreNoControllersAreRejected) {
  const TRejectedCase cases[] = {
      {"liboldstylecontroller.so", "liboldstylecontroller.so", "lacks GetProperty or SetProperty"},
      {"librandomlibrary.so", "librandomlibrary.so", "lacks GetProperty or SetProperty"},
      {"notes.so", nullptr, "Cannot load the controller library"},
      {".so", nullptr, "Cannot load the controller library"},
      {"missing.so", "", "Cannot load the controller library"},
  };
  for (const TRejectedCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    // Cleared for each case so that the single log line checked below belongs to this case alone.
    LogLines().clear();
    const QString target = QStringLiteral("controller/bad/") + testCase.Name;
    if (!testCase.Source) {
      QDir().mkpath(AppFolder() + "/controller/bad");
      QFile text(AppFolder() + "/" + target);
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      text.write("This is not a shared object.\n");
    } else if (*testCase.Source) {
      Install(TestLibrary(testCase.Source), target);
    }
    TOutputDevice device;
    int loadedCount = 0;
    // OnLoaded is expected to fire once even though the load fails.
    device.OnLoaded = [&](TOutputDevice*) { ++loadedCount; };
    EXPECT_FALSE(LoadForUse(device, "bad", nullptr, testCase.Name));
    EXPECT_EQ(loadedCount, 1);
    EXPECT_FALSE(device.Loaded());
    EXPECT_EQ(device.Capabilities(), 0);
    ExerciseEverything(device);
    EXPECT_FALSE(device.Unload(true));
    // Only the failed load logs; the calls on the unloaded device add no line.
    ASSERT_EQ(LogLines().size(), 1);
    EXPECT_TRUE(LogLines()[0].startsWith("OutputDevice: ")) << LogLines()[0].toStdString();
    EXPECT_TRUE(LogLines()[0].contains(testCase.Expected)) << LogLines()[0].toStdString();
  }
}

// A failed load still records the attempted file name and folder, unlike a successful Unload,
// which empties Filename.
TEST_F(TFailures, AFailedFileLoadKeepsTheAttemptedNames) {
  TOutputDevice device;
  EXPECT_FALSE(LoadForUse(device, "nowhere", nullptr, "libnothing.so"));
  EXPECT_EQ(device.Filename(), "libnothing.so");
  EXPECT_TRUE(device.LibraryPath().endsWith("/controller/nowhere/"));
}
