/*
 * Simulates a display controller in memory: the geometry text is parsed and range-checked first,
 * then a TVirtualController sizes its cell and pixel buffers from it and hands out the five
 * controller exports. The exports are static functions without a context argument, so each one
 * acts on the instance held in fActive. The constructor, and every call of Exports, makes that
 * instance the active one. Text, bitmaps and custom characters land in the display buffers and
 * also in a frame log that only ResetFrameLog clears.
 */
#include "device/virtualcontroller.h"

#include <QRegularExpression>
#include <algorithm>

// Set by the constructor and by Exports, so the most recently built or exported instance receives
// every export call; null means the calls do nothing.
TVirtualController* TVirtualController::fActive = nullptr;

namespace {

// Accepts only "WxH" with one to four digits on each side, so "0x0" and "9999x9999" pass here and
// the range check in Parse decides; on a failed match neither output is touched.
bool ReadSize(const QString& AText, uint32_t& AWidth, uint32_t& AHeight) {
  static const QRegularExpression size(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
  const QRegularExpressionMatch match = size.match(AText);
  if (!match.hasMatch()) return false;
  AWidth = match.captured(1).toUInt();
  AHeight = match.captured(2).toUInt();
  return true;
}

}  // namespace

// Works on a copy and writes AGeometry only at the end, so a failed parse leaves the caller's
// geometry unchanged.
bool TVirtualDisplayGeometry::Parse(const QString& ASpecification,
                                    TVirtualDisplayGeometry& AGeometry, QString& AError) {
  TVirtualDisplayGeometry geometry;
  // Text mode exists only if a "text:" part is given; the cell, graphic, custom-character and
  // color defaults stay unless named.
  geometry.Columns = 0;
  geometry.Rows = 0;
  // Empty parts such as the middle of "text:20x4,,chars:8" are skipped.
  for (const QString& part : ASpecification.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString key = part.section(QLatin1Char(':'), 0, 0).trimmed();
    // Everything after the first colon, so "text:20x4:1" gives "20x4:1", which ReadSize rejects.
    const QString value = part.section(QLatin1Char(':'), 1).trimmed();
    bool ok = true;
    if (key == QLatin1String("text")) {
      ok = ReadSize(value, geometry.Columns, geometry.Rows);
    } else if (key == QLatin1String("cell")) {
      ok = ReadSize(value, geometry.CellWidth, geometry.CellHeight);
    } else if (key == QLatin1String("gfx")) {
      ok = ReadSize(value, geometry.GraphicWidth, geometry.GraphicHeight);
    } else if (key == QLatin1String("chars")) {
      geometry.CustomCharCount = value.toUInt(&ok);
    } else if (key == QLatin1String("color") && value.isEmpty()) {
      geometry.Color = true;
    } else {
      ok = false;
    }
    if (!ok) {
      AError = QStringLiteral("cannot read \"%1\" of the display \"%2\"").arg(part, ASpecification);
      return false;
    }
  }
  // No larger than a controller library may report.
  const struct {
    const char* What;
    uint32_t Value;
    uint32_t Maximum;
  } limits[] = {
      {"text columns", geometry.Columns, TOutputDevice::MaxTextColumns},
      {"text rows", geometry.Rows, TOutputDevice::MaxTextRows},
      {"cell width", geometry.CellWidth, TOutputDevice::MaxCellSize},
      {"cell height", geometry.CellHeight, TOutputDevice::MaxCellSize},
      {"graphic width", geometry.GraphicWidth, TOutputDevice::MaxGraphicWidth},
      {"graphic height", geometry.GraphicHeight, TOutputDevice::MaxGraphicHeight},
      {"custom characters", geometry.CustomCharCount, TOutputDevice::MaxCustomCharCount},
  };
  // The first value over its limit is reported; the later ones are not checked.
  for (const auto& limit : limits) {
    if (limit.Value > limit.Maximum) {
      AError = QStringLiteral("the display \"%1\" has %2 %3; at most %4 are possible")
                   .arg(ASpecification, QString::number(limit.Value), QLatin1String(limit.What),
                        QString::number(limit.Maximum));
      return false;
    }
  }
  AGeometry = geometry;
  return true;
}

TVirtualController::TVirtualController(const TVirtualDisplayGeometry& AGeometry)
    : fGeometry(AGeometry), fName(QStringLiteral("Virtual display")) {
  // Every text cell starts as a space, not underlined.
  TControllerInterfaceTextCharacter blank{sizeof(TControllerInterfaceTextCharacter), u' ', 0, 0};
  // With no text mode, Columns is zero and the cell buffer is empty.
  fCells.assign(size_t(fGeometry.Columns) * fGeometry.Rows, blank);
  fPixels.assign(size_t(fGeometry.GraphicWidth) * fGeometry.GraphicHeight,
                 TControllerInterfaceBitmapPixel{0, 0, 0, 0});
  fActive = this;
}

// Clears fActive only if no newer instance has taken it over.
TVirtualController::~TVirtualController() {
  if (fActive == this) fActive = nullptr;
}

TControllerExports TVirtualController::Exports() {
  fActive = this;
  TControllerExports exports;
  exports.GetProperty = &GetProperty;
  exports.SetProperty = &SetProperty;
  exports.SendText = &SendText;
  exports.SendBitmap = &SendBitmap;
  exports.SendCustomChar = &SendCustomChar;
  return exports;
}

// Each answer lives in a member field, so the returned pointer stays valid after the call, but
// fAnswer is shared by all three resolution kinds; a later resolution query overwrites the value
// behind the earlier pointer.
void TVirtualController::GetProperty(TControllerInterfaceGetProperty* AProperty) {
  TVirtualController* self = fActive;
  if (!self || !AProperty) return;
  const TVirtualDisplayGeometry& g = self->fGeometry;
  switch (AProperty->Kind) {
    case gpName:
      // Points into fName's own zero-terminated buffer.
      AProperty->Value =
          const_cast<char16_t*>(reinterpret_cast<const char16_t*>(self->fName.utf16()));
      break;
    case gpTextModeResolution:
      self->fAnswer = {g.Columns, g.Rows};
      AProperty->Value = &self->fAnswer;
      break;
    case gpTextModeCharacterResolution:
      self->fAnswer = {g.CellWidth, g.CellHeight};
      AProperty->Value = &self->fAnswer;
      break;
    case gpGraphicModeResolution:
      self->fAnswer = {g.GraphicWidth, g.GraphicHeight};
      AProperty->Value = &self->fAnswer;
      break;
    case gpFontPitch:
      // One blank column between characters.
      self->fByteAnswer = uint8_t(g.CellWidth + 1);
      AProperty->Value = &self->fByteAnswer;
      break;
    case gpColorModeSupported:
      self->fByteAnswer = g.Color ? 1 : 0;
      AProperty->Value = &self->fByteAnswer;
      break;
    case gpReadyToReceive:
      self->fByteAnswer = 1;
      AProperty->Value = &self->fByteAnswer;
      break;
    case gpCustomCharCount:
      // With no text mode the display reports no custom characters, whatever "chars:" said.
      self->fLongAnswer = g.Columns > 0 ? g.CustomCharCount : 0;
      AProperty->Value = &self->fLongAnswer;
      break;
    case gpCustomCharPosition: {
      // Slot n is shown by character code n.
      auto* position = static_cast<TControllerInterfaceCustomCharPosition*>(AProperty->Value);
      if (position) position->Character = position->Position;
      break;
    }
    case gpConfigurationDialogSupported:
    case gpOutportCount:
    case gpSymbolCount:
    case gpBacklightSliderIntervalCount:
    case gpContrastSliderIntervalCount:
      self->fLongAnswer = 0;
      AProperty->Value = &self->fLongAnswer;
      break;
    default:
      // Kinds not handled above get a null Value.
      AProperty->Value = nullptr;
      break;
  }
}

// Every property change is accepted and ignored.
void TVirtualController::SetProperty(const TControllerInterfaceSetPropertyList* /*AList*/) {}

void TVirtualController::SendText(const TControllerInterfaceText* AText) {
  TVirtualController* self = fActive;
  if (!self || !AText || !AText->Scan) return;
  self->fTextSent = true;
  const TVirtualDisplayGeometry& g = self->fGeometry;
  // The source block is Width wide, row-major; cells past the display's right or bottom edge are
  // dropped. For example, Column 18 with Width 4 on 20 columns copies only the first two cells of
  // each row.
  for (uint32_t r = 0; r < AText->Height && AText->Row + r < g.Rows; ++r)
    for (uint32_t c = 0; c < AText->Width && AText->Column + c < g.Columns; ++c)
      self->fCells[size_t(AText->Row + r) * g.Columns + AText->Column + c] =
          AText->Scan[size_t(r) * AText->Width + c];
}

void TVirtualController::SendBitmap(const TControllerInterfaceBitmap* ABitmap) {
  TVirtualController* self = fActive;
  if (!self || !ABitmap || !ABitmap->Scan) return;
  // Logged before clipping, so even a bitmap that draws nothing is recorded.
  self->fBitmapsSent.append(*ABitmap);
  const uint32_t width = std::min(ABitmap->Width, self->fGeometry.GraphicWidth);
  const uint32_t height = std::min(ABitmap->Height, self->fGeometry.GraphicHeight);
  // The rectangle must start inside the clipped width; otherwise nothing is drawn.
  if (ABitmap->X1 >= width || ABitmap->X1 > ABitmap->X2) return;
  // The rectangle row by row, each row one run of pixels.
  const size_t run = size_t(std::min(ABitmap->X2, width - 1)) - ABitmap->X1 + 1;
  for (uint32_t y = ABitmap->Y1; y <= ABitmap->Y2 && y < height; ++y) {
    // The source is read as a whole frame with the bitmap's Width as its row stride, while the
    // target uses the display's GraphicWidth.
    const TControllerInterfaceBitmapPixel* from =
        ABitmap->Scan + size_t(y) * ABitmap->Width + ABitmap->X1;
    std::copy(
        from, from + run,
        self->fPixels.begin() + ptrdiff_t(size_t(y) * self->fGeometry.GraphicWidth + ABitmap->X1));
  }
}

void TVirtualController::SendCustomChar(const TControllerInterfaceCustomChar* AChar) {
  TVirtualController* self = fActive;
  if (!self || !AChar || !AChar->Pixel) return;
  QString bits;
  // A 5×8 character gives 40 digits; any nonzero pixel counts as '1'.
  for (uint32_t i = 0; i < AChar->Width * AChar->Height; ++i)
    bits += AChar->Pixel[i] ? QLatin1Char('1') : QLatin1Char('0');
  // A second upload to the same position replaces the first in both maps.
  self->fCustomChars[AChar->Position] = bits;
  self->fCustomCharsSent[AChar->Position] = bits;
}

// With zero rows the list is empty; with zero columns each row is an empty string.
QStringList TVirtualController::Rows() const {
  QStringList rows;
  for (uint32_t r = 0; r < fGeometry.Rows; ++r) {
    QString row;
    for (uint32_t c = 0; c < fGeometry.Columns; ++c)
      row += QChar(fCells[size_t(r) * fGeometry.Columns + c].Character);
    rows << row;
  }
  return rows;
}

bool TVirtualController::Underlined(uint32_t AColumn, uint32_t ARow) const {
  // Cells outside the text area count as not underlined.
  if (AColumn >= fGeometry.Columns || ARow >= fGeometry.Rows) return false;
  return fCells[size_t(ARow) * fGeometry.Columns + AColumn].Underlined != 0;
}

// Only the log is cleared; the shown text, pixels and CustomChars stay.
void TVirtualController::ResetFrameLog() {
  fTextSent = false;
  fBitmapsSent.clear();
  fCustomCharsSent.clear();
}
