// The game's wordmark, drawn from shapes as the icon is: the crossed swords over an ember glow, and
// under them "GRIMHOLLOW" in letters of our own (straight strokes with cut corners, as if carved),
// gold with a chiselled bevel lit from the upper left, a dark outline and a drop shadow, over a
// slim rule with a diamond at its middle. Transparent round it, for laying over any screen.
#pragma once

#include <memory>

#include "platform/image/Png.h"
#include "platform/ui/UI.h"

/// The wordmark at `width` x `height` pixels (about 3:1 suits it), antialiased, its colours not
/// premultiplied.
gh::RgbaImage DrawWordmark(int width, int height);

/// The wordmark as the screens show it, drawn when first shown and shared.
std::shared_ptr<const gh::Picture> WordmarkPicture();

/// The size WordmarkPicture is drawn at: reference pixels of a 1280x720 screen.
inline constexpr int kWordmarkWidth = 1040, kWordmarkHeight = 360;
