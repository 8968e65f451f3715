// Script collection files (".sd"): the reader of every screen, title and file line.
#include "files/screendata.h"
#include "files/screendefinitionfile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QString path = FuzzFile(AData, ASize, QStringLiteral("fuzz.sd"));
  TScreenConfig screens;
  QString error;
  QStringList warnings;
  LoadScreenDefinitions(path, screens, FuzzFolder(), &error, &warnings);
  // What was read can be written back as lines.
  ScreenDefinitionLines(screens);
  return 0;
}
