// The game's wordmark, drawn from shapes as the icon is: the crossed swords over an ember glow, and
// under them "GRIMHOLLOW" in letters of our own (straight strokes with cut corners, as if carved),
// gold with a chiselled bevel lit from the upper left, a dark outline and a drop shadow, over a
// slim rule with a diamond at its middle. Transparent round it, for laying over any screen.
#pragma once

#include <memory>

#include "platform/image/Png.h"
#include "platform/ui/UI.h"

/// The whole wordmark, or its word alone (for a screen where the word is a title among other things).
enum class WordmarkPart { WithEmblem, Word };

/// The wordmark at `width` x `height` pixels (about 3:1 suits it whole, 5:1 the word alone),
/// antialiased, its colours not premultiplied.
gh::RgbaImage DrawWordmark(int width, int height, WordmarkPart part = WordmarkPart::WithEmblem);

/// The wordmark as a screen shows it, `width` x `height` reference pixels of a 1280x720 screen: drawn
/// when first shown, at that size (a picture shrunk when drawn costs a software GPU far more than one
/// drawn texel for pixel), and shared by every screen that asks for that size.
std::shared_ptr<const gh::Picture> WordmarkPicture(int width, int height,
                                                   WordmarkPart part = WordmarkPart::WithEmblem);
