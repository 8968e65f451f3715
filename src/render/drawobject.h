#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include "render/graphicfont.h"

// The off-screen bitmap graphic text is rasterised on: 32-bit, white
// background, black glyphs without antialiasing, so that a glyph pixel is
// exactly a pure black pixel. Windows faces are mapped to fonts every Linux
// machine of ours has: "FixedSys" to the Terminus bitmap font, other faces
// through fontconfig with DejaVu Sans where a face is missing.
class TDrawObject {
 public:
  // Points to pixels: the 96 dots per inch of the font's logical height.
  static constexpr int ScreenDotsPerInch = 96;
  static constexpr int PointsPerInch = 72;

  // A square bitmap of side ASide (at least 1).
  void Allocate(int ASide);
  int Side() const { return fImage.width(); }

  // Selects the font: face, size in points, style. False when no font can be
  // made of it; the old font then stays. (The mapping always finds one.)
  bool SetDrawObjectFont(const QString& AName, int32_t ASize, TFontStyles AStyle);
  const QFont& Font() const { return fFont; }

  // The extent of a text in the selected font.
  int TextWidth(const QString& AText) const;
  int TextHeight(const QString& AText) const;
  // Clears AWidth × AHeight pixels at the top left to white and writes AText
  // there in black from (AX, 0).
  void WriteText(int AX, const QString& AText, int AWidth, int AHeight);
  // Whether pixel (AX, AY) is pure black.
  bool IsBlack(int AX, int AY) const { return (fImage.pixel(AX, AY) & 0x00FFFFFF) == 0; }
  // Row AY of the bitmap (Side() pixels), for reading many pixels.
  const QRgb* ScanLine(int AY) const {
    return reinterpret_cast<const QRgb*>(fImage.constScanLine(AY));
  }
  static bool IsBlack(QRgb APixel) { return (APixel & 0x00FFFFFF) == 0; }
  const QImage& Image() const { return fImage; }

  // The font that stands for a Windows face of APixelSize pixels.
  static QFont MapFont(const QString& AName, int APixelSize, TFontStyles AStyle);

 private:
  QImage fImage;
  QFont fFont;
};
