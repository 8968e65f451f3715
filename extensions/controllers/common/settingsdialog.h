// The settings page of a hardware controller: a small Qt dialog when Pixmora
// runs with windows, the settings file otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pixmora::controller {

struct TSettingsField {
  std::string Key;                   // the key in settings.ini
  std::string Label;                 // what the dialog shows
  std::string Value;                 // the current value
  std::vector<std::string> Choices;  // a fixed list, or empty for free text
};

// With a window system: shows the fields in a modal dialog and, when the user
// accepts changed values, writes them to ASettingsFile (other lines stay).
// Returns true when the file changed. Without one (a headless run) the user
// edits ASettingsFile by hand; this returns true so the file is read again.
// Errors go to AReportError.
bool ShowSettingsDialog(const std::string& ATitle, const std::string& ASettingsFile,
                        const std::vector<TSettingsField>& AFields,
                        const std::function<void(const std::string&)>& AReportError);

}  // namespace pixmora::controller
