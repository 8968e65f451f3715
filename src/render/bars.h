#pragma once

#include <QString>
#include <cstdint>

class TGraphicsDrawing;
class TRenderEnvironment;

// Progress bars: a row of bar characters on text displays, a framed rectangle
// with a filled part on graphic displays.

// The most cells a text bar may have: wider than any character display, and a
// script's length never makes a longer text.
constexpr int32_t MaxTextBarLength = 1024;

// The cells of a text bar of ALength cells for AValue on the scale
// 0 .. AMaximum (the minimum does not shift it). AEntries holds the bar
// characters: entry 0 empty, 1 .. c div 2 − 1 growing, c div 2 full, above it
// the right end from full to empty. ACellPixels is the cell's width
// (horizontal bars) or height (vertical ones): how finely a cell is split.
QString TextBarCells(int32_t ALength, double AMaximum, double AValue, int32_t ACellPixels,
                     const QString& AEntries);

// A graphic bar: the frame in the foreground colour filled with the
// background colour, and the part up to the value in the foreground colour.
// "Horizontal" fills from the left, "Vertical" from the bottom, other
// directions draw the frame only. The arguments are checked by the caller.
void DrawGraphicBar(TRenderEnvironment& AEnvironment, TGraphicsDrawing& AGraphics,
                    const QString& ADirection, int32_t AWidth, int32_t AHeight, double AMinimum,
                    double AMaximum, double AValue, int32_t ABorder, int32_t APadding, int32_t AX,
                    int32_t AY);
