// Pictures kept beside the tests that draw them, and how near a picture drawn now must come to its
// kept one: the same renderer on another machine may round a few pixels differently, but a thing
// missing from the picture is far off over many pixels.
//
// GH_UPDATE_PICTURES=1 writes the kept pictures anew from what is drawn now.
#pragma once

#include <string>

#include "platform/image/Png.h"
#include "platform/ui/UI.h"

class GameHarness;

/// How far a picture is from another over a region: the mean difference of a channel, and the share
/// of pixels off by more than a tenth of the range in any channel.
struct PictureDifference {
    double mean = 0, far = 0;
};

/// Over `region` (shares of the width and height); pictures of different sizes differ wholly.
PictureDifference ComparePictures(const gh::RgbaImage& got, const gh::RgbaImage& kept,
                                  const gh::Rect& region);

struct PictureTolerance {
    double mean = 2.0, far = 0.01;
};

/// The game's current frame, drawn offscreen at `width` x `height` (its adverts' overlay included).
gh::RgbaImage DrawGame(GameHarness& game, int width, int height);

/// Holds `got` against the kept picture at `path` over `region` within `tolerance` (or writes it,
/// when asked to).
void HoldAgainstKept(const gh::RgbaImage& got, const std::string& path, const gh::Rect& region,
                     PictureTolerance tolerance = {});
