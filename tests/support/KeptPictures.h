// Pictures of the game as the player sees it, held against pictures kept beside the tests within a
// tolerance (the same renderer on another machine may round a few pixels differently).
//
// GH_UPDATE_PICTURES=1 makes HoldAgainstKept write the kept pictures anew from what is drawn now.
#pragma once

#include <string>

#include "platform/image/Png.h"

class GameHarness;

/// Part of a picture, as fractions of its width and height.
struct PictureArea {
    double left = 0, top = 0, right = 1, bottom = 1;
};

/// The game's current frame, drawn offscreen at `width` x `height`.
gh::RgbaImage DrawGame(GameHarness& game, int width, int height);

/// Holds `got` against the kept picture `folder`/`name`.png within `area`: a mean difference of a
/// channel under 2 levels, and under 1% of the pixels off by more than a tenth of the range.
void HoldAgainstKept(const gh::RgbaImage& got, const std::string& folder, const std::string& name,
                     const PictureArea& area = {});
