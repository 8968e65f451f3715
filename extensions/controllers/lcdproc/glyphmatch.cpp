/*
 * Classifies a custom character bitmap for a display that shows only plain characters and LCDproc
 * icons. MatchGlyph first tests whether the glyph is blank or a partial horizontal or vertical
 * bar. Any other glyph is sampled onto a 5 x 8 grid and takes the table shape with the fewest
 * differing pixels. The bar tests come first, so bar-graph glyphs keep their exact fill instead of
 * being rounded to a shape.
 */
#include "glyphmatch.h"

#include <array>
#include <climits>

namespace pixmora::controller {

namespace {

constexpr int PatternWidth = 5;
constexpr int PatternHeight = 8;

// The shapes a custom character is compared with, drawn on the usual 5 x 8
// cell ('#' lit). The nearest one by differing pixels wins.
struct TShape {
  const char* Icon;
  char Character;
  std::array<const char*, PatternHeight> Rows;
};

const TShape Shapes[] = {
    {"BLOCK_FILLED", '#', {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"}},
    {"HEART_FILLED", '*', {".....", ".#.#.", "#####", "#####", ".###.", "..#..", ".....", "....."}},
    {"HEART_OPEN", '*', {".....", ".#.#.", "#.#.#", "#...#", ".#.#.", "..#..", ".....", "....."}},
    {"ARROW_UP", '^', {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#..", "....."}},
    {"ARROW_DOWN", 'v', {"..#..", "..#..", "..#..", "..#..", "#.#.#", ".###.", "..#..", "....."}},
    {"ARROW_LEFT", '<', {".....", "..#..", ".#...", "#####", ".#...", "..#..", ".....", "....."}},
    {"ARROW_RIGHT", '>', {".....", "..#..", "...#.", "#####", "...#.", "..#..", ".....", "....."}},
    {"CHECKBOX_OFF", 'o', {".....", "#####", "#...#", "#...#", "#...#", "#####", ".....", "....."}},
    {"CHECKBOX_ON", 'x', {".....", "#####", "##.##", "#.#.#", "##.##", "#####", ".....", "....."}},
    {"PLAY", '>', {"#....", "##...", "###..", "####.", "###..", "##...", "#....", "....."}},
    {"PAUSE", '"', {".....", "##.##", "##.##", "##.##", "##.##", "##.##", ".....", "....."}},
    {"STOP", '#', {".....", "#####", "#####", "#####", "#####", "#####", ".....", "....."}},
    {"", '-', {".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."}},
    {"", '_', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {"", '|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
    {"", '+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."}},
    {"", '.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##..", "....."}},
    {"", ':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", ".....", "....."}},
    {"", '%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##", "....."}},
    {"", '=', {".....", ".....", "#####", ".....", "#####", ".....", ".....", "....."}},
    {"", '#', {".#.#.", "#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#"}},
};

bool Lit(const std::vector<uint8_t>& APixel, uint32_t AWidth, uint32_t AX, uint32_t AY) {
  // Callers keep AX below AWidth and AY below the height; MatchGlyph has checked the size of
  // APixel beforehand.
  return APixel[size_t(AY) * AWidth + AX] != 0;
}

// Lit columns from the left when every row is the same and its lit pixels
// form one run from the left edge; -1 otherwise.
int HorizontalFill(uint32_t AWidth, uint32_t AHeight, const std::vector<uint8_t>& APixel) {
  // The fill is measured on the top row and every pixel must then agree; e.g. 5-wide rows all
  // reading ##... give 2, and one differing row gives -1. A blank glyph gives 0 and a full one
  // gives AWidth.
  uint32_t fill = 0;
  while (fill < AWidth && Lit(APixel, AWidth, fill, 0)) ++fill;
  for (uint32_t y = 0; y < AHeight; ++y)
    for (uint32_t x = 0; x < AWidth; ++x)
      if (Lit(APixel, AWidth, x, y) != (x < fill)) return -1;
  return int(fill);
}

// Lit rows from the bottom when every column is the same; -1 otherwise.
int VerticalFill(uint32_t AWidth, uint32_t AHeight, const std::vector<uint8_t>& APixel) {
  // The fill is counted up the leftmost column from the bottom; e.g. an 8-row glyph with only its
  // bottom 3 rows fully lit gives 3.
  uint32_t fill = 0;
  while (fill < AHeight && Lit(APixel, AWidth, 0, AHeight - 1 - fill)) ++fill;
  for (uint32_t y = 0; y < AHeight; ++y)
    for (uint32_t x = 0; x < AWidth; ++x)
      if (Lit(APixel, AWidth, x, y) != (y >= AHeight - fill)) return -1;
  return int(fill);
}

}  // namespace

TGlyphMatch MatchGlyph(uint32_t AWidth, uint32_t AHeight, const std::vector<uint8_t>& APixel) {
  TGlyphMatch match;
  // A zero size or too few pixel bytes returns the default blank match.
  if (AWidth == 0 || AHeight == 0 || APixel.size() < size_t(AWidth) * AHeight) return match;
  int horizontal = HorizontalFill(AWidth, AHeight, APixel);
  // HorizontalFill returns 0 only when no pixel at all is lit.
  if (horizontal == 0) return match;  // blank
  // A full-width fill is not a bar: a fully lit cell falls through to the shapes, where
  // BLOCK_FILLED matches it exactly.
  if (horizontal > 0 && uint32_t(horizontal) < AWidth) {
    match.Kind = TGlyphMatch::gkHorizontalBar;
    match.Fill = uint32_t(horizontal);
    match.Character = '#';
    return match;
  }
  int vertical = VerticalFill(AWidth, AHeight, APixel);
  if (vertical > 0 && uint32_t(vertical) < AHeight) {
    match.Kind = TGlyphMatch::gkVerticalBar;
    match.Fill = uint32_t(vertical);
    // Bars at least half the cell tall show as '#' and lower ones as '_'; e.g. fill 4 of 8 gives
    // '#', and fill 3 gives '_'.
    match.Character = vertical * 2 >= int(AHeight) ? '#' : '_';
    return match;
  }
  // Compare on the 5 x 8 grid of the table, sampling the glyph's nearest pixel.
  int best = INT_MAX;
  const TShape* bestShape = &Shapes[0];
  for (const TShape& shape : Shapes) {
    int distance = 0;
    for (int y = 0; y < PatternHeight; ++y) {
      for (int x = 0; x < PatternWidth; ++x) {
        // Nearest-pixel sampling by integer division: for a 10-wide glyph, grid column 3 reads
        // glyph column 3*10/5 = 6, and glyphs smaller than the grid repeat their pixels.
        uint32_t gx = uint32_t(x) * AWidth / PatternWidth;
        uint32_t gy = uint32_t(y) * AHeight / PatternHeight;
        distance += Lit(APixel, AWidth, gx, gy) != (shape.Rows[size_t(y)][x] == '#');
      }
    }
    if (distance < best) {
      best = distance;
      bestShape = &shape;
    }
  }
  match.Kind = TGlyphMatch::gkShape;
  match.Icon = bestShape->Icon;
  match.Character = bestShape->Character;
  // Here horizontal is positive only for a fully lit cell, where it equals AWidth.
  match.Fill = horizontal > 0 ? uint32_t(horizontal) : 0;  // a full cell also ends a bar
  return match;
}

}  // namespace pixmora::controller
