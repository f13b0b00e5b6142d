/*
 * Holds the current settings in one process-wide array, beside a table of their keys, limits,
 * defaults and steps. Load fills the array from the store; later changes go through Set, which
 * updates the array, the store and the engine. Get reads the array alone, so before Load it gives
 * the defaults.
 */
#include "frontend/PlayerSettings.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/SettingsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"

namespace {

using Range = PlayerSettings::Range;

// The rows must keep the order of the Setting enum, which indexes them.
constexpr std::array<Range, PlayerSettings::kCount> kRanges = {{
    {SettingsKeys::MusicVolume, 0, 100, 100, 10},
    {SettingsKeys::EffectsVolume, 0, 100, 100, 10},
    {SettingsKeys::ControlsSize, 60, 140, 100, 10},
    {SettingsKeys::ControlsOpacity, 20, 100, 60, 10},
    {SettingsKeys::LeftHanded, 0, 1, 0, 1},
    {SettingsKeys::Difficulty, 0, kDifficultyCount - 1, static_cast<int>(Difficulty::Normal), 1},
    {SettingsKeys::Rumble, 0, 1, 1, 1},
}};

std::array<int, PlayerSettings::kCount> values = [] {
    std::array<int, PlayerSettings::kCount> defaults{};
    for (std::size_t i = 0; i < kRanges.size(); ++i)
        defaults[i] = kRanges[i].fallback;
    return defaults;
}();

// Pushes all three values whichever one changed; a volume of 70 reaches its bus as 0.7.
void Apply(gh::Engine& engine) {
    engine.rumble().SetEnabled(values[PlayerSettings::Rumble] != 0);
    engine.audio().SetBusVolume(gh::SoundBus::Music,
                                static_cast<float>(values[PlayerSettings::MusicVolume]) / 100);
    engine.audio().SetBusVolume(gh::SoundBus::Effects,
                                static_cast<float>(values[PlayerSettings::EffectsVolume]) / 100);
}

} // namespace

std::string_view DifficultyName(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Easy:
        return "Easy";
    case Difficulty::Hard:
        return "Hard";
    default:
        return "Normal";
    }
}

const Range& PlayerSettings::RangeOf(Setting setting) {
    return kRanges[static_cast<std::size_t>(setting)];
}

void PlayerSettings::Load(gh::Engine& engine) {
    gh::SettingsStore& store = engine.settings();
    for (std::size_t i = 0; i < kRanges.size(); ++i) {
        const Range& range = kRanges[i];
        const std::optional<int> stored = store.FindInt(range.key);
        // An out-of-range value is replaced, not clamped: a stored ControlsSize of 150 becomes
        // 100, not 140.
        values[i] = stored && *stored >= range.min && *stored <= range.max ? *stored : range.fallback;
    }
    Apply(engine);
}

int PlayerSettings::Get(Setting setting) {
    return values[static_cast<std::size_t>(setting)];
}

void PlayerSettings::Set(gh::Engine& engine, Setting setting, int value) {
    const Range& range = RangeOf(setting);
    // Clamping comes before the comparison, so a step up from volume 100 gives 110, then 100
    // again, and nothing is written.
    value = std::clamp(value, range.min, range.max);
    int& current = values[static_cast<std::size_t>(setting)];
    if (value == current) return;
    current = value;
    engine.settings().WriteInt(range.key, value);
    Apply(engine);
}

void PlayerSettings::Step(gh::Engine& engine, Setting setting, int steps) {
    Set(engine, setting, Get(setting) + steps * RangeOf(setting).step);
}

void PlayerSettings::ResetControls(gh::Engine& engine) {
    for (Setting setting : {ControlsSize, ControlsOpacity, LeftHanded})
        Set(engine, setting, RangeOf(setting).fallback);
}

Difficulty PlayerSettings::CurrentDifficulty() {
    // Inside the class, plain Difficulty is the Setting enumerator, hence the leading colons on
    // the type. The cast fits because Load and Set keep the value from 0 to 2.
    return static_cast<::Difficulty>(Get(PlayerSettings::Difficulty));
}
