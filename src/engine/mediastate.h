#pragma once

#include <QStringList>
#include <array>

#include "platform/winampdatastorage.h"

// What the media built-ins keep between calls: the mapping of the player's
// shared blocks and the spectrum's level tables, which every spectrum call in
// any script reads and updates and which a screen change clears. There is one
// of these in the process (MediaState()), as there is one player.
class TMediaState {
 public:
  // Bands the level tables hold (the spectrum clamps its band count to 255).
  static constexpr int LevelTableSize = 256;

  pixmora::platform::TWinAmpDataStorage WAClient;
  std::array<float, LevelTableSize> SpectrumPeakLevels{};
  std::array<float, LevelTableSize> SpectrumBarLevels{};
  QStringList SpectrumRows;

  // The per-screen reset.
  void ResetLevels() {
    SpectrumPeakLevels.fill(0.0f);
    SpectrumBarLevels.fill(0.0f);
  }
};

// The process's media state.
TMediaState& MediaState();
