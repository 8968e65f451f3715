#pragma once

#include <QString>
#include <memory>
#include <vector>

// One script of a collection.
struct TScreenData {
  // The script as last loaded or saved, to tell whether the user changed it.
  QString cfg_before_userchange;
  // The script source; its lines are joined by CR LF.
  QString cfg;
  // The script's name in the script list; compared exactly.
  QString title;
  // The custom-character file of the script as stored (relative or absolute, "/").
  QString speccharfile;
  // The line of the collection file (1-based) that holds the script's first
  // line; 0 for a script that was not read from a file. Error reports use it
  // to name lines of the file.
  int FirstLine = 0;
};

// A loaded script collection: its scripts in file order, the name from its "ID="
// line and the script being shown.
class TScreenConfig {
 public:
  std::vector<std::unique_ptr<TScreenData>> screens;
  QString screenconfigname;
  TScreenData* currentscreen = nullptr;

  int Count() const { return static_cast<int>(screens.size()); }
  TScreenData* Screen(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? screens[AIndex].get() : nullptr;
  }
  // The first script with exactly this title, or none.
  TScreenData* Find(const QString& ATitle) const;
  int IndexOf(const QString& ATitle) const;
  int IndexOf(const TScreenData* AScreen) const;
  TScreenData* Append();
  // Disposes every script; the current script becomes none.
  void Clear();
};
