/*
 * Turns the records the recorder receives into JSON texts. JsonQuote, JsonString16, JsonBool and
 * the property and command decoders return whole JSON values. JsonText, JsonBitmap and
 * JsonCustomChar return only comma-separated members without braces, which the caller wraps in its
 * own object. A buffer behind a void pointer is read by its kind code, and an unknown kind gives
 * the string "?" so the line stays valid JSON. Character and pixel grids are read row by row at
 * row * Width + column, with the index computed in size_t.
 */
#include "recorderjson.h"

#include <cstdio>

#include "displaysettings.h"
#include "textconversion.h"

namespace pixmora::controller {

namespace {

// A changed rectangle larger than this is logged by its checksum alone, so
// one line stays readable.
constexpr uint64_t MaximumLoggedPixels = 4096;

// Every unsigned field is widened to uint64_t, so one helper prints all widths without a sign or
// truncation.
std::string Number(uint64_t AValue) {
  return std::to_string(AValue);
}

// AValue must point to a TControllerInterfaceResolution; all three resolution kinds share that
// layout.
std::string Resolution(const void* AValue) {
  const auto* resolution = static_cast<const TControllerInterfaceResolution*>(AValue);
  return "{\"width\":" + Number(resolution->Width) + ",\"height\":" + Number(resolution->Height) +
         "}";
}

// FNV-1a over the bytes of the whole frame.
std::string FrameChecksum(const TControllerInterfaceBitmap& ABitmap) {
  uint32_t hash = 2166136261u;
  const auto* bytes = reinterpret_cast<const uint8_t*>(ABitmap.Scan);
  // The product is formed in size_t, so Width * Height cannot wrap in 32 bits. A 128 x 64 frame
  // hashes 8192 times the pixel size in bytes.
  size_t count = size_t(ABitmap.Width) * ABitmap.Height * sizeof(TControllerInterfaceBitmapPixel);
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  // Eight hex digits plus the terminating NUL.
  char text[9];
  std::snprintf(text, sizeof(text), "%08x", hash);
  return text;
}

}  // namespace

std::string JsonQuote(const std::string& AText) {
  std::string result = "\"";
  // Iterating as unsigned char keeps bytes of 0x80 and above, as in UTF-8 sequences, out of the
  // control branch, so they are copied unchanged.
  for (unsigned char c : AText) {
    switch (c) {
      case '"':
        result += "\\\"";
        break;
      case '\\':
        result += "\\\\";
        break;
      case '\n':
        result += "\\n";
        break;
      case '\r':
        result += "\\r";
        break;
      case '\t':
        result += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escape[7];
          std::snprintf(escape, sizeof(escape), "\\u%04x", c);
          result += escape;
        } else {
          result += static_cast<char>(c);
        }
    }
  }
  return result + "\"";
}

std::string JsonString16(const char16_t* AText) {
  // A null pointer gives the bare literal null, not a quoted string.
  return AText ? JsonQuote(ToUtf8(AText)) : "null";
}

std::string JsonBool(bool AValue) {
  return AValue ? "true" : "false";
}

std::string JsonSetPropertyValue(const TControllerInterfaceSetProperty& AProperty) {
  const void* value = AProperty.Value;
  // The callback is never dereferenced; only its presence is logged. This check comes before the
  // null test because no byte decoding applies to this kind.
  if (AProperty.Kind == spAddLogEntryCallback) return value ? "\"callback\"" : "null";
  if (!value) return "null";
  switch (AProperty.Kind) {
    case spLibraryPath:
    case spConfigurationPath:
      return JsonString16(static_cast<const char16_t*>(value));
    case spBacklightState:
    case spContrastState:
    case spInvertedOutput:
    case spOutputEnabled:
      // A one-byte flag; any non-zero value counts as true.
      return JsonBool(*static_cast<const uint8_t*>(value) != 0);
    case spBacklightSliderValue:
    case spContrastSliderValue:
    case spMainWindowHandle:
      return Number(*static_cast<const uint32_t*>(value));
    case spOutportState: {
      const auto* state = static_cast<const TControllerInterfaceOutportState*>(value);
      return "{\"index\":" + Number(state->Index) + ",\"state\":" + JsonBool(state->State != 0) +
             "}";
    }
    case spApplicationVersion: {
      const auto* version = static_cast<const TControllerInterfaceApplicationVersion*>(value);
      return "{\"size\":" + Number(version->StructureSize) +
             ",\"major\":" + Number(version->Major) + ",\"minor\":" + Number(version->Minor) +
             ",\"release\":" + Number(version->Release) + ",\"build\":" + Number(version->Build) +
             "}";
    }
    default:
      return "\"?\"";
  }
}

