// The interface records as C and C++ see them, the documented 64-bit layout,
// and the library version rules.
#include <elf.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstring>

#include "device/outputdevice.h"
#include "pixmora/controller.h"
#include "platform/dynamiclibrary.h"

// Defined in controllerlayout.c and compiled as C; it returns the sizeof or offsetof value at the
// given index of its table, or 0 for an index outside the table.
extern "C" size_t PixmoraControllerLayoutFromC(int AIndex);

namespace platform = pixmora::platform;

TEST(ControllerLayout, CAndCppAgreeOnTheDocumented64BitLayout) {
  // The pairs follow the order of the C table: a record's size, then the offset of one of its
  // fields. The last two records give only their size.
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
  // The expected numbers only hold where pointers are 8 bytes, so a 32-bit build fails to compile
  // instead of failing the checks.
  static_assert(sizeof(void*) == 8, "this build is 64-bit");
  // An index past the end of the C table comes back as 0, so a table that lost an entry also fails
  // here.
  for (int i = 0; i < int(std::size(expected)); ++i)
    EXPECT_EQ(PixmoraControllerLayoutFromC(i), expected[i]) << "entry " << i;
  // These two offsets are checked from the C++ side directly, since the loop above only saw the C
  // compiler's view.
  EXPECT_EQ(offsetof(TControllerInterfaceText, Row), 28u);
  EXPECT_EQ(offsetof(TControllerInterfaceCustomChar, Pixel), 16u);
}

// Trailing zero parts are dropped but major.minor stays, so "7" becomes "7.0". A zero in the
// middle is kept when a later part is not zero. The numbers after ".so." in a file name are used,
// text without numbers gives "", and 70000 is capped at 65535.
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
  // The recorder is loaded, so its version can come from the library itself; the versioned library
  // is read without a handle, so its 3.4.5 comes from the SONAME.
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
  // A failed load must leave a reason in error.
  EXPECT_FALSE(error.isEmpty());
}

// A library whose section headers give absurd sizes or offsets (a damaged or
// hostile file) has no SONAME; nothing of that size is allocated.
TEST(LibraryVersion, DamagedSectionTablesGiveNoSoname) {
  QFile original(PIXMORA_DEVICE_TEST_LIBRARIES "/libversionedlibrary.so");
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray bytes = original.readAll();
  Elf64_Ehdr header;
  ASSERT_GE(size_t(bytes.size()), sizeof(header));
  std::memcpy(&header, bytes.constData(), sizeof(header));
  // The section header table must lie inside the file, so the patching below writes only within
  // the copied bytes.
  ASSERT_LE(header.e_shoff + uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), uint64_t(bytes.size()));
  QTemporaryDir dir;
  const QString damagedPath = dir.filePath("libdamaged.so.1.2");
  // Every section header is patched in turn: its size, then its offset.
  for (const bool patchSize : {true, false}) {
    // Three bad values are tried: one far beyond any file, the largest 64-bit value, and one byte
    // past the end of the file.
    for (uint64_t value : {uint64_t(1) << 40, ~uint64_t(0), uint64_t(bytes.size()) + 1}) {
      QByteArray damaged = bytes;
      for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        char* at = damaged.data() + header.e_shoff + i * sizeof(Elf64_Shdr);
        std::memcpy(&section, at, sizeof(section));
        // Only the dynamic and string table sections, where an ELF SONAME is found, are patched,
        // all of them at once.
        if (section.sh_type != SHT_DYNAMIC && section.sh_type != SHT_STRTAB) continue;
        (patchSize ? section.sh_size : section.sh_offset) = value;
        std::memcpy(at, &section, sizeof(section));
      }
      QFile file(damagedPath);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(damaged);
      file.close();
      EXPECT_EQ(platform::ReadElfSoname(damagedPath), "") << patchSize << ' ' << value;
      // The version then comes from the file name.
      EXPECT_EQ(
          TOutputDevice::FormatLibraryVersion(platform::GetLibraryVersion(damagedPath, nullptr)),
          "1.2");
    }
  }
}
