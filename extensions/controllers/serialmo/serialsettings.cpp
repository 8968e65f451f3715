#include "serialsettings.h"

#include "serialport.h"

namespace pixmora::controller {

void TSerialSettings::Apply(const TSettingsText& AText, std::vector<std::string>& AErrors) {
  for (const TSettingsEntry& entry : AText.Entries) {
    std::string problem;
    if (entry.Key == "device") {
      if (entry.Value.empty() || entry.Value[0] != '/')
        problem = "the device is an absolute path such as /dev/ttyUSB0";
      else
        Device = entry.Value;
    } else if (entry.Key == "baud") {
      uint32_t rate = 0;
      if (ParseSettingNumber(entry.Value, 1, 1000000, rate) &&
          TSerialPort::IsSupportedBaudRate(rate))
        BaudRate = rate;
      else
        problem = "baud is 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200";
    } else if (entry.Key == "keys") {
      if (!ParseSettingFlag(entry.Value, Keys)) problem = "keys is yes or no";
    }
    if (!problem.empty())
      AErrors.push_back(AText.FileName + ", line " + std::to_string(entry.Line) + ": " + entry.Key +
                        " = " + entry.Value + ": " + problem);
  }
}

}  // namespace pixmora::controller
