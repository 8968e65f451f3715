/*
 * Builds the character string of a text progress bar and draws a framed graphic bar into the
 * display buffer. DrawGraphicBar saves the pen properties, draws the frame and then the filled
 * part, queues the bar's whole rectangle for refresh and then restores the pen.
 */
#include "render/bars.h"

#include <algorithm>
#include <cmath>

#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/renderenvironment.h"
#include "script/scriptenginetree.h"

// Reads entry 1 and the cell at ALength − 1, so it needs at least two entries and one cell.
QString TextBarCells(int32_t ALength, double AMaximum, double AValue, int32_t ACellPixels,
                     const QString& AEntries) {
  const int c = int(AEntries.size());
  const int full = c / 2;
  const int32_t n = ALength;
  QString cells(n, AEntries.at(0));
  // All cells start empty, except the first and last, which take the bar-end entries.
  cells[0] = AEntries.at(1);
  cells[n - 1] = AEntries.at(c - 1);
  // With 10 cells, a maximum of 100 and a value of 45, scaled is 4.5: four cells are full and the
  // fifth shows a fraction of 0.5.
  const double ratio = double(n) / AMaximum;
  const double scaled = AValue * ratio;
  // Values above the maximum are capped at n, so every cell is full.
  const int64_t filled = std::min<int64_t>(int64_t(std::trunc(scaled)), n);
  for (int64_t i = 0; i < filled; ++i) cells[i] = AEntries.at(full);
  const double fraction = scaled - double(filled);
  // The cell after the full ones shows the fraction (1-based position filled + 1).
  if (filled < n) {
    const int step = int(std::nearbyint(ACellPixels * fraction));
    // The last cell counts down from the right-end entries, other cells count up. With 8 entries
    // (full 4) and 5 cell pixels, a fraction of 0.5 gives step nearbyint(2.5) = 2, so entry 3 in
    // the middle or max(4, 5) = 5 at the end.
    const int entry = filled + 1 == n ? std::max(full, c - step - 1) : std::min(full, step + 1);
    // The clamp keeps the index valid when the step runs past the entries.
    cells[filled] = AEntries.at(std::clamp(entry, 0, c - 1));
  }
  return cells;
}

void DrawGraphicBar(TRenderEnvironment& AEnvironment, TGraphicsDrawing& AGraphics,
                    const QString& ADirection, int32_t AWidth, int32_t AHeight, double AMinimum,
                    double AMaximum, double AValue, int32_t ABorder, int32_t APadding, int32_t AX,
                    int32_t AY) {
  TDisplayBuffer& buffer = AEnvironment.DisplayBuffer();
  const TScriptEngineTreePredefinedElement& colors =
      AEnvironment.ScriptEngineTree().PredefinedElement();
  const bool fast = AEnvironment.FrameState().FastPixelAccess;
  AGraphics.VRAMSavePenPropertys();
  const int64_t m = int64_t(ABorder) + APadding;
  // The bar is never narrower or lower than twice the border plus padding; 64-bit sums avoid
  // overflow.
  const int64_t width = std::max<int64_t>({int64_t(AWidth) - 1, 0, 2 * m});
  const int64_t height = std::max<int64_t>({int64_t(AHeight) - 1, 0, 2 * m});
  auto clamp32 = [](int64_t AValue) {
    return int32_t(std::clamp<int64_t>(AValue, INT32_MIN, INT32_MAX));
  };
  // With AX 10, AWidth 50, border 1 and padding 2, m is 3, width is 49 and right is 59.
  const int32_t right = clamp32(int64_t(AX) + width), bottom = clamp32(int64_t(AY) + height);
  AGraphics.Pen.Width = ABorder;
  buffer.DrawRectangle(AX, AY, right, bottom, ABorder, colors.ForegroundColor,
                       colors.BackgroundColor, fast);
  const double part = AValue - AMinimum;
  if (ADirection == QLatin1String("Horizontal") || ADirection == QLatin1String("Vertical")) {
    const bool horizontal = ADirection == QLatin1String("Horizontal");
    const double inner = double(horizontal ? width : height) - 2.0 * double(m);
    // Horizontally, inner is 49 − 6 = 43; a value of 50 on 0..100 gives length nearbyint(21.5) =
    // 22, from x 13 to 35.
    const double scale = inner / (AMaximum - AMinimum);
    const int64_t length = int64_t(std::nearbyint(part * scale));
    int64_t x1 = AX + m, y1 = AY + m, x2 = 0, y2 = int64_t(AY) + height - m;
    if (horizontal) {
      x2 = AX + m + length;
    } else {
      // A vertical fill grows up from the inner bottom edge.
      y1 = int64_t(AY) + height - m - length;
      x2 = int64_t(AX) + width - m;
    }
    // Nothing is filled at or below the minimum, or without a foreground colour.
    if (AValue > AMinimum && colors.ForegroundColor) {
      AGraphics.Pen.Width = 1;
      buffer.DrawRectangle(clamp32(x1), clamp32(y1), clamp32(x2), clamp32(y2), 1,
                           colors.ForegroundColor, colors.ForegroundColor, fast);
    }
  }
  // The whole bar is refreshed, the frame included, even when the direction is not known.
  AEnvironment.Refresh().AddRefreshArea(AX, AY, right, bottom, true, 0);
  AGraphics.VRAMRestorePenPropertys();
}
