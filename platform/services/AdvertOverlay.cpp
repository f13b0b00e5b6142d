/*
 * Draws the advert that covers the screen, working from state to geometry to words to draw
 * commands. AddAdvertCard asks the service for the current overlay, gets rectangles and texts from
 * the two functions above it, and appends panels and text from back to front. Those two functions
 * depend on their arguments alone, so calling the layout again with the same screen size gives the
 * rectangles that were drawn. Nothing is kept between frames: the countdown and the bar follow the
 * overlay's remaining seconds.
 */
#include "platform/services/AdvertOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UI.h"

namespace gh {
namespace {

Rect Lowered(Rect r, float by) {
    r.y += by;
    return r;
}
PanelStyle Fill(float radius, const Color& color) {
    return {radius, color, color};
}

} // namespace

AdvertOverlayLayout LayOutAdvertOverlay(float screenWidth, float screenHeight) {
    AdvertOverlayLayout layout;
    // Height alone sets the scale: 720 gives 1 and 1080 gives 1.5. The floor of one pixel keeps it
    // above zero for a window with no height.
    const float s = std::max(screenHeight, 1.0f) / 720.0f;
    layout.scale = s;
    // Never wider than the screen, however narrow the window.
    const float cardW = std::min(980 * s, screenWidth * 0.94f), cardH = 560 * s;
    // Centred; at 1280x720 the card is 980x560 at (150, 80). A narrow window shrinks only its
    // width, since the height follows the scale.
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
    // A video with no seconds left counts as played out, so its label changes from skipping to
    // closing. Rounding up shows 14.2 as 15 and 0.3 as 1, so a playing video never reads 0 s. An
    // interstitial leaves the countdown empty, which AddAdvertCard takes as the sign to draw no
    // bar.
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

void AddAdvertCard(const AdvertService& adverts, float width, float height, TextMetrics& metrics,
                   UIDrawList& out) {
    const auto overlay = adverts.overlay();
    if (!adverts.covering() || !overlay) return;
    const AdvertOverlayLayout layout = LayOutAdvertOverlay(width, height);
    const AdvertOverlayText text = DescribeAdvertOverlay(*overlay);
    const float s = layout.scale;
    const Rect& card = layout.card;
    out.AddPanel({0, 0, width, height}, Fill(0, {0.01f, 0.01f, 0.03f, 0.94f}));
    // The shadow is the card's own shape moved down, added first so that the card covers all but
    // its lower edge.
    out.AddPanel(Lowered(card, 8 * s), Fill(26 * s, {0, 0, 0, 0.5f}));
    out.AddPanel(card, {26 * s, {0.2f, 0.27f, 0.45f, 1}, {0.07f, 0.08f, 0.16f, 1}});

    const Color gold{0.98f, 0.8f, 0.3f, 1}, ink{0.1f, 0.08f, 0.05f, 1}, white{0.97f, 0.96f, 0.93f, 1};
    // The 0.5 centres the words on x, so callers pass the middle of a panel, not its left edge.
    auto line = [&](const std::string& words, float x, float y, float pixels, const Color& color,
                    FontWeight weight, TextShadow shadow = TextShadow::None) {
        out.AddText({words, x, y, pixels, color, 0.5f, weight, shadow});
    };
    // Measured at the size and weight the badge is drawn with, plus 15 reference pixels of padding
    // on each side.
    const float badgeW = metrics.Measure(text.badge, 22 * s, FontWeight::Bold).x + 30 * s;
    const Rect badge{card.x + 28 * s, card.y + 30 * s, badgeW, 40 * s};
    out.AddPanel(badge, Fill(20 * s, gold));
    line(text.badge, badge.x + badge.w / 2, badge.y + 7 * s, 22 * s, ink, FontWeight::Bold);

    const float mid = card.x + card.w / 2;
    line(text.headline, mid, card.y + 130 * s, 64 * s, white, FontWeight::Bold, TextShadow::Drop);
    line(text.detail, mid, card.y + 220 * s, 28 * s, {0.78f, 0.84f, 0.95f, 1}, FontWeight::Regular,
         TextShadow::Drop);
    // With a countdown the note moves down from 320 to 390, clear of the bar at 300 and the words
    // at 334.
    line(text.note, mid, card.y + (text.countdown.empty() ? 320 : 390) * s, 24 * s, {0.62f, 0.68f, 0.8f, 1},
         FontWeight::Regular, TextShadow::Drop);
    if (!text.countdown.empty()) {
        const Rect track{card.x + 140 * s, card.y + 300 * s, card.w - 280 * s, 18 * s};
        out.AddPanel(track, Fill(9 * s, {0, 0, 0, 0.45f}));
        // Share already played: 6 of 15 seconds left gives 0.6. A total of zero skips the division
        // and fills the bar.
        const float played =
            overlay->totalSeconds > 0
                ? 1 - std::clamp(overlay->remainingSeconds / overlay->totalSeconds, 0.0f, 1.0f)
                : 1;
        out.AddPanel(FilledRect(track, played, FillOrigin::Left), {9 * s, Lighter(gold, 0.3f), gold});
        line(text.countdown, mid, track.y + 34 * s, 30 * s, gold, FontWeight::Bold, TextShadow::Drop);
    }

    out.AddPanel(layout.close, Fill(14 * s, {1, 1, 1, 0.16f}));
    line(text.closeLabel, layout.close.x + layout.close.w / 2, layout.close.y + 14 * s, 28 * s, white,
         FontWeight::Bold);
    out.AddPanel(Lowered(layout.action, 4 * s), Fill(18 * s, {0, 0, 0, 0.35f}));
    out.AddPanel(layout.action, {18 * s, Lighter(gold, 0.25f), Darker(gold, 0.2f)});
    line(text.actionLabel, layout.action.x + layout.action.w / 2, layout.action.y + 19 * s, 32 * s, ink,
         FontWeight::Bold);
}

} // namespace gh
