/*
 * Turns a TTerminalPicture into ANSI text in two ways. PaintTerminalPicture writes the whole
 * picture from cursor home, while TerminalCells builds the same picture as lines of one-column
 * cells. PaintTerminalChanges, PaintBitmapChanges and PaintTextChanges compare those cells and
 * write only the ones that differ, each after a cursor move. Both paths stack the text frame, then
 * the custom characters, then the graphic frame, each only when present, so a cell line's index
 * equals its terminal row counted from home. The Paint and Cells helpers must keep drawing the
 * same thing.
 */
#include "terminalpainter.h"

#include <algorithm>

#include "textconversion.h"

namespace pixmora::controller {

namespace {

const char* const CursorHome = "\x1b[H";
const char* const Reset = "\x1b[0m";
// Each painted line ends with this, so longer text left from an earlier picture does not show past
// it; the screen itself is never cleared here.
const char* const ClearToLineEnd = "\x1b[K";

// Block characters by how much of a custom character is lit.
const char* const Shades[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};

// Picks the shade by the lit share rounded to the nearest quarter: 20 lit of 40 pixels gives (80 +
// 20) / 40 = 2, the middle shade, and all lit gives 4. The empty check comes before the division
// by the pixel count.
const char* ShadeOf(const TCustomCharacter& AGlyph) {
  size_t lit = 0;
  for (uint8_t pixel : AGlyph.Pixel) lit += pixel != 0;
  if (AGlyph.Pixel.empty()) return Shades[0];
  return Shades[(lit * 4 + AGlyph.Pixel.size() / 2) / AGlyph.Pixel.size()];
}

// Two pixels above each other as one half-block cell.
const char* HalfBlock(bool ATop, bool ABottom) {
  if (ATop && ABottom) return "\u2588";
  if (ATop) return "\u2580";
  if (ABottom) return "\u2584";
  return " ";
}

// A pixel is lit when its mean channel is above 127: 128, 128, 128 sums to 384 and is lit, while
// 127 each sums to 381 and is not. Alpha is not looked at.
bool IsLit(const TControllerInterfaceBitmapPixel& APixel) {
  return APixel.Red + APixel.Green + APixel.Blue > 3 * 127;
}

// This is SGR true colour: kind 38 sets the foreground and 48 the background.
std::string Rgb(const char* AKind, const TControllerInterfaceBitmapPixel& APixel) {
  return std::string("\x1b[") + AKind + ";2;" + std::to_string(APixel.Red) + ";" +
         std::to_string(APixel.Green) + ";" + std::to_string(APixel.Blue) + "m";
}

void PaintText(const TTerminalPicture& APicture, std::string& AOut) {
  std::string border;
  for (uint32_t i = 0; i < APicture.Columns; ++i) border += "\u2500";
  // Every line ends with ClearToLineEnd and a newline, so the frame takes Rows + 2 terminal rows,
  // matching TextCells.
  AOut += "\u250c" + border + "\u2510" + ClearToLineEnd + "\n";
  for (uint32_t row = 0; row < APicture.Rows; ++row) {
    AOut += "\u2502";
    if (APicture.Inverted) AOut += "\x1b[7m";
    if (APicture.Dimmed) AOut += "\x1b[2m";
    for (uint32_t column = 0; column < APicture.Columns; ++column) {
      size_t index = size_t(row) * APicture.Columns + column;
      TControllerInterfaceTextCharacter c{};
      c.Character = u' ';
      // A cell past the end of Text shows as a space.
      if (index < APicture.Text.size()) c = APicture.Text[index];
      if (c.Underlined) AOut += "\x1b[4m";
      auto glyph = APicture.CustomChars->find(c.Character);
      // Only codes below CustomCharCount that have a glyph show as a shade; other codes below 32
      // show as a space.
      if (c.Character < APicture.CustomCharCount && glyph != APicture.CustomChars->end()) {
        AOut += ShadeOf(glyph->second);
      } else if (c.Character < 32) {
        AOut += " ";
      } else {
        AOut += CodeUnitToUtf8(c.Character);
      }
      if (c.Underlined) AOut += "\x1b[24m";
    }
    // Reset comes before the right border, so inversion and dimming cover only the characters.
    AOut += std::string(Reset) + "\u2502" + ClearToLineEnd + "\n";
  }
  AOut += "\u2514" + border + "\u2518" + ClearToLineEnd + "\n";
}

// The defined custom characters side by side, two pixel rows per line.
void PaintCustomChars(const TTerminalPicture& APicture, std::string& AOut) {
  // The tallest glyph sets the line count at two pixel rows per line, so height 8 gives 4 lines; a
  // shorter glyph shows blank below its last row.
  uint32_t height = 0;
  for (const auto& [slot, glyph] : *APicture.CustomChars) height = std::max(height, glyph.Height);
  for (uint32_t y = 0; y < height; y += 2) {
    for (const auto& entry : *APicture.CustomChars) {
      const auto& glyph = entry.second;
      for (uint32_t x = 0; x < glyph.Width; ++x) {
        auto lit = [&glyph, x](uint32_t AY) {
          return AY < glyph.Height && glyph.Pixel[size_t(AY) * glyph.Width + x] != 0;
        };
        AOut += HalfBlock(lit(y), lit(y + 1));
      }
      // One space separates neighbouring glyphs.
      AOut += " ";
    }
    AOut += std::string(ClearToLineEnd) + "\n";
  }
}

void PaintBitmap(const TTerminalPicture& APicture, std::string& AOut) {
  const TControllerInterfaceBitmapPixel black{};
  // Two pixel rows share one line; with an odd height the last line's bottom half is black.
  for (uint32_t y = 0; y < APicture.Height; y += 2) {
    for (uint32_t x = 0; x < APicture.Width; ++x) {
      const TControllerInterfaceBitmapPixel& top = APicture.Pixels[size_t(y) * APicture.Width + x];
      const TControllerInterfaceBitmapPixel& bottom =
          y + 1 < APicture.Height ? APicture.Pixels[size_t(y + 1) * APicture.Width + x] : black;
      if (APicture.Color) {
        // The upper half block takes the top pixel as foreground and the bottom pixel as
        // background; this path ignores Inverted.
        AOut += Rgb("38", top) + Rgb("48", bottom) + "\u2580";
      } else {
        // Comparing with Inverted flips lit and unlit, so with inversion the missing row under an
        // odd height shows lit.
        bool a = IsLit(top) != APicture.Inverted;
        bool b = (y + 1 < APicture.Height && IsLit(bottom)) != APicture.Inverted;
        AOut += HalfBlock(a, b);
      }
    }
    AOut += std::string(Reset) + ClearToLineEnd + "\n";
  }
}

// The attributes every text cell of the picture starts with.
std::string RowAttributes(const TTerminalPicture& APicture) {
  std::string attributes;
  if (APicture.Inverted) attributes += "\x1b[7m";
  if (APicture.Dimmed) attributes += "\x1b[2m";
  return attributes;
}

// One text cell: the character with the attributes of its row and its own underline.
std::string TextCell(const TTerminalPicture& APicture, const std::string& ARowAttributes,
                     const TControllerInterfaceTextCharacter& AChar) {
  std::string cell = ARowAttributes;
  if (AChar.Underlined) cell += "\x1b[4m";
  auto glyph = APicture.CustomChars->find(AChar.Character);
  if (AChar.Character < APicture.CustomCharCount && glyph != APicture.CustomChars->end()) {
    cell += ShadeOf(glyph->second);
  } else if (AChar.Character < 32) {
    cell += " ";
  } else {
    cell += CodeUnitToUtf8(AChar.Character);
  }
  // Reset is added only when something was set, so a plain cell is the character alone; either way
  // a cell leaves no attribute for whatever is written after the next cursor move.
  if (!ARowAttributes.empty() || AChar.Underlined) cell += Reset;
  return cell;
}

// The cursor move to a cell of the cells (lines and columns count from 0).
void MoveTo(size_t ALine, size_t AColumn, std::string& AOut) {
  AOut += "\x1b[" + std::to_string(ALine + 1) + ";" + std::to_string(AColumn + 1) + "H";
}

// The cells of the text frame: the border, and each character with the
// attributes of its row and its own underline.
void TextCells(const TTerminalPicture& APicture, TTerminalCells& ACells) {
  const std::string rowAttributes = RowAttributes(APicture);
  // Makes Columns + 2 cells, the corners plus one rule per column, as in PaintText.
  std::vector<std::string> border(size_t(APicture.Columns) + 2, "\u2500");
  border.front() = "\u250c";
  border.back() = "\u2510";
  ACells.push_back(border);
  for (uint32_t row = 0; row < APicture.Rows; ++row) {
    std::vector<std::string> line;
    line.reserve(size_t(APicture.Columns) + 2);
    line.emplace_back("\u2502");
    for (uint32_t column = 0; column < APicture.Columns; ++column) {
      size_t index = size_t(row) * APicture.Columns + column;
      TControllerInterfaceTextCharacter c{};
      c.Character = u' ';
      if (index < APicture.Text.size()) c = APicture.Text[index];
      line.push_back(TextCell(APicture, rowAttributes, c));
    }
    line.emplace_back("\u2502");
    ACells.push_back(std::move(line));
  }
  border.front() = "\u2514";
  border.back() = "\u2518";
  ACells.push_back(std::move(border));
}

// This is the cell form of PaintCustomChars: one cell per glyph column plus the separating space.
void CustomCharCells(const TTerminalPicture& APicture, TTerminalCells& ACells) {
  uint32_t height = 0;
  for (const auto& [slot, glyph] : *APicture.CustomChars) height = std::max(height, glyph.Height);
  for (uint32_t y = 0; y < height; y += 2) {
    std::vector<std::string> line;
    for (const auto& entry : *APicture.CustomChars) {
      // A named reference: clang 14 cannot capture a structured binding.
      const auto& glyph = entry.second;
      for (uint32_t x = 0; x < glyph.Width; ++x) {
        auto lit = [&glyph, x](uint32_t AY) {
          return AY < glyph.Height && glyph.Pixel[size_t(AY) * glyph.Width + x] != 0;
        };
        line.emplace_back(HalfBlock(lit(y), lit(y + 1)));
      }
      line.emplace_back(" ");
    }
    ACells.push_back(std::move(line));
  }
}

// The half-block cell that shows the pixels AX, AY and AX, AY + 1.
std::string BitmapCell(const TTerminalPicture& APicture, uint32_t AX, uint32_t AY) {
  // The caller keeps AX below Width and AY below Height, with Pixels holding Width x Height
  // pixels; nothing here checks.
  const TControllerInterfaceBitmapPixel black{};
  const TControllerInterfaceBitmapPixel& top = APicture.Pixels[size_t(AY) * APicture.Width + AX];
  const TControllerInterfaceBitmapPixel& bottom =
      AY + 1 < APicture.Height ? APicture.Pixels[size_t(AY + 1) * APicture.Width + AX] : black;
  // In colour the cell ends with Reset, so its colours do not carry into the next cell written
  // after a move.
  if (APicture.Color) return Rgb("38", top) + Rgb("48", bottom) + "\u2580" + Reset;
  bool a = IsLit(top) != APicture.Inverted;
  bool b = (AY + 1 < APicture.Height && IsLit(bottom)) != APicture.Inverted;
  return HalfBlock(a, b);
}

void BitmapCells(const TTerminalPicture& APicture, TTerminalCells& ACells) {
  // Makes (Height + 1) / 2 lines, which PaintBitmapChanges takes to be the last lines of the
  // cells.
  for (uint32_t y = 0; y < APicture.Height; y += 2) {
    std::vector<std::string> line;
    line.reserve(APicture.Width);
    for (uint32_t x = 0; x < APicture.Width; ++x) line.push_back(BitmapCell(APicture, x, y));
    ACells.push_back(std::move(line));
  }
}

}  // namespace

TTerminalCells TerminalCells(const TTerminalPicture& APicture) {
  TTerminalCells cells;
  // The sections, their order and their conditions match PaintTerminalPicture; changing one
  // without the other breaks the mapping from line to row.
  if (APicture.Columns > 0 && APicture.Rows > 0) TextCells(APicture, cells);
  if (APicture.CustomChars && !APicture.CustomChars->empty()) CustomCharCells(APicture, cells);
  if (APicture.Width > 0 && APicture.Height > 0 &&
      APicture.Pixels.size() == size_t(APicture.Width) * APicture.Height)
    BitmapCells(APicture, cells);
  return cells;
}

bool PaintTerminalChanges(const TTerminalCells& APrevious, const TTerminalCells& ANext,
                          std::string& AOut) {
  // The shape check runs before any output, so on false AOut is untouched.
  if (APrevious.size() != ANext.size()) return false;
  for (size_t line = 0; line < ANext.size(); ++line)
    if (APrevious[line].size() != ANext[line].size()) return false;
  for (size_t line = 0; line < ANext.size(); ++line) {
    const std::vector<std::string>& before = APrevious[line];
    const std::vector<std::string>& after = ANext[line];
    // The cursor moves once for a run of changed cells next to each other.
    bool inRun = false;
    // After a cell is written the cursor stands on the next column, so changed cells 3, 4 and 5
    // take one move and three cells; an unchanged cell ends the run.
    for (size_t column = 0; column < after.size(); ++column) {
      if (before[column] == after[column]) {
        inRun = false;
        continue;
      }
      if (!inRun) MoveTo(line, column, AOut);
      AOut += after[column];
      inRun = true;
    }
  }
  return true;
}

void PaintBitmapChanges(const TTerminalPicture& APicture, uint32_t AX1, uint32_t AY1, uint32_t AX2,
                        uint32_t AY2, TTerminalCells& AShown, std::string& AOut) {
  const size_t bitmapLines = (size_t(APicture.Height) + 1) / 2;
  // A rectangle outside the picture, or cells too short to hold the frame, writes nothing.
  if (AShown.size() < bitmapLines || AX1 > AX2 || AY1 > AY2 || AX2 >= APicture.Width ||
      AY2 >= APicture.Height)
    return;
  const size_t firstLine = AShown.size() - bitmapLines;
  // AY1 is rounded down to even so the line holding it is included: AY1 = 5 starts at y = 4, which
  // is line firstLine + 2.
  for (uint32_t y = AY1 & ~1u; y <= AY2; y += 2) {
    const size_t lineIndex = firstLine + y / 2;
    std::vector<std::string>& line = AShown[lineIndex];
    // A line of another width means AShown does not end with this frame; the loop stops there,
    // keeping the lines already updated.
    if (line.size() != APicture.Width) return;
    bool inRun = false;
    for (uint32_t x = AX1; x <= AX2; ++x) {
      std::string cell = BitmapCell(APicture, x, y);
      std::string& before = line[x];
      if (cell == before) {
        inRun = false;
        continue;
      }
      if (!inRun) MoveTo(lineIndex, x, AOut);
      AOut += cell;
      // AShown takes the new cell, so later comparisons see what the terminal now shows.
      before = std::move(cell);
      inRun = true;
    }
  }
}

void PaintTextChanges(const TTerminalPicture& APicture,
                      const std::vector<TControllerInterfaceTextCharacter>& AShownText,
                      TTerminalCells& AShown, std::string& AOut) {
  const std::string rowAttributes = RowAttributes(APicture);
  // Indices past the shorter of the two texts are not compared.
  const size_t count = std::min(AShownText.size(), APicture.Text.size());
  for (uint32_t row = 0; row < APicture.Rows; ++row) {
    // The border is the first line and the first column of the cells.
    std::vector<std::string>& line = AShown[size_t(row) + 1];
    bool inRun = false;
    for (uint32_t column = 0; column < APicture.Columns; ++column) {
      const size_t index = size_t(row) * APicture.Columns + column;
      if (index >= count) break;
      const TControllerInterfaceTextCharacter& c = APicture.Text[index];
      const TControllerInterfaceTextCharacter& shown = AShownText[index];
      // The cheap check comes first: an unchanged character and underline need no cell built.
      if (c.Character == shown.Character && c.Underlined == shown.Underlined) {
        inRun = false;
        continue;
      }
      std::string cell = TextCell(APicture, rowAttributes, c);
      std::string& before = line[size_t(column) + 1];
      // A changed character can still draw the same, such as codes 1 and 2 that both show as a
      // space, and then nothing is written.
      if (cell == before) {
        inRun = false;
        continue;
      }
      if (!inRun) MoveTo(size_t(row) + 1, size_t(column) + 1, AOut);
      AOut += cell;
      before = std::move(cell);
      inRun = true;
    }
  }
}

std::string PaintTerminalPicture(const TTerminalPicture& APicture) {
  // The picture starts at cursor home instead of clearing the screen, so its lines overwrite the
  // earlier picture in place.
  std::string out = CursorHome;
  if (APicture.Columns > 0 && APicture.Rows > 0) PaintText(APicture, out);
  if (APicture.CustomChars && !APicture.CustomChars->empty()) PaintCustomChars(APicture, out);
  if (APicture.Width > 0 && APicture.Height > 0 &&
      APicture.Pixels.size() == size_t(APicture.Width) * APicture.Height)
    PaintBitmap(APicture, out);
  return out;
}

}  // namespace pixmora::controller
