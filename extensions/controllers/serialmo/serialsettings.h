// The settings of the serial display controller that are its own (the
// display's size, custom characters and steps are the keys every controller
// we ship reads):
//   device = /dev/ttyUSB0   the serial port
//   baud = 19200            1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200
//   keys = yes              ask the display to report key presses
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settingsfile.h"

namespace pixmora::controller {

struct TSerialSettings {
  std::string Device = "/dev/ttyUSB0";
  uint32_t BaudRate = 19200;
  bool Keys = true;

  // Applies the entries it knows; errors name the file and line.
  void Apply(const TSettingsText& AText, std::vector<std::string>& AErrors);
};

}  // namespace pixmora::controller
