#pragma once

#include <QString>
#include <cstdint>

#include "render/displaybuffer.h"

class TFileCache;
class TRenderEnvironment;
class TScriptColor;

// The pen graphic scripts draw with: position, colour (the name of a colour
// element, looked up when drawing) and width.
struct TGraphicsPen {
  int32_t X = 0;
  int32_t Y = 0;
  QString ColorName = QStringLiteral("1");  // the predefined foreground colour
  int32_t Width = 1;
};

// How a picture is combined with what the display buffer holds.
enum TBitmapMode : int32_t {
  bmNone = 0,
  bmOr = 1,
  bmAnd = 2,
  bmXor = 3,
  bmMaskClear = 4,
  bmMaskSet = 5,
  bmMaskInvert = 6
};

// Drawing into the display buffer on behalf of graphic scripts: the pen and
// its saved copy, lines, pictures from bitmap files, flipping and mirroring of
// a region. Every drawing registers the rectangle it touched as a refresh area.
class TGraphicsDrawing {
 public:
  TGraphicsDrawing(TRenderEnvironment& AEnvironment, TFileCache& AFileCache);

  TGraphicsPen Pen;
  // The per-screen reset: the pen at 0, 0 in the foreground colour; its width stays.
  void ResetForScreen();

  void VRAMSetPen(int32_t AX, int32_t AY, const QString* AColorName, int32_t AWidth);
  void VRAMSavePenPropertys() { fSavedPen = Pen; }
  void VRAMRestorePenPropertys() { Pen = fSavedPen; }

  // Lines are drawn at most this wide: a square this size covers any display
  // from the points that can reach it, and wider pens only cost time.
  static constexpr int32_t MaxPenWidth = 256;

  // A line from the pen to (AX2, AY2) drawn with squares of AWidth pixels (at
  // most MaxPenWidth); the pen moves to its end.
  void VRAMLineTo(int32_t AX2, int32_t AY2, int32_t AWidth, bool ASetRefreshArea);

  // Draws part of a picture file at (AOffsetX, AOffsetY). False (nothing drawn,
  // no refresh area) when the file is missing or not a bitmap this program reads.
  bool LoadBitmap(const QString& APath, int32_t AOffsetX, int32_t AOffsetY, int32_t APicOffsetX,
                  int32_t APicOffsetY, int32_t APicWidth, int32_t APicHeight, TBitmapMode AMode,
                  bool AInverted, bool AEnableColors);

  // Flips ("Flip") or mirrors ("Mirror") the pixels of a rectangle given in
  // display coordinates; other modes change nothing.
  void Transform(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2, const QString& AMode);

 private:
  TScriptColor* PenColor() const;

  TRenderEnvironment& fEnvironment;
  TFileCache& fFileCache;
  TGraphicsPen fSavedPen;
};

// The 24-bit colour value (red in the low byte, then green, then blue) as
// three decimal numbers "red green blue", and back. StrToCol gives false
// (and 0) for a text that is not three such numbers.
QString ColToStr(uint32_t ACol);
bool StrToCol(const QString& AId, uint32_t& ACol);
void ColToRGB(uint32_t ACol, uint8_t& ARed, uint8_t& AGreen, uint8_t& ABlue);
void ColToRGB(uint32_t ACol, double& ARed, double& AGreen, double& ABlue);
