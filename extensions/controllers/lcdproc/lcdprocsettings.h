// The settings of the LCDproc bridge, read from settings.ini beside the
// library and then from the per-user folder (whose keys win):
//
//   host = 127.0.0.1       the LCDd server
//   port = 13666
//   priority = foreground  hidden, background, info, foreground, alert, input
//   keys = Up, Down        keys to ask the server for; key n (1-based) of the
//                          list reaches scripts as input code n of device 1
//   icons = yes            custom characters as icon and bar widgets (no:
//                          plain characters only)
//   text = 20x4            the size assumed while no server answers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settingsfile.h"

namespace pixmora::controller {

struct TLcdprocSettings {
  // Key names are short words ("Up", "Enter"); more keys than this are not
  // asked for.
  static constexpr size_t MaximumKeys = 32;
  static constexpr size_t MaximumKeyNameLength = 32;

  std::string Host = "127.0.0.1";
  uint16_t Port = 13666;
  std::string Priority = "foreground";
  std::vector<std::string> Keys;
  bool Icons = true;

  // Applies the entries it knows; errors name the file and line.
  void Apply(const TSettingsText& AText, std::vector<std::string>& AErrors);
};

}  // namespace pixmora::controller
