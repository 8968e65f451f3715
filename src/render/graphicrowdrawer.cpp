/*
 * Draws the graphic block's text rows into the display buffer. Draw walks the rows, applying each
 * row's scrolling, offsets and alignment from the row-effects hook. DrawRow cuts a row into pieces
 * at "#BD" markers. ReadMarker consumes offset, font and rotation markers, which move the pen,
 * rewrite the composition's graphic font or set the buffer rotation. DrawPiece rasterises a piece
 * on the draw object's bitmap and copies its black pixels into the buffer in the font's colour.
 * The pen (fY across rows, the row's X within a row) is shared state and passes through ClampPen
 * after every move.
 */
#include "render/graphicrowdrawer.h"

#include <cmath>

#include "platform/tickcount.h"
#include "render/blockcontext.h"
#include "render/displaybuffer.h"
#include "render/drawobject.h"
#include "render/framestate.h"
#include "render/renderenvironment.h"
#include "render/roweffectshook.h"
#include "render/screencomposition.h"
#include "script/numberformat.h"
#include "script/scriptengineelement.h"
#include "script/scriptenginetree.h"
#include "script/scriptparser.h"

namespace {

const QString MarkerStart = QStringLiteral("#BD");

struct TMarkerKind {
  QString Begin;
  QString End;
};
// Each marker kind has a begin tag and an end tag; its content lies between them.
const TMarkerKind OffsetMarker{QStringLiteral("#BDBO#"), QStringLiteral("#BDEO#")};
const TMarkerKind FontMarker{QStringLiteral("#BDBF#"), QStringLiteral("#BDEF#")};
const TMarkerKind RotationMarker{QStringLiteral("#BDBR#"), QStringLiteral("#BDER#")};

}  // namespace

TGraphicRowDrawer::TGraphicRowDrawer(TRenderEnvironment& AEnvironment)
    : fEnvironment(AEnvironment) {}

// The integer reading with failures ignored: the digits read so far count.
int32_t TGraphicRowDrawer::ReadInteger(QStringView AText) const {
  int32_t value = 0;
  fEnvironment.Parser().FloatConversionFormatSetting().TryTextToInt(AText.trimmed(), value);
  return value;
}

void TGraphicRowDrawer::SelectFont() {
  const TGraphicFont& font = fEnvironment.Composition().GfxFont;
  fEnvironment.Composition().SetDrawObjectFont(font.Name, font.Size, font.Style);
}

// The tick is taken once, so every scrolling row steps by the same time this frame. The rotation
// is reset and fY starts at 0 before the first row.
void TGraphicRowDrawer::Draw(const QStringList& AGList, TDisplayBufferRotationMode ARotation) {
  TScreenComposition& composition = fEnvironment.Composition();
  TFrameState& frame = fEnvironment.FrameState();
  TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
  TRowEffectsHook& effects = fEnvironment.RowEffects();
  frame.GfxChanged = true;
  composition.GfxMode_SaveDefaultFont();
  uint32_t width = 0;
  uint32_t height = 0;
  // The size the rows are aligned in: the logical one unless fast access is on.
  buffer.GetResolution(width, height, frame.FastPixelAccess);
  fWidth = int32_t(width);
  fHeight = int32_t(height);
  SelectFont();
  buffer.SetRotation(ARotation, nullptr, nullptr);
  fY = 0;
  const uint32_t tick = pixmora::platform::GetTickCount();

  const QStringList& previous = composition.PreviousGfxRows;
  for (int i = 0; i < AGList.size() && i < TBlockContext::MaxRows; ++i) {
    TRow row;
    row.Index = i;
    row.Effects = effects.GraphicRow(i);
    const QString& text = AGList.at(i);
    if (row.Effects.ScrollEnabled) {
      // A row with no counterpart in the previous composition counts as changed.
      if ((i >= previous.size() || previous.at(i) != text) && row.Effects.ScrollResetOnChange) {
        effects.SetGraphicScrollPosition(i, 0);
        row.Effects.ScrollPosition = 0;
      }
      // A full refresh draws scrolling rows from offset 0. Otherwise the stored position is
      // rounded to whole pixels.
      row.Offset = frame.FullRefresh ? 0 : int32_t(std::nearbyint(row.Effects.ScrollPosition));
      // A scroll width of -1 means the full width.
      row.ClipWidth = row.Effects.ScrollWidth == -1 ? fWidth : row.Effects.ScrollWidth;
    } else {
      // Non-scrolling rows keep their position at 0, so scrolling starts from the beginning when
      // it is enabled again.
      effects.SetGraphicScrollPosition(i, 0);
      row.ClipWidth = fWidth;
    }
    row.X = ClampPen(row.Effects.XOffset);
    DrawRow(text, row);
    // A row that drew nothing still moves the pen down by the height of "X".
    if (row.LineHeight == 0)
      row.LineHeight = composition.DrawObject().TextHeight(QStringLiteral("X"));
    // Example: fY 0, YOffset 2 and line height 12 put the next row at 14.
    fY = ClampPen(int64_t(fY) + row.Effects.YOffset + row.LineHeight);
    if (row.Effects.ScrollEnabled)
      effects.GraphicScrollStep(i, row.TotalWidth, row.ClipWidth, tick);
  }
}

