#pragma once

#include <QStringView>
#include <cstdint>

#include "engine/pixmoraclass.h"
#include "script/builtincall.h"
#include "script/numberformat.h"

// The ways built-ins read their arguments, shared by the function families.

// Commas inside nested calls never split; the last argument is the rest.
inline constexpr TBuiltinCall::TSplitMode BuiltinArgumentSplit =
    TBuiltinCall::smSearchCharAtDepthZero;

inline const TScriptNumberFormat& NumberFormat(TPixmoraClass& AEngine) {
  return AEngine.Parser().FloatConversionFormatSetting();
}

// Integer reading that ignores a failure and takes the value read so far.
inline int32_t ReadIntegerSoFar(TPixmoraClass& AEngine, QStringView AText) {
  int32_t value = 0;
  NumberFormat(AEngine).TryTextToInt(AText, value);
  return value;
}
