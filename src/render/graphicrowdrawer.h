#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "render/displaybuffer.h"
#include "render/roweffectshook.h"

class TRenderEnvironment;
class TScriptColor;

// Draws the rows of the graphic block into the display buffer: each row is cut
// into pieces at the markers the built-ins leave ("#BDBO#dx,dy#BDEO#" moves the
// pen, "#BDBF#name,size,colour,styles#BDEF#" changes the font, "#BDBR#mode
// [,cx,cy]#BDER#" turns the drawing), every piece is rasterised on the draw
// object and its black pixels are set in the buffer in the font's colour.
class TGraphicRowDrawer {
 public:
  // The pen never leaves -MaxPenCoordinate .. MaxPenCoordinate (pixels):
  // moves past it stop there. Far outside every display, far from overflowing
  // when a piece's pixels are added to it.
  static constexpr int32_t MaxPenCoordinate = 1 << 20;
  static int32_t ClampPen(int64_t AValue) {
    return int32_t(std::clamp<int64_t>(AValue, -MaxPenCoordinate, MaxPenCoordinate));
  }

  explicit TGraphicRowDrawer(TRenderEnvironment& AEnvironment);

  // Draws AGList with the drawing rotation ARotation in force at its start.
  void Draw(const QStringList& AGList, TDisplayBufferRotationMode ARotation);

 private:
  struct TRow {
    int Index = 0;
    TGraphicRowEffects Effects;
    int32_t Offset = 0;      // scroll offset in pixels
    int32_t ClipWidth = 0;   // the row's window
    int32_t X = 0;           // pen
    int32_t LineHeight = 0;  // tallest piece
    int32_t TotalWidth = 0;  // all pieces
  };
  void DrawRow(QString AText, TRow& ARow);
  // Reads the marker at the start of AText and removes it; false when AText
  // does not start with a complete marker.
  bool ReadMarker(QString& AText, TRow& ARow);
  void DrawPiece(const QString& APiece, TRow& ARow);
  void SelectFont();
  int32_t ReadInteger(QStringView AText) const;

  TRenderEnvironment& fEnvironment;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  int32_t fY = 0;
};
