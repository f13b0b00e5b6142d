/*
 * Computes where the advert overlay's card and buttons go and what its texts say, drawing nothing
 * and keeping no state, so callers that pass the same screen size get the same rectangles.
 */
#include "platform/services/AdvertOverlay.h"

#include <algorithm>
#include <cmath>

namespace gh {

AdvertOverlayLayout LayOutAdvertOverlay(float screenWidth, float screenHeight) {
    AdvertOverlayLayout layout;
    // At 1080 pixels high s is 1.5, which makes the card 840 high and 1470 wide unless 94% of the
    // screen's width is less. Heights below 1 count as 1, so s stays above zero.
    const float s = std::max(screenHeight, 1.0f) / 720.0f;
    layout.scale = s;
    // Never wider than the screen, however narrow the window.
    const float cardW = std::min(980 * s, screenWidth * 0.94f), cardH = 560 * s;
    layout.card = {(screenWidth - cardW) / 2, (screenHeight - cardH) / 2, cardW, cardH};
    const float closeW = 170 * s, closeH = 60 * s, margin = 22 * s;
    layout.close = {layout.card.x + cardW - closeW - margin, layout.card.y + margin, closeW, closeH};
    const float actionW = 320 * s, actionH = 76 * s;
    layout.action = {layout.card.x + (cardW - actionW) / 2, layout.card.y + cardH - actionH - 36 * s, actionW,
                     actionH};
    return layout;
}

AdvertOverlayText DescribeAdvertOverlay(const AdOverlay& overlay) {
    AdvertOverlayText text;
    text.badge = "TEST ADVERT";
    // The network cannot tell a video that earns something in the game from one that does not, so
    // the overlay promises no reward.
    text.headline = overlay.video ? "Video advert" : "Interstitial advert";
    text.detail = std::string(AdRoleName(overlay.role));
    if (overlay.placement && !overlay.placement->empty()) text.detail += "  \xC2\xB7  " + *overlay.placement;
    text.note = "A simulated network: nothing was fetched and nobody is watching.";
    // Decides both the countdown and the close label, so they change together. Seconds are rounded
    // up: 4.2 left reads as 5, and 0 is not shown while the video runs.
    const bool playing = overlay.video && overlay.remainingSeconds > 0;
    if (overlay.video)
        text.countdown =
            playing
                ? "Ends in " + std::to_string(static_cast<int>(std::ceil(overlay.remainingSeconds))) + " s"
                : "Watched to the end";
    text.closeLabel = playing ? "Skip \xE2\x9C\x95" : "Close \xE2\x9C\x95";
    text.actionLabel = "Learn more";
    return text;
}

} // namespace gh
