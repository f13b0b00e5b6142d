// The fighter's states, mirrored from its animation controller by the state hooks.
#pragma once

#include <string_view>

enum FighterStates {
    IDLE = 0,
    WALKFORWARD = 1,
    WALKBACK = 2,
    ATTACK = 3,
    NONE = 4,
    DEFEND = 5,
    HURT = 6,
    SPECIAL = 7,
    DIE = 8,
    WIN = 9,
    INTRO = 10,
    CROUCH = 11,
    CROUCHSLASH = 12,
    DEFENDHIT = 13,
    DEAD = 14,
    JUMP = 15,
    JUMPFORWARD = 16,
    JUMPBACK = 17,
    LAUNCHER = 18,
};

/// The member's name, as the trace reports it ("ATTACK").
std::string_view FighterStateName(FighterStates state);
