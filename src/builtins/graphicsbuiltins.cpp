// The built-ins of graphic screens: the pen, lines, pixels, rectangles,
// inversion, flipping and mirroring, rotation, fonts and text measures,
// pictures from bitmap files, and the switches that decide how the frame is
// produced and sent.

#include "builtins/builtinreading.h"
#include "builtins/graphicsmeasure.h"
#include "config/configbase.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/pixmoraclass.h"
#include "files/pathrules.h"
#include "render/customcharacters.h"
#include "render/displaybuffer.h"
#include "render/displayrefresh.h"
#include "render/drawobject.h"
#include "render/framestate.h"
#include "render/graphicsdrawing.h"
#include "render/screencomposition.h"
#include "script/builtincall.h"
#include "script/scriptengineelement.h"

namespace {

// The next argument, evaluated and read as an integer with failures ignored.
int32_t NextInteger(TPixmoraClass& AEngine, TBuiltinCall& ACall) {
  return ReadIntegerSoFar(AEngine, ACall.Next());
}

TScriptColor* FindColor(TPixmoraClass& AEngine, const QString& AName) {
  return AEngine.ScriptEngineTree().Find<TScriptColor>(AName);
}

bool FastAccess(TPixmoraClass& AEngine) {
  return AEngine.FrameState().FastPixelAccess;
}

// %Gfx.SetPen(x, y, colour): moves the pen; the colour when it names one.
QString EvaluateSetPen(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const int32_t x = NextInteger(AEngine, call);
  const int32_t y = NextInteger(AEngine, call);
  const QString color = call.Next();
  TGraphicsDrawing& graphics = AEngine.Graphics();
  graphics.VRAMSetPen(x, y, FindColor(AEngine, color) ? &color : nullptr, graphics.Pen.Width);
  return call.Finish();
}

// %Gfx.LineTo(x, y, width): a line from the pen; widths that are not a whole
// number or are negative draw one pixel wide.
QString EvaluateLineTo(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().GfxChanged = true;
  const int32_t x = NextInteger(AEngine, call);
  const int32_t y = NextInteger(AEngine, call);
  int32_t width = 1;
  if (!NumberFormat(AEngine).TryTextToInt(call.Next(), width) || width < 0) width = 1;
  AEngine.Graphics().VRAMLineTo(x, y, width, true);
  return call.Finish();
}

// %Gfx.SetPixel(x, y, colour)
QString EvaluateSetPixel(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().GfxChanged = true;
  const int32_t x = NextInteger(AEngine, call);
  const int32_t y = NextInteger(AEngine, call);
  if (const TScriptColor* color = FindColor(AEngine, call.Next())) {
    AEngine.DisplayBuffer().SetPixel(x, y, *color, FastAccess(AEngine));
    AEngine.Refresh().AddRefreshArea(x, y, x, y, true, 0);
  }
  return call.Finish();
}

// %Gfx.GetPixel(x, y): the pixel's 32-bit value on colour displays, else 1
// for a lit pixel and 0 for a dark one; 0 outside the display.
QString EvaluateGetPixel(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const int32_t x = NextInteger(AEngine, call);
  const int32_t y = NextInteger(AEngine, call);
  TControllerInterfaceBitmapPixel* pixel = nullptr;
  if (!AEngine.DisplayBuffer().GetPixel(x, y, FastAccess(AEngine), pixel))
    return call.Finish(QStringLiteral("0"));
  const uint32_t value = PixelValue(*pixel);
  if (AEngine.OutputDevice().Capabilities() & dcColorMode)
    return call.Finish(QString::number(value));
  return call.Finish(value != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

// %Gfx.Rect(x1, y1, x2, y2, frame colour [, fill colour])
QString EvaluateRect(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const int32_t x1 = NextInteger(AEngine, call);
  const int32_t y1 = NextInteger(AEngine, call);
  const int32_t x2 = NextInteger(AEngine, call);
  const int32_t y2 = NextInteger(AEngine, call);
  const TScriptColor* frame = FindColor(AEngine, call.Next());
  const TScriptColor* fill = call.AtEnd() ? nullptr : FindColor(AEngine, call.Next());
  const TDisplayBufferArea area = AEngine.DisplayBuffer().DrawRectangle(
      x1, y1, x2, y2, AEngine.Graphics().Pen.Width, frame, fill, FastAccess(AEngine));
  AEngine.Refresh().AddRefreshArea(area, 0);
  return call.Finish();
}

// %Gfx.Invert(x1, y1, x2, y2): inverted at every send until cleaned up.
QString EvaluateInvertArea(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  int32_t x1 = NextInteger(AEngine, call);
  int32_t y1 = NextInteger(AEngine, call);
  int32_t x2 = NextInteger(AEngine, call);
  int32_t y2 = NextInteger(AEngine, call);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  AEngine.Refresh().AddInvertArea(x1, y1, x2, y2);
  AEngine.Refresh().AddRefreshArea(x1, y1, x2, y2, false, 0);
  AEngine.FrameState().GfxChanged = true;
  return call.Finish();
}

// %Gfx.Transform(x1, y1, x2, y2, "Flip" | "Mirror")
QString EvaluateTransform(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const int32_t x1 = NextInteger(AEngine, call);
  const int32_t y1 = NextInteger(AEngine, call);
  const int32_t x2 = NextInteger(AEngine, call);
  const int32_t y2 = NextInteger(AEngine, call);
  AEngine.Graphics().Transform(x1, y1, x2, y2, call.Next());
  return call.Finish();
}

// %Gfx.Rotate(mode) or %Gfx.Rotate(mode, cx, cy): turns the drawing in
// quarter turns about the pen or the given centre; the marker returned makes
// the graphic rows after it turn the same way.
QString EvaluateRotate(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const TScriptNumberFormat& format = NumberFormat(AEngine);
  TDisplayBuffer& buffer = AEngine.DisplayBuffer();
  TGraphicsPen& pen = AEngine.Graphics().Pen;
  const QStringView first = call.NextRaw();
  if (call.AtEnd()) {
    // One argument is read as it stands, without evaluating it.
    int32_t mode = 0;
    if (!format.TryTextToInt(first.trimmed(), mode)) mode = 0;
    buffer.SetRotation(TDisplayBufferRotationMode(uint8_t(mode) & 3), &pen.X, &pen.Y);
    return call.Finish(QStringLiteral("#BDBR#") + QString::number(uint8_t(mode)) +
                       QStringLiteral("#BDER#"));
  }
  int32_t mode = 0, cx = 0, cy = 0;
  if (!format.TryTextToInt(call.Evaluate(first, true), mode)) mode = 0;
  if (!format.TryTextToInt(call.Next(), cx)) cx = 0;
  if (!format.TryTextToInt(call.Next(), cy)) cy = 0;
  const QString marker = QStringLiteral("#BDBR#") + QString::number(mode) + QLatin1Char(',') +
                         QString::number(cx) + QLatin1Char(',') + QString::number(cy) +
                         QStringLiteral("#BDER#");
  const auto rotation = TDisplayBufferRotationMode(uint8_t(mode) & 3);
  buffer.SetRotation(rotation, &cx, &cy);
  TDisplayBuffer::CalculateRotationStartingPoint(rotation, cx, cy, pen.X, pen.Y, pen.X, pen.Y);
  return call.Finish(marker);
}

// %Gfx.SetFont(name, size, colour [, style …]): in the header the screen's
// graphic font; everywhere the font texts are measured in. The marker returned
// switches the graphic rows after it to this font.
QString EvaluateSetFont(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString name = call.Next();
  const QString sizeText = call.Next();
  const int32_t size = ReadIntegerSoFar(AEngine, sizeText);
  const QString color = call.Next();
  QStringList styles;
  while (!call.AtEnd()) styles << call.Next();
  TFontStyles style;
  ConvertStyleListToType(styles.join(QLatin1Char(',')), style);
  TScreenComposition& composition = AEngine.Composition();
  if (AEngine.Interpreter().HeaderContext) {
    composition.GfxFont.Name = name;
    composition.GfxFont.Size = size;
    composition.GfxFont.ColorName = color;
    composition.GfxFont.Style = style;
  }
  composition.MeasuringFont.Name = name;
  composition.MeasuringFont.Size = size;
  composition.MeasuringFont.Style = style;
  QString marker = QStringLiteral("#BDBF#") + name + QLatin1Char(',') + QString::number(size) +
                   QLatin1Char(',') + color;
  if (styles.isEmpty()) marker += QLatin1Char(',');
  for (const QString& word : styles) marker += QLatin1Char(',') + word;
  return call.Finish(marker + QStringLiteral("#BDEF#"));
}

// %Gfx.TextWidth(text): pixels in the measuring font in graphic blocks,
// characters × cell width elsewhere.
QString EvaluateStrWidth(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.TakeRest();
  if (AEngine.Interpreter().GfxContext)
    return call.Finish(QString::number(MeasuringTextWidth(AEngine, text)));
  const int64_t cell = AEngine.OutputDevice().TextModeCharacterResolution().Width;
  return call.Finish(QString::number(int64_t(text.size()) * cell));
}

// %Gfx.TextHeight(text)
QString EvaluateStrHeight(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString text = call.TakeRest();
  if (AEngine.Interpreter().GfxContext) {
    SelectMeasuringFont(AEngine);
    return call.Finish(QString::number(AEngine.Composition().DrawObject().TextHeight(text)));
  }
  return call.Finish(QString::number(AEngine.OutputDevice().TextModeCharacterResolution().Height));
}

// The seven ways a picture meets the pixels under it, by their script names.
TBitmapMode BitmapModeOf(const QString& AName) {
  static const QStringList Names{"NONE",       "OR",       "AND",        "XOR",
                                 "MASK_CLEAR", "MASK_SET", "MASK_INVERT"};
  const qsizetype index = Names.indexOf(AName);
  return index < 0 ? bmNone : TBitmapMode(index);
}

// %Gfx.LoadBitmap(path, x, y, picture x, picture y, picture width,
// picture height, inverted, mode)
QString EvaluateLoadBitmap(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().GfxChanged = true;
  const QString path = call.Next();
  const int32_t x = NextInteger(AEngine, call);
  const int32_t y = NextInteger(AEngine, call);
  const int32_t pictureX = NextInteger(AEngine, call);
  const int32_t pictureY = NextInteger(AEngine, call);
  const int32_t pictureWidth = NextInteger(AEngine, call);
  const int32_t pictureHeight = NextInteger(AEngine, call);
  const bool inverted = call.Next() == QLatin1String("1");
  const TBitmapMode mode = BitmapModeOf(call.Next());
  // Found like character files: relative to the collection's folder.
  const QString file =
      TCustomCharacters::LocateFile(ExpandEnvironmentStrings(path), AEngine.CollectionFolder());
  const bool colors = AEngine.OutputDevice().Capabilities() & dcColorMode;
  AEngine.Graphics().LoadBitmap(file, x, y, pictureX, pictureY, pictureWidth, pictureHeight, mode,
                                inverted, colors);
  return call.Finish();
}

// %Gfx.Mode(flag): the pixel frame is sent this frame with "1".
QString EvaluateGfxMode(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().GfxOutputEnabled = call.TakeRest() == QLatin1String("1");
  return call.Finish();
}

// %Gfx.FastWrite(flag): raw buffer coordinates with "1".
QString EvaluateFastWrite(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.FrameState().FastPixelAccess = call.TakeRest() == QLatin1String("1");
  return call.Finish();
}

// %Gfx.RenderMode("Simple" | "Full" | "Detailed")
QString EvaluateRenderMode(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString mode = call.TakeRest();
  TFrameState& frame = AEngine.FrameState();
  frame.SimpleRender = mode == QLatin1String("Simple");
  frame.FullRender = mode == QLatin1String("Full");
  return call.Finish();
}

// %Gfx.InvertMode(flag): the controller inverts its whole output with "1".
QString EvaluateInvertMode(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const bool inverted = call.TakeRest() == QLatin1String("1");
  AEngine.DeviceControl().SetScriptInverted(inverted);
  AEngine.OutputDevice().SetInvertedOutput(inverted);
  AEngine.OutputDevice().FlushPropertyCache();
  TDisplayRefresh& refresh = AEngine.Refresh();
  refresh.RefreshAreas().SetCount(0);
  const TDisplayBuffer& buffer = AEngine.DisplayBuffer();
  refresh.AddRefreshArea(
      TDisplayBufferArea{0, 0, int32_t(buffer.Width()) - 1, int32_t(buffer.Height()) - 1}, 0);
  return call.Finish();
}

// %Gfx.OverlayOutput(): what the graphic block draws after this call is
// removed again after sending, like the graphic rows.
QString EvaluateSetOverlayOutput(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  AEngine.DisplayBuffer().TakeSnapShot();
  AEngine.FrameState().OverlayOutput = true;
  return call.Finish();
}

}  // namespace

void RegisterGraphicsBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateSetPen", &EvaluateSetPen},
      {"EvaluateLineTo", &EvaluateLineTo},
      {"EvaluateSetPixel", &EvaluateSetPixel},
      {"EvaluateGetPixel", &EvaluateGetPixel},
      {"EvaluateRect", &EvaluateRect},
      {"EvaluateInvertArea", &EvaluateInvertArea},
      {"EvaluateTransform", &EvaluateTransform},
      {"EvaluateRotate", &EvaluateRotate},
      {"EvaluateSetFont", &EvaluateSetFont},
      {"EvaluateStrWidth", &EvaluateStrWidth},
      {"EvaluateStrHeight", &EvaluateStrHeight},
      {"EvaluateLoadBitmap", &EvaluateLoadBitmap},
      {"EvaluateGfxMode", &EvaluateGfxMode},
      {"EvaluateFastWrite", &EvaluateFastWrite},
      {"EvaluateRenderMode", &EvaluateRenderMode},
      {"EvaluateInvertMode", &EvaluateInvertMode},
      {"EvaluateSetOverlayOutput", &EvaluateSetOverlayOutput},
  });
}
