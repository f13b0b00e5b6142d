// The values the game and its engine layer keep for the whole process. On Android the process
// outlives the game's activity and a new launch runs AppMain again, so every such value belongs
// here; a replay watched in the running game plays in a second engine as a new process would, and
// puts the running game's values back when it ends.
//
//   Reset - the values as a new process has them (the settings are read afresh from the store, the
//           clips are kept: they are the same in every launch)
//   Save / Restore - the values as they stand, and back again
#pragma once

#include <cstdint>

#include "content/ScreenMusic.h"
#include "frontend/RunRecord.h"

class ProcessWide {
  public:
    static void Reset();
    static ProcessWide Save();
    void Restore() const;

  private:
    int character = 0;
    int stage = 0;
    float maxHealth = 0;
    bool firstLaunch = true;
    bool video = false;
    bool developerKeys = false;
    RunRecord::Saved run;
    std::uint64_t shownCount = 0;
    ScreenMusic::Playing music;
};
