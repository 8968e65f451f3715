#pragma once

#include <QString>
#include <cstdint>

#include "config/customconfigurationitem.h"

// Font styles of graphic text: the same set the settings store.
constexpr auto fsBold = TCustomConfigurationItem::fsBold;
constexpr auto fsItalic = TCustomConfigurationItem::fsItalic;
constexpr auto fsUnderline = TCustomConfigurationItem::fsUnderline;
constexpr auto fsStrikeOut = TCustomConfigurationItem::fsStrikeOut;

// The font graphic text is drawn with: face, size in points, style and the name
// of the colour element its pixels take.
struct TGraphicFont {
  static constexpr int DefaultSize = 9;

  QString Name = QStringLiteral("FixedSys");
  int32_t Size = DefaultSize;
  TFontStyles Style;
  QString ColorName = QStringLiteral("1");  // the predefined foreground colour

  bool operator==(const TGraphicFont&) const = default;
};

// Reads a comma-separated list of "Bold", "Italic", "Underline", "StrikeOut"
// (exact words; others are ignored) into a style set.
void ConvertStyleListToType(const QString& ASList, TFontStyles& AStype);
