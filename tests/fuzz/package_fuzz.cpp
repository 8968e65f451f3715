// The package file of the interface texts: sections, keys and values.
#include "files/packagefile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("package.dat"));
  TPackageFile package(path, nullptr);
  QString value;
  for (const char* section : {"English", "Hints", "Deutsch"})
    for (const char* key : {"Message_SE_Row", "Title", "x", ""})
      package.Find(QString::fromLatin1(section), QString::fromLatin1(key), value);
  return 0;
}
