// The rate-us dialog as the main menu and the battle show it: a row of five stars, the store
// button for a high rating, the e-mail button for a low one, and a close button.
#pragma once

#include <functional>

#include "platform/core/Object.h"

class RateUsStarManager;

/// Fills `root` (the scene's `RateusCanvas`) with the dialog and hides it; `hideRateus` is the
/// scene's own handler that closes it again, which sounds its own click when `hideClicks`.
RateUsStarManager& BuildRatingDialog(gh::Object& root, std::function<void()> hideRateus, bool hideClicks);
