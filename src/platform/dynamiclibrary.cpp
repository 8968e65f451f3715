/*
 * Wraps the dynamic loader (dlopen, dlsym, dlclose) and finds a library's version from three
 * sources, tried in order: an exported version string, the SONAME read from the file's ELF section
 * and dynamic tables, and the file name. ParseLibraryVersion turns each source into numbers, and
 * its Present flag tells GetLibraryVersion whether to try the next source. Every read of the file
 * goes through ReadTable and ReadAt, which check offsets and sizes taken from the file before
 * anything is allocated or read.
 */
#include "platform/dynamiclibrary.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pixmora::platform {

namespace {

// Section tables larger than this are not read: no real library has them, and
// a damaged file must not make us allocate much.
constexpr qint64 MaximumElfTableBytes = 16 * 1024 * 1024;

// dlerror returns null when no error is pending; the text is then empty.
QString LastLoaderError() {
  const char* text = dlerror();
  return text ? QString::fromLocal8Bit(text) : QString();
}

// False for a negative or oversized size, a failed seek or a short read; after a short read the
// buffer may hold partial data.
bool ReadAt(QFile& AFile, qint64 AOffset, void* ABuffer, qint64 ASize) {
  return ASize >= 0 && ASize <= MaximumElfTableBytes && AFile.seek(AOffset) &&
         AFile.read(static_cast<char*>(ABuffer), ASize) == ASize;
}

// A table of the file whose offset and size the file itself gives: refused
// (false) before anything is allocated when it is larger than the limit or
// does not lie inside the file.
bool ReadTable(QFile& AFile, uint64_t AOffset, uint64_t ASize, QByteArray& ABytes) {
  const uint64_t fileSize = uint64_t(AFile.size());
  // AOffset is checked against fileSize first, so fileSize - AOffset cannot wrap and AOffset +
  // ASize is never formed. Example: offset 100 and size 50 in a 120-byte file give 50 > 20, so the
  // table is refused.
  if (ASize > uint64_t(MaximumElfTableBytes) || AOffset > fileSize || ASize > fileSize - AOffset)
    return false;
  ABytes = QByteArray(qsizetype(ASize), Qt::Uninitialized);
  return ReadAt(AFile, qint64(AOffset), ABytes.data(), ABytes.size());
}

}  // namespace

LibraryHandle LoadDynamicLibrary(const QString& APath, QString* AError) {
  // Clears any pending error, so LastLoaderError reports this call's failure only.
  dlerror();
  LibraryHandle handle = dlopen(QFile::encodeName(APath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && AError) *AError = LastLoaderError();
  return handle;
}

void* GetLibrarySymbol(LibraryHandle AHandle, const char* AName) {
  if (!AHandle || !AName) return nullptr;
  return dlsym(AHandle, AName);
}

bool FreeDynamicLibrary(LibraryHandle AHandle, QString* AError) {
  if (!AHandle) return false;
  // Clears any pending error, so a refusal reports dlclose's own text.
  dlerror();
  if (dlclose(AHandle) == 0) return true;
  if (AError) *AError = LastLoaderError();
  return false;
}

TLibraryVersion ParseLibraryVersion(const QString& AText) {
  static const QRegularExpression versionPattern(
      QStringLiteral("(?:^|\\.so\\.)(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:\\.(\\d+))?$"));
  TLibraryVersion version;
  QRegularExpressionMatch match = versionPattern.match(AText.trimmed());
  if (!match.hasMatch()) return version;
  uint16_t* parts[] = {&version.Major, &version.Minor, &version.Release, &version.Build};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    uint value = match.captured(i + 1).toUInt(&ok);
    // An unmatched group gives empty text, toUInt fails and the part stays 0; larger values are
    // clamped, so "libx.so.70000" gives Major 65535.
    if (ok) *parts[i] = static_cast<uint16_t>(qMin<uint>(value, 0xFFFF));
  }
  version.Present = true;
  return version;
}

QString ReadElfSoname(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  ElfW(Ehdr) header;
  // Only files of the running program's ELF class with the standard section header size are read,
  // so the raw tables can be cast to the ElfW types.
  if (!ReadAt(file, 0, &header, sizeof(header)) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
      header.e_shentsize != sizeof(ElfW(Shdr)))
    return {};
  QByteArray sectionBytes;
  // e_shnum is 16-bit, so this product cannot overflow.
  if (!ReadTable(file, header.e_shoff, uint64_t(header.e_shnum) * sizeof(ElfW(Shdr)), sectionBytes))
    return {};
  const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(sectionBytes.constData());
  for (int i = 0; i < header.e_shnum; ++i) {
    const ElfW(Shdr)& dynamic = sections[i];
    // A dynamic section's sh_link names its string table; an index past the section count is
    // skipped.
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header.e_shnum) continue;
    const ElfW(Shdr)& strings = sections[dynamic.sh_link];
    QByteArray entries, text;
    if (!ReadTable(file, dynamic.sh_offset, dynamic.sh_size, entries) ||
        !ReadTable(file, strings.sh_offset, strings.sh_size, text))
      return {};
    const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(entries.constData());
    size_t count = entries.size() / sizeof(ElfW(Dyn));
    // Stops at DT_NULL or at the end of the table read; a SONAME offset outside the string table
    // is skipped.
    for (size_t k = 0; k < count && entry[k].d_tag != DT_NULL; ++k) {
      if (entry[k].d_tag != DT_SONAME || entry[k].d_un.d_val >= size_t(text.size())) continue;
      return QString::fromUtf8(text.constData() + entry[k].d_un.d_val);
    }
  }
  return {};
}

TLibraryVersion GetLibraryVersion(const QString& APath, LibraryHandle AHandle) {
  if (AHandle) {
    // An export that parses to no number falls through to the file-based sources.
    const char* exported = static_cast<const char*>(dlsym(AHandle, "PixmoraLibraryVersion"));
    if (exported) {
      TLibraryVersion version = ParseLibraryVersion(QString::fromUtf8(exported));
      if (version.Present) return version;
    }
  }
  TLibraryVersion version = ParseLibraryVersion(ReadElfSoname(APath));
  if (version.Present) return version;
  return ParseLibraryVersion(QFileInfo(APath).fileName());
}

}  // namespace pixmora::platform
