/*
 * Splits a stored style list at commas into a style set that starts empty; matching is
 * case-sensitive, so "bold" or " Bold" adds nothing.
 */
#include "render/graphicfont.h"

#include <QStringList>

void ConvertStyleListToType(const QString& ASList, TFontStyles& AStype) {
  AStype = {};
  const QStringList words = ASList.split(QLatin1Char(','));
  for (const QString& word : words) {
    if (word == QLatin1String("Bold"))
      AStype |= fsBold;
    else if (word == QLatin1String("Italic"))
      AStype |= fsItalic;
    else if (word == QLatin1String("Underline"))
      AStype |= fsUnderline;
    else if (word == QLatin1String("StrikeOut"))
      AStype |= fsStrikeOut;
  }
}
