// The built-ins that record row effects while a block runs: scrolling of a
// row or of the row list, offsets, alignment and overlays. They all return
// empty text; the effects are applied after the block (text rows) or while the
// graphic rows are drawn.

#include <algorithm>

#include "builtins/builtinreading.h"
#include "engine/pixmoraclass.h"
#include "render/roweffectset.h"
#include "render/texteffects.h"
#include "render/texteffectshook.h"
#include "render/textlayout.h"
#include "script/builtincall.h"

namespace {

// %Format.Scroll(direction, style, speed, width [, resetonchange [, delay [, cycles]]])
// "Vertical" scrolls the row list in text blocks (the width is the number of
// rows shown); any other direction scrolls the current row in its window.
QString EvaluateScrolling(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  const QString direction = call.Next();
  const QString style = call.Next();
  const QString speedText = call.Next();
  const int32_t width = ReadIntegerSoFar(AEngine, call.Next());
  bool resetOnChange = false;
  int32_t delay = 0;
  int32_t cycles = -1;
  if (!call.AtEnd()) {
    int32_t value = 0;
    resetOnChange = NumberFormat(AEngine).TryTextToInt(call.Next(), value) && value == 1;
  }
  if (!call.AtEnd()) delay = ReadIntegerSoFar(AEngine, call.Next());
  if (!call.AtEnd()) cycles = ReadIntegerSoFar(AEngine, call.Next());
  double speed = 1.0;
  if (!NumberFormat(AEngine).TryTextToFloat(speedText, speed)) speed = 1.0;

  TTextEffects& effects = AEngine.TextEffects();
  const TScriptInterpreter& interpreter = AEngine.Interpreter();
  TScrollSlot* slot = nullptr;
  if (direction != u"Vertical") {
    slot = &effects.CurrentSet().Scroll(effects.Context().CurrentRow - 1);
    slot->ResetOnChange = resetOnChange;
    if (interpreter.GfxContext) effects.GfxScrollingUsed = true;
  } else if (interpreter.TextContext) {
    slot = &effects.ListScroll();
  }
  if (slot) {
    slot->Enabled = true;
    slot->Style = style;
    slot->Speed = speed;
    slot->Width = width;
    slot->Delay = delay;
    slot->MaxCycles = cycles;
  }
  return call.Finish();
}

// %Format.Offset(direction, value [, row]): "Horizontal" moves the row by
// value columns (pixels), "Vertical" moves it and the rows below it down.
QString EvaluateOffset(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  bool separator = false;
  const QStringView directionPiece = call.NextRaw(&separator);
  const QString direction = call.Evaluate(directionPiece, separator);
  const int32_t value =
      std::clamp(ReadIntegerSoFar(AEngine, call.Next()), -MaxRowOffset, MaxRowOffset);
  TTextEffects& effects = AEngine.TextEffects();
  int32_t row = effects.Context().CurrentRow;
  if (!call.AtEnd()) row = ReadIntegerSoFar(AEngine, call.Next());
  if (row < 1 || row > RowEffectRowCount) row = 1;

  if (AEngine.Interpreter().HeaderContext) {
    effects.TextOffsetUsed = true;
    effects.GfxOffsetUsed = true;
  } else if (effects.Context().GraphicSet) {
    effects.GfxOffsetUsed = true;
  } else {
    effects.TextOffsetUsed = true;
  }
  if (direction == u"Horizontal") {
    effects.CurrentSet().XOffset(row - 1) = value;
  } else if (direction == u"Vertical") {
    effects.CurrentSet().YOffset(row - 1) = value;
  } else {
    call.Error(AEngine.Interpreter().se_messages.pnotallowed + QStringLiteral(" (") +
                   directionPiece.trimmed().toString() + QStringLiteral(" -> ") + direction +
                   QStringLiteral(")"),
               1);
  }
  return call.Finish();
}

// Aligns the current row and every row begun after it in the block.
QString SetAlignment(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse,
                     TRowAlignment AAlignment) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  TTextEffects& effects = AEngine.TextEffects();
  TRowEffectContext& context = effects.Context();
  effects.CurrentSet().Alignment(context.CurrentRow - 1) = AAlignment;
  context.CurrentAlignment = AAlignment;
  StoreCurrentAlignment(AEngine, AAlignment);
  if (context.GraphicSet) {
    effects.GfxAlignmentUsed = true;
  } else {
    effects.TextAlignmentUsed = true;
  }
  return call.Finish();
}

// %Format.AlignLeft
QString EvaluateAlignLeft(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return SetAlignment(AEngine, tmp, spaces, cse, raLeft);
}

// %Format.AlignRight
QString EvaluateAlignRight(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return SetAlignment(AEngine, tmp, spaces, cse, raRight);
}

// %Format.AlignCenter
QString EvaluateAlignCenter(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  return SetAlignment(AEngine, tmp, spaces, cse, raCentre);
}

// %Format.Overlay(column, row, text): writes text at the 0-based cell after
// the layout of the text rows; an empty column or row counts as 0.
QString EvaluateOverlay(TPixmoraClass& AEngine, QStringView& tmp, bool spaces, bool cse) {
  TBuiltinCall call(AEngine.Interpreter(), tmp, spaces, cse, BuiltinArgumentSplit);
  QString column = call.Next();
  QString row = call.Next();
  const QString text = call.TakeRest();
  if (column.isEmpty()) column = QStringLiteral("0");
  if (row.isEmpty()) row = QStringLiteral("0");
  AEngine.TextEffects().OverlayEntries().append(MakeOverlayEntry(column, row, text));
  return call.Finish();
}

}  // namespace

void RegisterTextEffectBuiltins(TScriptHandlerTable& ATable) {
  ATable.Register({
      {"EvaluateScrolling", &EvaluateScrolling},
      {"EvaluateOffset", &EvaluateOffset},
      {"EvaluateAlignLeft", &EvaluateAlignLeft},
      {"EvaluateAlignRight", &EvaluateAlignRight},
      {"EvaluateAlignCenter", &EvaluateAlignCenter},
      {"EvaluateOverlay", &EvaluateOverlay},
  });
}
