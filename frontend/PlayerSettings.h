// The player's own settings: the music's and the effects' volume, the size, opacity and hand of
// the on-screen controls, the difficulty and the rumble switch. Process-wide: read from the stored
// settings at launch (Load), each one written back when it changes. The volumes go to the mixer
// and the rumble switch to the rumble service at once; the battle's controls read theirs as they
// lay themselves out, and a battle scene its difficulty as it is built.
#pragma once

#include <string_view>

namespace gh {
class Engine;
}

/// How hard the opponents fight, as stored under the Difficulty setting.
enum class Difficulty { Easy, Normal, Hard };
inline constexpr int kDifficultyCount = 3;
std::string_view DifficultyName(Difficulty difficulty);

class PlayerSettings {
  public:
    enum Setting {
        MusicVolume,
        EffectsVolume,
        ControlsSize,
        ControlsOpacity,
        LeftHanded,
        Difficulty,
        Rumble
    };
    static constexpr int kCount = 7;

    struct Range {
        std::string_view key;
        int min, max, fallback, step;
    };
    static const Range& RangeOf(Setting setting);

    /// Reads every value; a missing, wrong-typed or out-of-range one is its default. Sets the
    /// mixer's volumes.
    static void Load(gh::Engine& engine);
    static int Get(Setting setting);
    /// Clamped to the setting's range; stored and applied when it differs from the current value.
    static void Set(gh::Engine& engine, Setting setting, int value);
    /// Moves a value by `steps` of the setting's step.
    static void Step(gh::Engine& engine, Setting setting, int steps);
    /// The controls' size, opacity and hand back to their defaults; the volumes stay.
    static void ResetControls(gh::Engine& engine);
    /// The difficulty the opponents of a battle scene built now fight at.
    static ::Difficulty CurrentDifficulty();
};