std::string JsonGetPropertyValue(uint32_t AKind, const void* AValue) {
  // A null buffer gives null for every kind, before anything is dereferenced.
  if (!AValue) return "null";
  switch (AKind) {
    case gpName:
      return JsonString16(static_cast<const char16_t*>(AValue));
    case gpTextModeResolution:
    case gpTextModeCharacterResolution:
    case gpGraphicModeResolution:
      return Resolution(AValue);
    case gpFontPitch:
      return Number(*static_cast<const uint8_t*>(AValue));
    case gpColorModeSupported:
    case gpConfigurationDialogSupported:
    case gpReadyToReceive:
      return JsonBool(*static_cast<const uint8_t*>(AValue) != 0);
    case gpCustomCharPosition: {
      const auto* position = static_cast<const TControllerInterfaceCustomCharPosition*>(AValue);
      return "{\"position\":" + Number(position->Position) +
             ",\"character\":" + Number(position->Character) + "}";
    }
    case gpOutportCount:
    case gpSymbolCount:
    case gpBacklightSliderIntervalCount:
    case gpContrastSliderIntervalCount:
    case gpCustomCharCount:
      return Number(*static_cast<const uint32_t*>(AValue));
    default:
      return "\"?\"";
  }
}

std::string JsonText(const TControllerInterfaceText& AText) {
  std::string rows = "[";
  std::string underlined = "[";
  // A null Scan leaves rows empty, but width and height are still reported.
  for (uint32_t row = 0; AText.Scan && row < AText.Height; ++row) {
    std::string line;
    for (uint32_t column = 0; column < AText.Width; ++column) {
      const TControllerInterfaceTextCharacter& c = AText.Scan[size_t(row) * AText.Width + column];
      line += CodeUnitToUtf8(c.Character);
      if (c.Underlined) {
        // A size above 1 means an entry follows the opening "[", so a separator is needed.
        if (underlined.size() > 1) underlined += ",";
        underlined += "[" + Number(row) + "," + Number(column) + "]";
      }
    }
    if (row > 0) rows += ",";
    rows += JsonQuote(line);
  }
  // The structure size is read from the first cell only, and is null when there are no cells.
  std::string characterSize =
      AText.Scan && AText.Width && AText.Height ? Number(AText.Scan[0].StructureSize) : "null";
  // The closing brackets of rows and underlined are added here. For example, a 2 x 1 text "ab"
  // with nothing underlined gives "rows":["ab"],"underlined":[].
  return "\"width\":" + Number(AText.Width) + ",\"height\":" + Number(AText.Height) +
         ",\"column\":" + Number(AText.Column) + ",\"row\":" + Number(AText.Row) +
         ",\"characterSize\":" + characterSize + ",\"rows\":" + rows +
         "],\"underlined\":" + underlined + "]";
}

