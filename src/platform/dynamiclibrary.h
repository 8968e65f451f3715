#pragma once

#include <QString>
#include <cstdint>

namespace pixmora::platform {

// A loaded shared object; null when none.
using LibraryHandle = void*;

// Loads the shared object at APath with every symbol bound at once and kept
// to itself (RTLD_NOW | RTLD_LOCAL). Null on failure; AError then holds the
// loader's text.
LibraryHandle LoadDynamicLibrary(const QString& APath, QString* AError = nullptr);

// The export of that exact name, or null.
void* GetLibrarySymbol(LibraryHandle AHandle, const char* AName);

// Unloads; false (with AError) when the loader refuses.
bool FreeDynamicLibrary(LibraryHandle AHandle, QString* AError = nullptr);

// A library's file version as the four numbers of a version resource.
struct TLibraryVersion {
  bool Present = false;
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;
};

// The version of a library: its exported C string PixmoraLibraryVersion
// ("1.2.3.4") when AHandle is loaded and has one, else the version in the
// ELF SONAME ("libfoo.so.1.2.3"), else the one in the file name; not Present
// when none of them has one. Missing trailing numbers are 0.
TLibraryVersion GetLibraryVersion(const QString& APath, LibraryHandle AHandle);

// "1.2.3.4", "libfoo.so.1.2" → the numbers; not Present without a number.
TLibraryVersion ParseLibraryVersion(const QString& AText);

// The SONAME of the ELF file at APath, empty when it has none or is no ELF
// file of this machine's class.
QString ReadElfSoname(const QString& APath);

}  // namespace pixmora::platform
