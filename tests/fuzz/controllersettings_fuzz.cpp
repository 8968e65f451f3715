// The settings files of the LCDproc bridge and the serial display controller.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "../../extensions/controllers/common/settingsfile.h"
#include "../../extensions/controllers/lcdproc/lcdprocsettings.h"
#include "../../extensions/controllers/serialmo/serialport.h"
#include "../../extensions/controllers/serialmo/serialsettings.h"

using namespace pixmora::controller;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  std::string_view text(reinterpret_cast<const char*>(AData), ASize);
  // "settings.ini" is the name given with the text. The errors from both Apply calls go into one
  // list.
  TSettingsText settings = ParseSettingsText(text, "settings.ini");
  std::vector<std::string> errors;
  TLcdprocSettings lcdproc;
  lcdproc.Apply(settings, errors);
  TSerialSettings serial;
  serial.Apply(settings, errors);
  // Whatever the input, after Apply the keys stay within MaximumKeys, the port is nonzero and the
  // baud rate is supported. A trap makes any break of these a crash that the fuzzer reports.
  if (lcdproc.Keys.size() > TLcdprocSettings::MaximumKeys || lcdproc.Port == 0 ||
      !TSerialPort::IsSupportedBaudRate(serial.BaudRate))
    __builtin_trap();
  return 0;
}
