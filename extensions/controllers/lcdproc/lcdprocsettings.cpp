/*
 * Applies parsed settings entries to the LCDproc bridge settings, one entry at a time in file
 * order. Each known key is checked before it replaces its field; a bad value keeps the field as it
 * was and adds an error naming the file, line, key and value. Unknown keys are passed over
 * silently, and a later valid entry for a key overwrites an earlier one.
 */
#include "lcdprocsettings.h"

#include <algorithm>

namespace pixmora::controller {

namespace {

// The accepted priority words, matched exactly and case-sensitively.
const char* const Priorities[] = {"hidden", "background", "info", "foreground", "alert", "input"};

// "Up" and "Page_Up" pass; "Page Up" fails on its blank, and an empty or 33-character name fails
// too.
bool IsKeyName(const std::string& AName) {
  return !AName.empty() && AName.size() <= TLcdprocSettings::MaximumKeyNameLength &&
         std::all_of(AName.begin(), AName.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
         });
}

}  // namespace

void TLcdprocSettings::Apply(const TSettingsText& AText, std::vector<std::string>& AErrors) {
  for (const TSettingsEntry& entry : AText.Entries) {
    std::string problem;
    // 253 characters is the longest name allowed here; blanks, tabs, quotes and backslashes are
    // rejected.
    if (entry.Key == "host") {
      // A host name goes to the resolver only; it must not carry blanks or
      // control characters.
      if (entry.Value.empty() || entry.Value.size() > 253 ||
          entry.Value.find_first_of(" \t\"\\") != std::string::npos)
        problem = "not a host name or address";
      else
        Host = entry.Value;
    } else if (entry.Key == "port") {
      uint32_t port = 0;
      if (ParseSettingNumber(entry.Value, 1, 65535, port))
        Port = uint16_t(port);
      else
        problem = "a port is a number from 1 to 65535";
    } else if (entry.Key == "priority") {
      if (std::find(std::begin(Priorities), std::end(Priorities), entry.Value) !=
          std::end(Priorities))
        Priority = entry.Value;
      else
        problem = "priority is hidden, background, info, foreground, alert or input";
    } else if (entry.Key == "keys") {
      std::vector<std::string> keys = SplitSettingList(entry.Value);
      // The count is checked before the names; a failing list leaves Keys as it was, never partly
      // replaced.
      if (keys.size() > MaximumKeys) {
        problem = "more than " + std::to_string(MaximumKeys) + " keys";
      } else if (!std::all_of(keys.begin(), keys.end(), IsKeyName)) {
        problem = "key names are letters, digits, \"_\" and \"-\"";
      } else {
        Keys = keys;
      }
    } else if (entry.Key == "icons") {
      // The flag parser writes Icons itself when the value is valid.
      if (!ParseSettingFlag(entry.Value, Icons)) problem = "icons is yes or no";
    }
    if (!problem.empty())
      AErrors.push_back(AText.FileName + ", line " + std::to_string(entry.Line) + ": " + entry.Key +
                        " = " + entry.Value + ": " + problem);
  }
}

}  // namespace pixmora::controller
