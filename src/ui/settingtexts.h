#pragma once

#include <QString>

// What the options page shows for one setting: its caption, the unit its
// number counts in, a tool tip that says what it does and, for numbers, the
// range a person may enter. Hidden settings are remembered by the program
// (window places, the open collection) and have no control.
struct TSettingText {
  const char* Key;
  const char* Caption;
  const char* Unit = "";
  const char* ToolTip = "";
  int Minimum = 0;
  int Maximum = 0;  // 0: the type's own range
  bool Hidden = false;
};

// The texts of a setting. AKey is the setting's place: the section and the
// property names joined by "." ("Device.LCDKeyCircuitPort",
// "Window.Preview.Zoom"); AClass.AName ("TConfigSyntaxHighlightingItem.ForeColor")
// is looked up when the place has no entry of its own. Null when neither is known.
const TSettingText* FindSettingText(const QString& AKey, const char* AClass, const QString& AName);

// The human name of an enumeration value of the settings ("dcsOn" reads "On");
// empty when it is not known.
QString SettingValueName(const char* AKey);
