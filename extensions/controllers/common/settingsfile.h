// The "key = value" settings files of the hardware controllers (lcdproc,
// serialmo): reading with line numbers for error messages, and writing back
// changed keys without losing the other lines.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pixmora::controller {

// A settings file larger than this is refused: it is a few dozen lines.
constexpr size_t MaximumSettingsFileSize = 64 * 1024;

struct TSettingsEntry {
  std::string Key;
  std::string Value;
  int Line = 0;  // 1-based line of the file
};

struct TSettingsText {
  std::string FileName;
  std::vector<TSettingsEntry> Entries;
  // "FILE, line N: what is wrong", one per line that was not understood.
  std::vector<std::string> Errors;
};

// Reads the lines of AText ("#" starts a comment line, blank lines are
// skipped). AFileName only goes into the error messages.
TSettingsText ParseSettingsText(std::string_view AText, const std::string& AFileName);

// Reads AFileName. False when the file does not exist or cannot be read
// (AError then says why); a file too large is an error in AText.Errors.
bool ReadSettingsFile(const std::string& AFileName, TSettingsText& AText, std::string& AError);

// Sets the given keys in AFileName: lines with those keys get the new value,
// missing keys are appended, every other line stays. The file is written to a
// temporary file beside it and renamed over it, so it is never half-written.
bool WriteSettingsKeys(const std::string& AFileName,
                       const std::vector<std::pair<std::string, std::string>>& AKeys,
                       std::string& AError);

// Value helpers: false when AText is not a number in AMinimum..AMaximum, a
// "yes"/"no" flag, or a "WxH" size with both parts in 1..AMaximum.
bool ParseSettingNumber(const std::string& AText, uint32_t AMinimum, uint32_t AMaximum,
                        uint32_t& AValue);
bool ParseSettingFlag(const std::string& AText, bool& AValue);
bool ParseSettingSize(const std::string& AText, uint32_t AMaximum, uint32_t& AWidth,
                      uint32_t& AHeight);
// The comma-separated items of AText, trimmed, empty items left out.
std::vector<std::string> SplitSettingList(const std::string& AText);
std::string TrimSetting(std::string_view AText);

// The settings are read at each path property Pixmora sets; this keeps an
// error that is still in the file from being reported at every reading.
class TReportedSettingsErrors {
 public:
  // True the first time AError is seen since the last Clear.
  bool IsNew(const std::string& AError) { return fSeen.insert(AError).second; }
  void Clear() { fSeen.clear(); }

 private:
  std::set<std::string> fSeen;
};

// Reads "settings.ini" of each folder in turn (the library's, then the
// user's; empty names are skipped) into ASettings, a record with
// Apply(text, errors); an error not reported since the last Clear goes to
// AReport once.
template <typename TSettings, typename TReport>
void ReadControllerSettings(std::initializer_list<const std::string*> AFolders,
                            TSettings& ASettings, TReportedSettingsErrors& AReported,
                            TReport AReport) {
  for (const std::string* folder : AFolders) {
    if (folder->empty()) continue;
    TSettingsText text;
    std::string error;
    if (!ReadSettingsFile(*folder + "settings.ini", text, error)) continue;
    std::vector<std::string> errors = text.Errors;
    ASettings.Apply(text, errors);
    for (const std::string& line : errors)
      if (AReported.IsNew(line)) AReport(line);
  }
}

// Milliseconds of the monotonic clock, for the controllers' retry pauses.
inline int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace pixmora::controller
