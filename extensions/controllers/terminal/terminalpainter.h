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

// The picture as the terminal shows it: lines of cells, each cell the text
// that draws it in one column with its own attributes.
using TTerminalCells = std::vector<std::vector<std::string>>;
TTerminalCells TerminalCells(const TTerminalPicture& APicture);
// What brings a terminal that shows APrevious to ANext, both of the same
// shape: each changed cell after a cursor move, nothing when none changed.
// False when the shapes differ (the whole picture must be painted).
bool PaintTerminalChanges(const TTerminalCells& APrevious, const TTerminalCells& ANext,
                          std::string& AOut);
// The same for a picture whose pixels alone may differ from what AShown was
// made from, and only in the rectangle AX1, AY1 to AX2, AY2 (inclusive,
// inside the picture): the half-block cells that show those pixels are made
// anew, and those that changed are written and replaced in AShown, whose last
// lines are the graphic frame.
void PaintBitmapChanges(const TTerminalPicture& APicture, uint32_t AX1, uint32_t AY1, uint32_t AX2,
                        uint32_t AY2, TTerminalCells& AShown, std::string& AOut);
// The same for a picture whose text alone may differ from AShownText, the text
// AShown was made from (same shape, attributes, custom characters and pixels):
// only the text cells whose character or underline changed are made anew;
// AShown becomes the cells of APicture.
void PaintTextChanges(const TTerminalPicture& APicture,
                      const std::vector<TControllerInterfaceTextCharacter>& AShownText,
                      TTerminalCells& AShown, std::string& AOut);

}  // namespace pixmora::controller
