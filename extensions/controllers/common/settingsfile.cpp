/*
 * Reads and rewrites settings files made of "key = value" lines. ParseSettingsText turns text into
 * keyed entries with their line numbers plus a list of error messages, and it keeps going past bad
 * lines. ReadSettingsFile passes it at most one byte more than MaximumSettingsFileSize.
 * WriteSettingsKeys replaces matching keys in place, appends missing ones, and swaps the result in
 * through a temporary file. The value parsers check a single value and leave their outputs
 * untouched when it fails.
 */
#include "settingsfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pixmora::controller {

namespace {

// Longer lines are not settings; they are reported and skipped.
constexpr size_t MaximumSettingsLineLength = 1024;

// Produces "name, line N: what", the form all line errors share.
std::string LineError(const std::string& AFileName, int ALine, const std::string& AWhat) {
  return AFileName + ", line " + std::to_string(ALine) + ": " + AWhat;
}

}  // namespace

std::string TrimSetting(std::string_view AText) {
  size_t first = AText.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = AText.find_last_not_of(" \t\r\n");
  return std::string(AText.substr(first, last - first + 1));
}

TSettingsText ParseSettingsText(std::string_view AText, const std::string& AFileName) {
  TSettingsText result;
  result.FileName = AFileName;
  // An oversized text gives no entries at all, only this one error.
  if (AText.size() > MaximumSettingsFileSize) {
    result.Errors.push_back(AFileName + ": larger than " +
                            std::to_string(MaximumSettingsFileSize / 1024) + " KB, not read");
    return result;
  }
  int lineNumber = 0;
  size_t start = 0;
  // A last line without '\n' is still read. A trailing '\n' adds no empty line, because the loop
  // stops once start reaches the end: "a=1\n" is one line.
  while (start < AText.size()) {
    size_t end = AText.find('\n', start);
    if (end == std::string_view::npos) end = AText.size();
    std::string_view raw = AText.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // The length is measured before trimming, so leading and trailing blanks count toward the
    // limit.
    if (raw.size() > MaximumSettingsLineLength) {
      result.Errors.push_back(LineError(AFileName, lineNumber, "line too long"));
      continue;
    }
    std::string line = TrimSetting(raw);
    if (line.empty() || line[0] == '#') continue;
    // The split is at the first '=', so the value may itself contain '=': "path = a=b" gives key
    // "path" and value "a=b".
    size_t equals = line.find('=');
    if (equals == std::string::npos) {
      result.Errors.push_back(
          LineError(AFileName, lineNumber, "\"key = value\" expected: " + line));
      continue;
    }
    std::string key = TrimSetting(std::string_view(line).substr(0, equals));
    if (key.empty()) {
      result.Errors.push_back(LineError(AFileName, lineNumber, "key missing: " + line));
      continue;
    }
    // Duplicate keys are all kept, in file order; choosing among them is left to the caller.
    result.Entries.push_back(
        {key, TrimSetting(std::string_view(line).substr(equals + 1)), lineNumber});
  }
  return result;
}

bool ReadSettingsFile(const std::string& AFileName, TSettingsText& AText, std::string& AError) {
  // Binary mode keeps CR characters; TrimSetting removes them from each line.
  std::ifstream file(AFileName, std::ios::binary);
  if (!file) {
    AError = AFileName + ": " + std::strerror(errno);
    return false;
  }
  // Reading one byte past the limit lets ParseSettingsText see an oversized file as too large
  // instead of parsing a silently cut text.
  std::string text(MaximumSettingsFileSize + 1, '\0');
  file.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(file.gcount()));
  AText = ParseSettingsText(text, AFileName);
  return true;
}

