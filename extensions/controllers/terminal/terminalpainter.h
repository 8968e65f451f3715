// Draws the state of a virtual display as ANSI text: the text cells in a frame,
// the custom characters from their pixels, the graphic frame as half blocks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pixmora/controller.h"
#include "virtualdisplay.h"

namespace pixmora::controller {

struct TTerminalPicture {
  uint32_t Columns = 0;
  uint32_t Rows = 0;
  std::vector<TControllerInterfaceTextCharacter> Text;
  uint32_t CustomCharCount = 0;
  const std::map<uint32_t, TCustomCharacter>* CustomChars = nullptr;
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<TControllerInterfaceBitmapPixel> Pixels;
  bool Color = false;
  bool Inverted = false;
  bool Dimmed = false;  // backlight off
};

// The whole picture as one text that starts by moving the cursor home.
std::string PaintTerminalPicture(const TTerminalPicture& APicture);

}  // namespace pixmora::controller
