// Settings files ("config.<section>.xml"): the same input read as every section.
#include "config/configbase.h"
#include "config/configmanager.h"
#include "fuzzsupport.h"

// Each section of the configuration reads the same bytes from config.<name>.xml with its name
// lower-cased, so a section named Display would read config.display.xml.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  // Kept for the whole run, so each section starts an input with whatever the previous read left
  // in it.
  static TConfigBase* configuration = new TConfigBase;
  for (const auto& section : configuration->ManagerList()) {
    FuzzFile(
        AData, ASize,
        QStringLiteral("config.") + section->GetSectionName().toLower() + QStringLiteral(".xml"));
    QString message;
    section->Read(FuzzFolder(), message);
  }
  return 0;
}
