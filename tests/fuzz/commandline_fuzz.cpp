// The program's command line: one argument per line of the input, read as
// pixmora reads its arguments (flags, name:value options, unknown ones).
#include "fuzzsupport.h"
#include "shell/commandline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const TCommandLine line(FuzzText(AData, ASize).split(u'\n'));
  line.UnknownArguments();
  for (const char* name : {"configpath", "scriptfile", "script", "controller", "delay", "menu"}) {
    line.Option(QString::fromLatin1(name));
    line.IsOne(QString::fromLatin1(name));
  }
  line.GetCommandLineParameter(QStringLiteral("configpath"), QString());
  return 0;
}
