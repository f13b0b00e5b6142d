/*
 * Maps a state to its name by table position, so the names must stay in the enum's order.
 */
#include "combat/FighterStates.h"

#include <array>

std::string_view FighterStateName(FighterStates state) {
    static constexpr std::array<std::string_view, 19> names = {
        "IDLE",    "WALKFORWARD", "WALKBACK",    "ATTACK",   "NONE",    "DEFEND",      "HURT",
        "SPECIAL", "DIE",         "WIN",         "INTRO",    "CROUCH",  "CROUCHSLASH", "DEFENDHIT",
        "DEAD",    "JUMP",        "JUMPFORWARD", "JUMPBACK", "LAUNCHER"};
    auto index = static_cast<std::size_t>(state);
    // A value past the table yields NONE rather than an out-of-range read.
    return index < names.size() ? names[index] : "NONE";
}
