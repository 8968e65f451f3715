#pragma once

#include <QString>

#include "engine/pixmoraclass.h"
#include "render/drawobject.h"
#include "render/screencomposition.h"

// Text measures in the measuring font, shared by the text-width built-in and
// word wrap.

inline void SelectMeasuringFont(TPixmoraClass& AEngine) {
  TScreenComposition& composition = AEngine.Composition();
  const TGraphicFont& font = composition.MeasuringFont;
  composition.SetDrawObjectFont(font.Name, font.Size, font.Style);
}

// Pixels, plus the width of "X" in an italic font (its slant overhangs).
inline int MeasuringTextWidth(TPixmoraClass& AEngine, const QString& AText) {
  SelectMeasuringFont(AEngine);
  const TDrawObject& drawObject = AEngine.Composition().DrawObject();
  int width = drawObject.TextWidth(AText);
  if (AEngine.Composition().MeasuringFont.Style.testFlag(fsItalic))
    width += drawObject.TextWidth(QStringLiteral("X"));
  return width;
}
