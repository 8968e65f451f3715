#include "terminalpainter.h"

#include <algorithm>

#include "textconversion.h"

namespace pixmora::controller {

namespace {

const char* const CursorHome = "\x1b[H";
const char* const Reset = "\x1b[0m";
const char* const ClearToLineEnd = "\x1b[K";

// Block characters by how much of a custom character is lit.
const char* const Shades[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588"};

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

bool IsLit(const TControllerInterfaceBitmapPixel& APixel) {
  return APixel.Red + APixel.Green + APixel.Blue > 3 * 127;
}

std::string Rgb(const char* AKind, const TControllerInterfaceBitmapPixel& APixel) {
  return std::string("\x1b[") + AKind + ";2;" + std::to_string(APixel.Red) + ";" +
         std::to_string(APixel.Green) + ";" + std::to_string(APixel.Blue) + "m";
}

void PaintText(const TTerminalPicture& APicture, std::string& AOut) {
  std::string border;
  for (uint32_t i = 0; i < APicture.Columns; ++i) border += "\u2500";
  AOut += "\u250c" + border + "\u2510" + ClearToLineEnd + "\n";
  for (uint32_t row = 0; row < APicture.Rows; ++row) {
    AOut += "\u2502";
    if (APicture.Inverted) AOut += "\x1b[7m";
    if (APicture.Dimmed) AOut += "\x1b[2m";
    for (uint32_t column = 0; column < APicture.Columns; ++column) {
      size_t index = size_t(row) * APicture.Columns + column;
      TControllerInterfaceTextCharacter c{};
      c.Character = u' ';
      if (index < APicture.Text.size()) c = APicture.Text[index];
      if (c.Underlined) AOut += "\x1b[4m";
      auto glyph = APicture.CustomChars->find(c.Character);
      if (c.Character < APicture.CustomCharCount && glyph != APicture.CustomChars->end()) {
        AOut += ShadeOf(glyph->second);
      } else if (c.Character < 32) {
        AOut += " ";
      } else {
        AOut += CodeUnitToUtf8(c.Character);
      }
      if (c.Underlined) AOut += "\x1b[24m";
    }
    AOut += std::string(Reset) + "\u2502" + ClearToLineEnd + "\n";
  }
  AOut += "\u2514" + border + "\u2518" + ClearToLineEnd + "\n";
}

// The defined custom characters side by side, two pixel rows per line.
void PaintCustomChars(const TTerminalPicture& APicture, std::string& AOut) {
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
      AOut += " ";
    }
    AOut += std::string(ClearToLineEnd) + "\n";
  }
}

void PaintBitmap(const TTerminalPicture& APicture, std::string& AOut) {
  const TControllerInterfaceBitmapPixel black{};
  for (uint32_t y = 0; y < APicture.Height; y += 2) {
    for (uint32_t x = 0; x < APicture.Width; ++x) {
      const TControllerInterfaceBitmapPixel& top = APicture.Pixels[size_t(y) * APicture.Width + x];
      const TControllerInterfaceBitmapPixel& bottom =
          y + 1 < APicture.Height ? APicture.Pixels[size_t(y + 1) * APicture.Width + x] : black;
      if (APicture.Color) {
        AOut += Rgb("38", top) + Rgb("48", bottom) + "\u2580";
      } else {
        bool a = IsLit(top) != APicture.Inverted;
        bool b = (y + 1 < APicture.Height && IsLit(bottom)) != APicture.Inverted;
        AOut += HalfBlock(a, b);
      }
    }
    AOut += std::string(Reset) + ClearToLineEnd + "\n";
  }
}

}  // namespace

std::string PaintTerminalPicture(const TTerminalPicture& APicture) {
  std::string out = CursorHome;
  if (APicture.Columns > 0 && APicture.Rows > 0) PaintText(APicture, out);
  if (APicture.CustomChars && !APicture.CustomChars->empty()) PaintCustomChars(APicture, out);
  if (APicture.Width > 0 && APicture.Height > 0 &&
      APicture.Pixels.size() == size_t(APicture.Width) * APicture.Height)
    PaintBitmap(APicture, out);
  return out;
}

}  // namespace pixmora::controller
