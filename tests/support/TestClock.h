// The frame length the suites step the engine by: the game's 60 frames a second.
#pragma once

inline constexpr float kFrame = 1.0f / 60;
