// Code definitions (".def"): group, name and snippet of every file of the folder.
#include <QDir>

#include "files/codedefinitionfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const QString folder = [] {
    const QString path = FuzzFolder() + QStringLiteral("/definitions");
    QDir().mkpath(path);
    return path;
  }();
  FuzzFile(AData, ASize, QStringLiteral("definitions/fuzz.def"));
  const std::vector<TCodeDefinition> definitions = TCodeDefinitionFile::GetDefs(folder);
  TCodeDefinitionFile::GroupDefs(definitions);
  TCodeDefinitionFile::SnippetText(folder + QStringLiteral("/fuzz.def"));
  return 0;
}
