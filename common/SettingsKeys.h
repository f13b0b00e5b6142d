// Every stored-settings key the game's own code touches, in one place.
#pragma once

#include <array>
#include <string_view>

namespace SettingsKeys {

/// 1 once the privacy policy has been accepted; any other value: not yet.
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
/// 1 while the tutorial pages are still to be shown before the next fight.
inline constexpr std::string_view Tutorial = "Tutorial";
/// A default player name, written once.
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view NameAdded = "NameAdded";

/// Progress keys, which only the main menu's reset touches.
inline constexpr std::string_view LevelKey = "LevelKey";
inline constexpr std::string_view SavedQuest = "SavedQuest";
inline constexpr std::string_view TotalScore = "TotalScore";
inline constexpr std::string_view car1 = "car1";
inline constexpr std::string_view car2 = "car2";
/// The int keys that the main menu's reset writes 0 to, in order.
inline constexpr std::array<std::string_view, 5> ResetToZero = {LevelKey, SavedQuest, TotalScore, car1, car2};
/// The key that the reset deletes after them.
inline constexpr std::string_view ResetDeleted = "FreeModeLock";

/// The player's own settings (the settings panel), each an int read at start-up and written when
/// it changes; a missing, wrong-typed or out-of-range value counts as the setting's default.
/// 0..100 %: the music's and the effects' share of the mix.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
/// The on-screen stick and buttons: size and opacity in %, and 1 for the left-handed layout (the
/// stick on the right, the buttons on the left).
inline constexpr std::string_view ControlsSize = "ControlsSize";
inline constexpr std::string_view ControlsOpacity = "ControlsOpacity";
inline constexpr std::string_view LeftHanded = "LeftHanded";
/// The opponents' strength: 0 easy, 1 normal, 2 hard.
inline constexpr std::string_view Difficulty = "Difficulty";
/// 1 while blows rumble the gamepad and the phone.
inline constexpr std::string_view Rumble = "Rumble";

/// True when a stored flag reads exactly 1; every other value counts as no.
constexpr bool IsYes(int stored) {
    return stored == 1;
}

} // namespace SettingsKeys