std::string JsonBitmap(const TControllerInterfaceBitmap& ABitmap) {
  std::string result = "\"width\":" + Number(ABitmap.Width) +
                       ",\"height\":" + Number(ABitmap.Height) + ",\"x1\":" + Number(ABitmap.X1) +
                       ",\"y1\":" + Number(ABitmap.Y1) + ",\"x2\":" + Number(ABitmap.X2) +
                       ",\"y2\":" + Number(ABitmap.Y2);
  // Without pixels there is neither a checksum nor a rectangle.
  if (!ABitmap.Scan) return result + ",\"frame\":null";
  result += ",\"frame\":\"" + FrameChecksum(ABitmap) + "\"";
  // The changed rectangle must be ordered and lie inside the bitmap; otherwise only the checksum
  // is logged, and no pixel is read outside the frame.
  bool inside = ABitmap.X1 <= ABitmap.X2 && ABitmap.Y1 <= ABitmap.Y2 &&
                ABitmap.X2 < ABitmap.Width && ABitmap.Y2 < ABitmap.Height;
  // The area is multiplied in 64 bits. A 64 x 64 rectangle (4096 pixels) is listed; 65 x 64 (4160)
  // is not.
  if (!inside ||
      uint64_t(ABitmap.X2 - ABitmap.X1 + 1) * (ABitmap.Y2 - ABitmap.Y1 + 1) > MaximumLoggedPixels)
    return result;
  // The changed rectangle, one text per row, each pixel as BBGGRRAA.
  result += ",\"rect\":[";
  for (uint32_t y = ABitmap.Y1; y <= ABitmap.Y2; ++y) {
    std::string row;
    for (uint32_t x = ABitmap.X1; x <= ABitmap.X2; ++x) {
      const TControllerInterfaceBitmapPixel& p = ABitmap.Scan[size_t(y) * ABitmap.Width + x];
      char hex[9];
      // Eight hex digits and the NUL fit hex[9].
      std::snprintf(hex, sizeof(hex), "%02x%02x%02x%02x", p.Blue, p.Green, p.Red, p.Alpha);
      row += hex;
    }
    if (y > ABitmap.Y1) result += ",";
    result += "\"" + row + "\"";
  }
  return result + "]";
}

std::string JsonCustomChar(const TControllerInterfaceCustomChar& AChar) {
  std::string result = "\"position\":" + Number(AChar.Position) +
                       ",\"width\":" + Number(AChar.Width) + ",\"height\":" + Number(AChar.Height) +
                       ",\"pixel\":";
  if (!AChar.Pixel) return result + "null";
  result += "[";
  for (uint32_t row = 0; row < AChar.Height; ++row) {
    std::string line;
    // Each row becomes a string of '1' and '0'. A 5-wide row lit at both ends gives "10001".
    for (uint32_t column = 0; column < AChar.Width; ++column)
      line += AChar.Pixel[size_t(row) * AChar.Width + column] ? '1' : '0';
    if (row > 0) result += ",";
    result += "\"" + line + "\"";
  }
  return result + "]";
}

std::string JsonCommandValue(const TControllerInterfaceCommand& ACommand) {
  if (!ACommand.Value) return "null";
  // Only the configuration-dialog command carries a value this code can decode.
  if (ACommand.Kind != ckShowConfigurationDialog) return "\"?\"";
  const auto* parameter =
      static_cast<const TControllerInterfaceConfigurationDialogParameter*>(ACommand.Value);
  return "{\"size\":" + Number(parameter->StructureSize) +
         ",\"parentWindow\":" + Number(parameter->ParentWindow) + "}";
}

std::string JsonScriptParameters(const TScriptFunctionImplementationParameter& AParameter) {
  std::string result = "[";
  // A null ParameterList gives an empty array whatever ParameterCount says.
  for (uint32_t i = 0; AParameter.ParameterList && i < AParameter.ParameterCount; ++i) {
    const TScriptFunctionParameter& p = AParameter.ParameterList[i];
    if (i > 0) result += ",";
    result += "{\"size\":" + Number(p.StructureSize) + ",\"name\":" + JsonString16(p.Name) +
              ",\"value\":" + JsonString16(p.Value) + "}";
  }
  return result + "]";
}

}  // namespace pixmora::controller