bool WriteSettingsKeys(const std::string& AFileName,
                       const std::vector<std::pair<std::string, std::string>>& AKeys,
                       std::string& AError) {
  std::vector<std::string> lines;
  {
    // A missing file gives no lines, so every key is appended and a new file is written.
    std::ifstream file(AFileName);
    std::string line;
    while (file && std::getline(file, line) && lines.size() < MaximumSettingsFileSize) {
      lines.push_back(line);
    }
  }
  std::vector<bool> written(AKeys.size(), false);
  // Every line carrying a matching key is rewritten, duplicates included. Comments and all other
  // lines are kept word for word.
  for (std::string& line : lines) {
    std::string trimmed = TrimSetting(line);
    size_t equals = trimmed.find('=');
    if (trimmed.empty() || trimmed[0] == '#' || equals == std::string::npos) continue;
    std::string key = TrimSetting(std::string_view(trimmed).substr(0, equals));
    for (size_t i = 0; i < AKeys.size(); ++i) {
      if (AKeys[i].first != key) continue;
      // The rewritten line takes the normalised "key = value" form, whatever spacing it had
      // before.
      line = key + " = " + AKeys[i].second;
      written[i] = true;
    }
  }
  for (size_t i = 0; i < AKeys.size(); ++i) {
    if (!written[i]) lines.push_back(AKeys[i].first + " = " + AKeys[i].second);
  }
  // The new text goes to a sibling file that is renamed over the original, so on POSIX a reader
  // sees either the old file or the new one whole.
  std::string temporary = AFileName + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    for (const std::string& line : lines) file << line << '\n';
    // Flushing before the check makes a failed write show up in the stream state before the
    // rename.
    file.flush();
    if (!file) {
      AError = temporary + ": cannot be written: " + std::strerror(errno);
      std::remove(temporary.c_str());
      return false;
    }
  }
  // On failure the temporary file is removed and the original stays as it was.
  if (std::rename(temporary.c_str(), AFileName.c_str()) != 0) {
    AError = AFileName + ": cannot be replaced: " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ParseSettingNumber(const std::string& AText, uint32_t AMinimum, uint32_t AMaximum,
                        uint32_t& AValue) {
  // Only digits, at most ten of them, so stoull can throw neither invalid_argument nor
  // out_of_range. "9999999999" parses and then fails the maximum check.
  if (AText.empty() || AText.size() > 10 ||
      AText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long long value = std::stoull(AText);
  if (value < AMinimum || value > AMaximum) return false;
  AValue = uint32_t(value);
  return true;
}

// Besides the words yes, no, true, false, 1 and 0, "on" and "off" are accepted. Matching is
// case-sensitive.
bool ParseSettingFlag(const std::string& AText, bool& AValue) {
  if (AText == "yes" || AText == "true" || AText == "on" || AText == "1") {
    AValue = true;
  } else if (AText == "no" || AText == "false" || AText == "off" || AText == "0") {
    AValue = false;
  } else {
    return false;
  }
  return true;
}

bool ParseSettingSize(const std::string& AText, uint32_t AMaximum, uint32_t& AWidth,
                      uint32_t& AHeight) {
  size_t cross = AText.find('x');
  if (cross == std::string::npos) return false;
  uint32_t width = 0, height = 0;
  // Both halves must lie within 1..AMaximum. The outputs are written only when both pass, so "0x4"
  // leaves AWidth and AHeight unchanged.
  if (!ParseSettingNumber(TrimSetting(std::string_view(AText).substr(0, cross)), 1, AMaximum,
                          width) ||
      !ParseSettingNumber(TrimSetting(std::string_view(AText).substr(cross + 1)), 1, AMaximum,
                          height))
    return false;
  AWidth = width;
  AHeight = height;
  return true;
}

std::vector<std::string> SplitSettingList(const std::string& AText) {
  std::vector<std::string> items;
  std::stringstream stream(AText);
  std::string item;
  // Items are trimmed and empty ones dropped: "a, ,b," gives "a" and "b".
  while (std::getline(stream, item, ',')) {
    item = TrimSetting(item);
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

}  // namespace pixmora::controller
