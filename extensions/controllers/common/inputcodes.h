// Input codes from a display's keys to Pixmora: the library posts them to the
// main window whose handle Pixmora hands over with spMainWindowHandle, as
// window message WM_USER with 3 as the first parameter and the code as the
// second; Pixmora adds the code to the input code buffer scripts read.
#pragma once

#include <cstdint>
#include <string>

#include "pixmora/controller.h"

namespace pixmora::controller {

constexpr uint32_t InputCodeMessage = 1024;  // WM_USER
constexpr uint32_t InputCodeCommand = 3;

// The device bits of an input code: the top four bits carry the device.
constexpr uint32_t MakeInputCode(TInputDeviceID ADevice, uint32_t ACode) {
  return (uint32_t(ADevice) << 28) | (ACode & 0x0FFFFFFF);
}

// Posts ACode to the main window AMainWindowHandle. False (AError says why)
// when the window cannot be reached.
bool PostInputCode(uint32_t AMainWindowHandle, uint32_t ACode, std::string& AError);

}  // namespace pixmora::controller
