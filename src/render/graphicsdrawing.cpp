/*
 * Carries out the drawing commands of graphic scripts on the display buffer that the render
 * environment holds. The pen set by VRAMSetPen, or saved and restored whole, is the start point of
 * VRAMLineTo, which moves it to the line's end. The pen's colour is a name, looked up in the
 * script engine tree each time a line is drawn. LoadBitmap takes its picture from the file cache
 * and adds an entry the first time a path is used. Transform flips or mirrors a rectangle in
 * place. When they draw, LoadBitmap and Transform register the rectangle they covered with the
 * display refresh, and VRAMLineTo does so when asked; the helpers at the end convert packed 24-bit
 * colours to text and channel values.
 */
#include "render/graphicsdrawing.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "config/configbase.h"
#include "config/configdevice.h"
#include "files/filecache.h"
#include "files/filecachebitmap.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "render/renderenvironment.h"
#include "script/scriptengineelement.h"
#include "script/scriptenginetree.h"

TGraphicsDrawing::TGraphicsDrawing(TRenderEnvironment& AEnvironment, TFileCache& AFileCache)
    : fEnvironment(AEnvironment), fFileCache(AFileCache) {}

void TGraphicsDrawing::ResetForScreen() {
  Pen.X = 0;
  Pen.Y = 0;
  Pen.ColorName = QStringLiteral("1");
}

// Null when no colour element has that name; VRAMLineTo then moves the pen but plots nothing.
TScriptColor* TGraphicsDrawing::PenColor() const {
  return fEnvironment.ScriptEngineTree().Find<TScriptColor>(Pen.ColorName);
}

void TGraphicsDrawing::VRAMSetPen(int32_t AX, int32_t AY, const QString* AColorName,
                                  int32_t AWidth) {
  Pen.X = AX;
  Pen.Y = AY;
  Pen.Width = AWidth;
  // A null AColorName keeps the current colour name, while position and width are always replaced.
  if (AColorName) Pen.ColorName = *AColorName;
}

void TGraphicsDrawing::VRAMLineTo(int32_t AX2, int32_t AY2, int32_t AWidth, bool ASetRefreshArea) {
  AWidth = std::min(AWidth, MaxPenWidth);
  const int32_t x1 = Pen.X, y1 = Pen.Y;
  // The pen moves to the end before anything is drawn, so it moves even when the colour is unknown
  // or no visible area exists.
  Pen.X = AX2;
  Pen.Y = AY2;
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  const bool fast = fEnvironment.FrameState().FastPixelAccess;
  const TScriptColor* color = PenColor();
  TDisplayBufferArea visible;
  const bool drawable = color && buffer.VisibleArea(fast, visible);
  // Points farther outside than the pen reaches cannot touch the buffer: the
  // loops skip them, so a line of any length costs only its visible part.
  const int64_t margin = int64_t(std::abs(int64_t(AWidth))) + 1;
  const int64_t minX = int64_t(visible.X1) - margin, maxX = int64_t(visible.X2) + margin;
  const int64_t minY = int64_t(visible.Y1) - margin, maxY = int64_t(visible.Y2) + margin;
  // Coordinates are carried as int64 so the slope arithmetic and the margin bounds cannot overflow
  // before this test.
  auto plot = [&](int64_t AX, int64_t AY) {
    if (AX < minX || AX > maxX || AY < minY || AY > maxY) return;
    buffer.SetPixel(int32_t(AX), int32_t(AY), *color, AWidth, fast);
  };
  auto plotColumn = [&](int64_t AX, int64_t AFrom, int64_t ATo) {  // AFrom..ATo inclusive
    if (AX < minX || AX > maxX) return;
    for (int64_t y = std::max(AFrom, minY); y <= std::min(ATo, maxY); ++y) plot(AX, y);
  };

  TDisplayBufferArea area;
  // A vertical line would divide by zero in the slope, so it is drawn as one column between the
  // two ends, in either order.
  if (x1 == AX2) {
    const int32_t top = std::min(y1, AY2), bottom = std::max(y1, AY2);
    if (drawable) plotColumn(x1, top, bottom);
    area = {x1, top, x1, bottom};
  } else {
    // The loop always runs from the left end to the right end, whichever end the pen started at;
    // the slope is the same either way.
    const bool firstLeft = x1 < AX2;
    const int64_t xl = firstLeft ? x1 : AX2, yl = firstLeft ? y1 : AY2;
    const int64_t xr = firstLeft ? AX2 : x1, yr = firstLeft ? AY2 : y1;
    const double s = double(int64_t(y1) - AY2) / double(int64_t(x1) - AX2);
    // Halves go to the even neighbour.
    auto yAt = [&](int64_t AX) {
      return int64_t(std::nearbyint(s * double(AX - xl) + double(yl)));
    };
    if (drawable) {
      const int64_t from = std::max(xl, minX), to = std::min(xr, maxX);
      // When the left part is clipped away, previous is the row the line had one column earlier,
      // so the gap fill at the first visible column still joins up.
      int64_t previous = from > xl ? yAt(from - 1) : yl;
      for (int64_t x = from; x <= to; ++x) {
        const int64_t y = yAt(x);
        plot(x, y);
        // A steep line leaves gaps between its columns: fill the rows between.
        if (std::abs(y - previous) > 1) {
          // For (0,0) to (2,5) the slope is 2.5: column 1 rounds 2.5 to 2 and fills row 1, and
          // column 2 reaches row 5 and fills rows 3 and 4.
          if (y > previous)
            plotColumn(x, previous + 1, y - 1);
          else
            plotColumn(x, y + 1, previous - 1);
        }
        previous = y;
      }
    }
    // Y1 is the left end's row, so for a line rising to the right Y1 is larger than Y2.
    area = {int32_t(xl), int32_t(yl), int32_t(xr), int32_t(yr)};
  }
  if (ASetRefreshArea)
    fEnvironment.Refresh().AddRefreshArea(area.X1, area.Y1, area.X2, area.Y2, true, AWidth);
}

