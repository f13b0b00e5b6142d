// The advert overlay: what covers the screen while an advert shows in a window, laid out once for
// the renderer that draws it and the window loop that takes its clicks.
//
//   AdvertOverlayLayout   - the card, its close control and its "Learn more" action, in screen pixels
//   LayOutAdvertOverlay   - that layout on a screen of a given size
//   AdvertOverlayText     - what the overlay says about the advert that covers the screen
//   DescribeAdvertOverlay - the texts for an advert
//   AddAdvertCard         - the overlay as it is drawn: a dark cover and the card, over a draw list
//
// The adverts are simulations, so the overlay says so plainly: a test advert, its network and
// placement, and for a video the seconds still to play. Closing a video early skips it.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/services/Adverts.h"
#include "platform/ui/UIDrawList.h"

namespace gh {

struct AdvertOverlayLayout {
    /// Screen pixels per reference pixel (the overlay is laid out on 1280x720 and scaled by height).
    float scale = 1;
    Rect card;
    Rect close;
    Rect action;
};

AdvertOverlayLayout LayOutAdvertOverlay(float screenWidth, float screenHeight);

struct AdvertOverlayText {
    std::string badge;
    std::string headline;
    std::string detail;
    std::string note;
    /// A video's countdown; empty for an interstitial.
    std::string countdown;
    std::string closeLabel;
    std::string actionLabel;
};

AdvertOverlayText DescribeAdvertOverlay(const AdOverlay& overlay);

/// Adds the overlay of the advert that covers the screen, if one does, on top of `out` for a
/// screen of `width` x `height` pixels.
void AddAdvertCard(const AdvertService& adverts, float width, float height, TextMetrics& metrics,
                   UIDrawList& out);

} // namespace gh
