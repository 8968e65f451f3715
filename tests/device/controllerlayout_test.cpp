// The interface records as C and C++ see them, the documented 64-bit layout,
// and the library version rules.
#include <gtest/gtest.h>

#include <cstddef>

#include "device/outputdevice.h"
#include "pixmora/controller.h"
#include "platform/dynamiclibrary.h"

extern "C" size_t PixmoraControllerLayoutFromC(int AIndex);

namespace platform = pixmora::platform;

TEST(ControllerLayout, CAndCppAgreeOnTheDocumented64BitLayout) {
  const size_t expected[] = {
      16, 8,   // TControllerInterfaceGetProperty, Value
      16, 8,   // TControllerInterfaceSetPropertyList, Element
      32, 28,  // TControllerInterfaceText, Row
      40, 36,  // TControllerInterfaceBitmap, Y2
      24, 16,  // TControllerInterfaceCustomChar, Pixel
      8,  6,   // TControllerInterfaceTextCharacter, Underlined
      12, 8,   // TControllerInterfaceSymbol, State
      8,  4,   // TControllerInterfaceOutportState, State
      24, 16,  // TLogInterfaceEntry, Text
      32, 24,  // TScriptFunctionImplementationParameter, ParameterList
      20,      // TControllerInterfaceApplicationVersion
      16,      // TControllerInterfaceCommand
  };
  static_assert(sizeof(void*) == 8, "this build is 64-bit");
  for (int i = 0; i < int(std::size(expected)); ++i)
    EXPECT_EQ(PixmoraControllerLayoutFromC(i), expected[i]) << "entry " << i;
  EXPECT_EQ(offsetof(TControllerInterfaceText, Row), 28u);
  EXPECT_EQ(offsetof(TControllerInterfaceCustomChar, Pixel), 16u);
}

TEST(LibraryVersion, TextsAndTheVersionRule) {
  struct TCase {
    const char* Text;
    const char* Formatted;
  } cases[] = {
      {"1.2.0.0", "1.2"},     {"1.2.3.0", "1.2.3"},
      {"1.2.0.4", "1.2.0.4"}, {"1.2.3.4", "1.2.3.4"},
      {"7", "7.0"},           {"libfoo.so.1.2.3", "1.2.3"},
      {"libfoo.so", ""},      {"", ""},
      {"version one", ""},    {"libfoo.so.70000", "65535.0"},
  };
  for (const TCase& testCase : cases) {
    EXPECT_EQ(TOutputDevice::FormatLibraryVersion(platform::ParseLibraryVersion(testCase.Text)),
              testCase.Formatted)
        << testCase.Text;
  }
}

TEST(LibraryVersion, ExportedStringThenSonameThenFileName) {
  const QString recorder = PIXMORA_APP_DIR "/controller/recorder/librecorder.so";
  QString error;
  platform::LibraryHandle handle = platform::LoadDynamicLibrary(recorder, &error);
  ASSERT_NE(handle, nullptr) << error.toStdString();
  EXPECT_EQ(TOutputDevice::FormatLibraryVersion(platform::GetLibraryVersion(recorder, handle)),
            "0.1");
  EXPECT_NE(platform::GetLibrarySymbol(handle, "GetProperty"), nullptr);
  EXPECT_EQ(platform::GetLibrarySymbol(handle, "NoSuchExport"), nullptr);
  EXPECT_TRUE(platform::FreeDynamicLibrary(handle));

  const QString versioned = PIXMORA_DEVICE_TEST_LIBRARIES "/libversionedlibrary.so";
  EXPECT_EQ(platform::ReadElfSoname(versioned), "libversionedlibrary.so.3.4.5");
  EXPECT_EQ(TOutputDevice::FormatLibraryVersion(platform::GetLibraryVersion(versioned, nullptr)),
            "3.4.5");
  EXPECT_EQ(platform::ReadElfSoname(PIXMORA_DEVICE_TEST_LIBRARIES "/librandomlibrary.so"),
            "librandomlibrary.so");

  // Not an ELF file at all.
  EXPECT_EQ(platform::ReadElfSoname(PIXMORA_APP_DIR "/controller/recorder/scriptengine.xml"), "");
  EXPECT_EQ(
      platform::LoadDynamicLibrary(PIXMORA_APP_DIR "/controller/recorder/scriptengine.xml", &error),
      nullptr);
  EXPECT_FALSE(error.isEmpty());
}