// Consumes the text from the front. "A#BDBO#3,5#BDEO#B" draws "A", moves the pen 3 to the right,
// sets fY to 5, then draws "B". The font is selected again before every piece because markers
// rewrite the composition's font.
void TGraphicRowDrawer::DrawRow(QString AText, TRow& ARow) {
  while (!AText.isEmpty()) {
    SelectFont();
    if (AText.startsWith(MarkerStart) && ReadMarker(AText, ARow)) continue;
    // A piece runs to the next marker; a "#BD" that starts no marker is drawn as text.
    qsizetype next = AText.indexOf(MarkerStart, 1);
    if (next < 0) next = AText.size();
    DrawPiece(AText.left(next), ARow);
    AText.remove(0, next);
  }
}

// Returns true when a known begin tag was consumed; the caller then draws nothing for it.
bool TGraphicRowDrawer::ReadMarker(QString& AText, TRow& ARow) {
  for (const TMarkerKind* kind : {&OffsetMarker, &FontMarker, &RotationMarker}) {
    if (!AText.startsWith(kind->Begin)) continue;
    const qsizetype end = AText.indexOf(kind->End, kind->Begin.size());
    if (end < 0) {
      // A marker without its end tag takes the rest of the row with it.
      AText.clear();
      return true;
    }
    const QString content = AText.mid(kind->Begin.size(), end - kind->Begin.size());
    AText.remove(0, end + kind->End.size());
    const QStringList parts = content.split(QLatin1Char(','));
    TScreenComposition& composition = fEnvironment.Composition();
    if (kind == &OffsetMarker) {
      // Without a comma the whole content is the vertical value.
      if (parts.size() < 2) {
        // Without a comma the value sets fY absolutely. With a comma, "4,20" moves X by 4 and sets
        // fY to 20.
        fY = ClampPen(ReadInteger(content));
      } else {
        ARow.X = ClampPen(int64_t(ARow.X) + ReadInteger(parts.at(0)));
        fY = ClampPen(ReadInteger(content.mid(parts.at(0).size() + 1)));
      }
    } else if (kind == &FontMarker) {
      // name, size, colour, then the style list (which has commas of its own)
      const qsizetype c1 = content.indexOf(QLatin1Char(','));
      const qsizetype c2 = c1 < 0 ? -1 : content.indexOf(QLatin1Char(','), c1 + 1);
      const qsizetype c3 = c2 < 0 ? -1 : content.indexOf(QLatin1Char(','), c2 + 1);
      auto field = [&content](qsizetype AFrom, qsizetype ATo) {
        if (AFrom < 0) return QString();
        return ATo < 0 ? content.mid(AFrom) : content.mid(AFrom, ATo - AFrom);
      };
      TGraphicFont& font = composition.GfxFont;
      // "Arial,12,2,Bold,Italic" gives face Arial, size 12, colour element "2" and Bold plus
      // Italic. With a name alone, the size is read from empty text and the colour name is empty.
      font.Name = c1 < 0 ? content : content.left(c1);
      font.Size = ReadInteger(field(c1 < 0 ? -1 : c1 + 1, c2));
      font.ColorName = field(c2 < 0 ? -1 : c2 + 1, c3);
      ConvertStyleListToType(c3 < 0 ? QString() : content.mid(c3 + 1), font.Style);
      SelectFont();
    } else {
      const TScriptNumberFormat& format = fEnvironment.Parser().FloatConversionFormatSetting();
      int32_t mode = 0;
      // An unreadable mode counts as 0. Only the low two bits are kept, so 5 selects mode 1.
      if (!format.TryTextToInt(parts.value(0).trimmed(), mode)) mode = 0;
      const auto rotation = TDisplayBufferRotationMode(uint8_t(mode) & 3);
      TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
      if (parts.size() >= 3) {
        int32_t cx = 0;
        int32_t cy = 0;
        // An unreadable centre coordinate falls back to the current pen position.
        if (!format.TryTextToInt(parts.at(1).trimmed(), cx)) cx = ARow.X;
        if (!format.TryTextToInt(parts.at(2).trimmed(), cy)) cy = fY;
        cx = ClampPen(cx);
        cy = ClampPen(cy);
        buffer.SetRotation(rotation, &cx, &cy);
      } else {
        // Without a centre, the row's X and fY are passed by address.
        buffer.SetRotation(rotation, &ARow.X, &fY);
      }
    }
    return true;
  }
  return false;
}

