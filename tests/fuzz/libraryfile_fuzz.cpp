// A controller or plugin library as the version reader sees it before it is
// loaded: the ELF section tables and the SONAME.
#include "fuzzsupport.h"
#include "platform/dynamiclibrary.h"
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("libfuzz.so"));
  pixmora::platform::GetLibraryVersion(path, nullptr);
  return 0;
}