bool TGraphicsDrawing::LoadBitmap(const QString& APath, int32_t AOffsetX, int32_t AOffsetY,
                                  int32_t APicOffsetX, int32_t APicOffsetY, int32_t APicWidth,
                                  int32_t APicHeight, TBitmapMode AMode, bool AInverted,
                                  bool AEnableColors) {
  // A cached entry is reused with the current colour setting and refreshed; a new entry is added
  // the first time the path is used.
  auto* item = fFileCache.Find<TFileCacheBitmap>(APath);
  if (!item) {
    item = &fFileCache.Add(std::make_unique<TFileCacheBitmap>(APath, AEnableColors));
  } else {
    item->SetEnableColors(AEnableColors);
    item->Refresh();
  }
  // A missing file returns before any pixel or refresh area is touched.
  if (!item->FileFound()) return false;
  const TBitmapFileData& picture = item->Picture();

  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  const bool fast = fEnvironment.FrameState().FastPixelAccess;
  // The loops cover the requested window clipped to the picture: a negative picture offset starts
  // at 0, and a window past the edges stops at the picture's size.
  const int64_t rowEnd =
      std::min<int64_t>(int64_t(APicOffsetY) + APicHeight, int64_t(picture.Height));
  // Columns stop at the picture's width: the padding of a stored row is not picture.
  const int64_t columnEnd =
      std::min<int64_t>(int64_t(APicOffsetX) + APicWidth, int64_t(picture.Width));
  for (int64_t i = std::max<int64_t>(APicOffsetY, 0); i < rowEnd; ++i) {
    for (int64_t x = std::max<int64_t>(APicOffsetX, 0); x < columnEnd; ++x) {
      uint32_t source = picture.PixelColor(int32_t(x), int32_t(i));
      if (AInverted) source ^= 0x00FFFFFF;
      // The window's corner lands at (AOffsetX, AOffsetY); with APicOffsetX of -3 the first column
      // read is 0, and it lands at AOffsetX + 3.
      const int64_t tx = int64_t(AOffsetX) + x - APicOffsetX;
      const int64_t ty = int64_t(AOffsetY) + i - APicOffsetY;
      // Targets outside int32 are skipped rather than wrapped.
      if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) continue;
      // Plain mode writes the pixel without reading the buffer; every other mode needs the target
      // pixel and skips pixels that GetPixel does not return.
      if (AMode == bmNone) {
        buffer.SetPixel(int32_t(tx), int32_t(ty), PixelFromValue(source), fast);
        continue;
      }
      TControllerInterfaceBitmapPixel* target = nullptr;
      if (!buffer.GetPixel(int32_t(tx), int32_t(ty), fast, target)) continue;
      // Black is tested after inversion, so with AInverted the mask modes act where the file is
      // white.
      const bool sourceBlack = (source & 0x00FFFFFF) == 0;
      switch (AMode) {
        case bmOr:
          TDisplayBuffer::ApplyBinaryOperation(*target, bopOr, PixelFromValue(source));
          break;
        case bmAnd:
          TDisplayBuffer::ApplyBinaryOperation(*target, bopAnd, PixelFromValue(source));
          break;
        case bmXor:
          TDisplayBuffer::ApplyBinaryOperation(*target, bopXor, PixelFromValue(source));
          break;
        case bmMaskClear:
          if (sourceBlack) TDisplayBuffer::ApplyBinaryOperation(*target, bopClear, *target);
          break;
        case bmMaskSet:
          if (sourceBlack) target->Red = target->Green = target->Blue = 255;
          break;
        case bmMaskInvert:
          if (sourceBlack) TDisplayBuffer::ApplyBinaryOperation(*target, bopNot, *target);
          break;
        default:
          break;
      }
    }
  }
  // The refresh area covers the whole requested window from the target corner, not only the part
  // the picture supplied, clamped into int32.
  const int64_t right = int64_t(AOffsetX) + APicWidth - 1;
  const int64_t bottom = int64_t(AOffsetY) + APicHeight - 1;
  fEnvironment.Refresh().AddRefreshArea(
      AOffsetX, AOffsetY, int32_t(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
      int32_t(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX)), true, 0);
  return true;
}

