/*
 * Reads a display's settings.ini into TDisplaySettings and turns property and command kind numbers
 * into names. ReadFromFolder reads the file line by line, trims each line, skips blank and "#"
 * lines, splits at the first "=", and passes the value to a parser chosen by the key: ParseSize
 * for "WxH", ParseNumber for counts, ParseFlag for yes/no words, and ParseKinds for comma lists of
 * property kind names. Each name table is indexed by the kind number, so its entries must follow
 * the order of the enum values.
 */
#include "displaysettings.h"

#include <cstdlib>
#include <fstream>

namespace pixmora::controller {

namespace {

// The largest count or size a settings file may give; keeps buffers sane.
constexpr uint32_t MaximumSetting = 4096;

// Entry N is the name of property kind N, from 0 up to gpCustomCharCount; ParseKinds matches names
// against it and GetPropertyKindName reads it.
const char* const GetPropertyKindNames[] = {"gpName",
                                            "gpTextModeResolution",
                                            "gpTextModeCharacterResolution",
                                            "gpFontPitch",
                                            "gpGraphicModeResolution",
                                            "gpColorModeSupported",
                                            "gpConfigurationDialogSupported",
                                            "gpOutportCount",
                                            "gpSymbolCount",
                                            "gpBacklightSliderIntervalCount",
                                            "gpContrastSliderIntervalCount",
                                            "gpReadyToReceive",
                                            "gpCustomCharPosition",
                                            "gpCustomCharCount"};

// Entry N is the name of set-property kind N, from 0 up to spApplicationVersion.
const char* const SetPropertyKindNames[] = {
    "spLibraryPath",         "spConfigurationPath",   "spBacklightState", "spBacklightSliderValue",
    "spContrastState",       "spContrastSliderValue", "spOutportState",   "spInvertedOutput",
    "spAddLogEntryCallback", "spMainWindowHandle",    "spOutputEnabled",  "spApplicationVersion"};

// Entry N is the name of command kind N, from 0 up to ckHandleResuming.
const char* const CommandKindNames[] = {"ckReserved",
                                        "ckHandleBacklightOn",
                                        "ckHandleBacklightOff",
                                        "ckHandleContrastOn",
                                        "ckHandleContrastOff",
                                        "ckHandleOutportChanged",
                                        "ckShowConfigurationDialog",
                                        "ckHandleSuspending",
                                        "ckHandleResuming"};

// Cuts blanks, tabs, CR and LF from both ends, so "  20x4\r" gives "20x4"; text made only of these
// characters gives an empty string.
std::string Trim(const std::string& AText) {
  size_t first = AText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  size_t last = AText.find_last_not_of(" \t\r\n");
  return AText.substr(first, last - first + 1);
}

// The digit check runs before strtoul because strtoul would accept a sign or leading blanks; "-1"
// and " 5" fail here. Anything above MaximumSetting fails too, including long digit strings that
// strtoul saturates, and AValue is then left as it was.
bool ParseNumber(const std::string& AText, uint32_t& AValue) {
  if (AText.empty() || AText.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned long value = std::strtoul(AText.c_str(), nullptr, 10);
  if (value > MaximumSetting) return false;
  AValue = static_cast<uint32_t>(value);
  return true;
}

// Splits at the first lowercase 'x' and trims both halves, so "20 x 4" gives 20 and 4, while
// "20X4" fails. The width is stored before the height is parsed.
bool ParseSize(const std::string& AText, uint32_t& AWidth, uint32_t& AHeight) {
  size_t cross = AText.find('x');
  return cross != std::string::npos && ParseNumber(Trim(AText.substr(0, cross)), AWidth) &&
         ParseNumber(Trim(AText.substr(cross + 1)), AHeight);
}

// Only these exact, case-sensitive words are accepted; "Yes" fails and leaves AValue unchanged.
bool ParseFlag(const std::string& AText, bool& AValue) {
  if (AText == "yes" || AText == "true" || AText == "1") {
    AValue = true;
  } else if (AText == "no" || AText == "false" || AText == "0") {
    AValue = false;
  } else {
    return false;
  }
  return true;
}

// The set is emptied first, so a later "null" or "ignore" line replaces the earlier set instead of
// adding to it.
bool ParseKinds(const std::string& AText, std::set<TControllerInterfaceGetPropertyKind>& AKinds) {
  AKinds.clear();
  size_t start = 0;
  // Using <= lets the piece after the last comma be read. Empty pieces are skipped, so
  // "gpName,,gpFontPitch," gives two kinds and an empty text gives an empty set.
  while (start <= AText.size()) {
    size_t comma = AText.find(',', start);
    if (comma == std::string::npos) comma = AText.size();
    std::string name = Trim(AText.substr(start, comma - start));
    if (!name.empty()) {
      bool found = false;
      for (uint32_t kind = 0; kind <= gpCustomCharCount; ++kind) {
        if (name == GetPropertyKindNames[kind]) {
          AKinds.insert(static_cast<TControllerInterfaceGetPropertyKind>(kind));
          found = true;
        }
      }
      // An unknown name stops at once; the kinds matched before it stay in the set.
      if (!found) return false;
    }
    start = comma + 1;
  }
  return true;
}

}  // namespace

// The file name is plain concatenation, so AFolder must end with a path separator.
bool TDisplaySettings::ReadFromFolder(const std::string& AFolder, std::string& AError) {
  std::string filename = AFolder + "settings.ini";
  std::ifstream file(filename);
  if (!file) {
    AError = filename + ": cannot be read";
    return false;
  }
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    std::string key = Trim(line.substr(0, equals));
    std::string value = equals == std::string::npos ? std::string() : Trim(line.substr(equals + 1));
    // A line without "=" keeps ok false and is reported. The empty branch stops it from being
    // matched against the keys; a key not listed falls through with ok still true.
    bool ok = equals != std::string::npos;
    if (!ok) {
    } else if (key == "text") {
      ok = ParseSize(value, TextColumns, TextRows);
    } else if (key == "cell") {
      ok = ParseSize(value, CellWidth, CellHeight);
    } else if (key == "chars") {
      ok = ParseNumber(value, CustomCharCount);
    } else if (key == "fontpitch") {
      // On top of the MaximumSetting limit, the pitch must fit below 256. When that check fails,
      // the value has already been stored.
      ok = ParseNumber(value, FontPitch) && FontPitch < 256;
    } else if (key == "graphic") {
      ok = ParseSize(value, GraphicWidth, GraphicHeight);
    } else if (key == "color") {
      ok = ParseFlag(value, Color);
    } else if (key == "backlight") {
      ok = ParseNumber(value, BacklightSteps);
    } else if (key == "contrast") {
      ok = ParseNumber(value, ContrastSteps);
    } else if (key == "outports") {
      ok = ParseNumber(value, OutportCount);
    } else if (key == "symbols") {
      ok = ParseNumber(value, SymbolCount);
    } else if (key == "dialog") {
      ok = ParseFlag(value, ConfigurationDialog);
    } else if (key == "ready") {
      ok = ParseFlag(value, Ready);
    } else if (key == "output") {
      // This value never fails. A value starting with '/' is kept as it is, an empty value clears
      // Output, and anything else is joined to the folder: "log.json" in "/d/" gives
      // "/d/log.json".
      Output = value.empty() || value[0] == '/' ? value : AFolder + value;
    } else if (key == "null") {
      ok = ParseKinds(value, NullKinds);
    } else if (key == "ignore") {
      ok = ParseKinds(value, IgnoredKinds);
    }
    // Only the first bad line is recorded, and only when AError came in empty, so a message
    // already set by the caller is kept.
    if (!ok && AError.empty()) {
      AError = filename + ", line " + std::to_string(lineNumber) + ": not understood: " + line;
    }
  }
  // Once the file has been opened, the result is true; a bad line shows up only in AError.
  return true;
}

// A kind past the last table entry gives "gp?" instead of reading beyond the array.
const char* GetPropertyKindName(uint32_t AKind) {
  return AKind <= gpCustomCharCount ? GetPropertyKindNames[AKind] : "gp?";
}

const char* SetPropertyKindName(uint32_t AKind) {
  return AKind <= spApplicationVersion ? SetPropertyKindNames[AKind] : "sp?";
}

const char* CommandKindName(uint32_t AKind) {
  return AKind <= ckHandleResuming ? CommandKindNames[AKind] : "ck?";
}

}  // namespace pixmora::controller
