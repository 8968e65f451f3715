/*
 * Linear lookups by title or by pointer over the owned scripts; a title that is not found gives
 * -1, which Screen turns into none.
 */
#include "files/screendata.h"

TScreenData* TScreenConfig::Find(const QString& ATitle) const {
  return Screen(IndexOf(ATitle));
}

int TScreenConfig::IndexOf(const QString& ATitle) const {
  for (int i = 0; i < Count(); ++i)
    if (screens[i]->title == ATitle) return i;
  return -1;
}

int TScreenConfig::IndexOf(const TScreenData* AScreen) const {
  for (int i = 0; i < Count(); ++i)
    if (screens[i].get() == AScreen) return i;
  return -1;
}

TScreenData* TScreenConfig::Append() {
  screens.push_back(std::make_unique<TScreenData>());
  return screens.back().get();
}

void TScreenConfig::Clear() {
  screens.clear();
  // The current pointer would dangle once the scripts are destroyed.
  currentscreen = nullptr;
}