void TGraphicsDrawing::Transform(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2,
                                 const QString& AMode) {
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  const int32_t width = int32_t(buffer.Width()), height = int32_t(buffer.Height());
  // An empty buffer returns without a refresh area.
  if (width == 0 || height == 0) return;
  int32_t left = std::min(AX1, AX2), right = std::max(AX1, AX2);
  int32_t top = std::min(AY1, AY2), bottom = std::max(AY1, AY2);
  QString mode = AMode;
  const TConfigBase* config = fEnvironment.Configuration();
  // With a buffer 64 wide, the display rectangle (2,5)-(10,7) becomes buffer columns 56..58 and
  // rows 2..10.
  if (config && config->Device()->VerticalOutput()) {
    // Display rows are buffer columns counted from the right, display columns
    // buffer rows; what looks like a flip on the display is a mirror here.
    const int32_t l = left, t = top, r = right, b = bottom;
    left = width - 1 - b;
    top = l;
    right = width - 1 - t;
    bottom = r;
    mode = AMode == QLatin1String("Flip") ? QStringLiteral("Mirror") : QStringLiteral("Flip");
  }
  // Clipping happens after the mapping, so it uses buffer coordinates; a rectangle entirely
  // outside returns without a refresh area.
  if (right < 0 || bottom < 0 || left >= width || top >= height) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width - 1);
  bottom = std::min(bottom, height - 1);
  if (mode == QLatin1String("Flip")) {
    // Rows are swapped in pairs from the outside in, and for an odd height the middle row stays:
    // rows 3..7 swap 3 with 7 and 4 with 6.
    for (int32_t k = 0; k < (bottom - top + 1) / 2; ++k)
      for (int32_t x = left; x <= right; ++x)
        std::swap(*buffer.GetRawPixel(x, top + k), *buffer.GetRawPixel(x, bottom - k));
  } else if (mode == QLatin1String("Mirror")) {
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t k = 0; k < (right - left + 1) / 2; ++k)
        std::swap(*buffer.GetRawPixel(left + k, y), *buffer.GetRawPixel(right - k, y));
  }
  // The refresh area takes the caller's unclipped display coordinates.
  fEnvironment.Refresh().AddRefreshArea(AX1, AY1, AX2, AY2, false, 0);
}

QString ColToStr(uint32_t ACol) {
  // Red comes first: 0x0080FF gives "255 128 0".
  return QString::number(ACol & 0xFF) + QLatin1Char(' ') + QString::number((ACol >> 8) & 0xFF) +
         QLatin1Char(' ') + QString::number((ACol >> 16) & 0xFF);
}

bool StrToCol(const QString& AId, uint32_t& ACol) {
  ACol = 0;
  // Parts must be separated by exactly one space; a double space yields an empty part, which
  // toUInt rejects.
  const QStringList parts = AId.split(QLatin1Char(' '));
  if (parts.size() != 3) return false;
  uint32_t value = 0;
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const uint32_t part = parts.at(i).toUInt(&ok);
    // Each part must be 0..255; on any failure ACol stays 0.
    if (!ok || part > 255) return false;
    value |= part << (8 * i);
  }
  ACol = value;
  return true;
}

void ColToRGB(uint32_t ACol, uint8_t& ARed, uint8_t& AGreen, uint8_t& ABlue) {
  ARed = uint8_t(ACol);
  AGreen = uint8_t(ACol >> 8);
  ABlue = uint8_t(ACol >> 16);
}

void ColToRGB(uint32_t ACol, double& ARed, double& AGreen, double& ABlue) {
  uint8_t r = 0, g = 0, b = 0;
  ColToRGB(ACol, r, g, b);
  // Each channel becomes a fraction of full scale, r/255: 255 gives 1.0 and 51 gives 0.2.
  ARed = r / 2.55 * 0.01;
  AGreen = g / 2.55 * 0.01;
  ABlue = b / 2.55 * 0.01;
}
