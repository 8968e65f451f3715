// The skin definition "skin.cfg": global keys, schemes and components.
#include "files/skinfile.h"
#include "fuzzsupport.h"
// Only a file that Load accepts goes on to the queries.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("skin.cfg"));
  TSkinFile file;
  QString message;
  if (!file.Load(path, message)) return 0;
  file.SkinName();
  // Each scheme is turned back into text and then looked up again by its own name as a component.
  for (const TSkinScheme& scheme : file.Schemes()) {
    scheme.ToText();
    file.SchemeOfComponent(scheme.Name);
  }
  // A missing BackgroundColor key passes SkinColorWord an empty text.
  SkinColorWord(file.Value(QStringLiteral("BackgroundColor")).value_or(QString()));
  return 0;
}