void TGraphicRowDrawer::DrawPiece(const QString& APiece, TRow& ARow) {
  TScreenComposition& composition = fEnvironment.Composition();
  TDrawObject& drawObject = composition.DrawObject();
  TScriptColor* color =
      fEnvironment.ScriptEngineTree().Find<TScriptColor>(composition.GfxFont.ColorName);
  // Italic pieces count one "X" wider. TotalWidth keeps the unclipped width for the scroll step.
  int32_t w = drawObject.TextWidth(APiece);
  if (composition.GfxFont.Style.testFlag(fsItalic)) w += drawObject.TextWidth(QStringLiteral("X"));
  const int32_t h = drawObject.TextHeight(APiece);
  ARow.TotalWidth = ClampPen(int64_t(ARow.TotalWidth) + w);
  if (w > ARow.ClipWidth) w = ARow.ClipWidth;
  // Alignment 1 is right and 2 is centre, applied to each piece. Example: with fWidth 128 and w
  // 40, right alignment adds 88 and centre adds 44.
  if (ARow.Effects.Alignment == 1)
    ARow.X = ClampPen(int64_t(ARow.X) + fWidth - w);
  else if (ARow.Effects.Alignment == 2)
    ARow.X = ClampPen(int64_t(ARow.X) + fWidth / 2 - w / 2);
  // A negative scroll speed starts the text one width to the left. Scrolling pieces are written
  // twice in a row.
  const int32_t start = ARow.Effects.ScrollSpeed < 0 ? -w : 0;
  const QString text = ARow.Effects.ScrollEnabled ? APiece + APiece : APiece;

  // Without a colour element of that name the piece is not drawn, but the pen still advances.
  if (color && w > 0 && h > 0) {
    const int32_t side = drawObject.Side();
    // Only the part that fits the draw object's square bitmap is scanned.
    const int32_t scanWidth = std::min(w, side);
    const int32_t scanHeight = std::min(h, side);
    // The scroll offset shifts the text left within the bitmap, so the same bitmap columns show
    // the scrolled text.
    drawObject.WriteText(int32_t(std::nearbyint(double(start) - ARow.Offset)), text, scanWidth,
                         scanHeight);
    TDisplayBuffer& buffer = fEnvironment.DisplayBuffer();
    const bool fast = fEnvironment.FrameState().FastPixelAccess;
    const int32_t top = ClampPen(int64_t(fY) + ARow.Effects.YOffset);
    try {
      for (int32_t py = 0; py < scanHeight; ++py) {
        const QRgb* line = drawObject.ScanLine(py);
        for (int32_t px = 0; px < scanWidth; ++px)
          if (TDrawObject::IsBlack(line[px])) buffer.SetPixel(ARow.X + px, top + py, *color, fast);
      }
    } catch (...) {
      // A failing pixel transfer loses the piece, not the row.
    }
  }
  // The pen advances by the clipped width, so the next piece follows the visible part.
  ARow.X = ClampPen(int64_t(ARow.X) + w);
  ARow.LineHeight = std::max(ARow.LineHeight, h);
}
