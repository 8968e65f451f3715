// The list of interface languages (data/localization.xml).
#include "files/languagelist.h"
#include "fuzzsupport.h"
// The input becomes localization.xml in the scratch folder, and ReadLanguageList parses it;
// neither its result nor the message is checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("localization.xml"));
  QString message;
  ReadLanguageList(path, &message);
  return 0;
}
