/*
 * Fills a canvas object given by the caller with the rating dialog and leaves it hidden, so the
 * caller has to activate `root` to show it. The RateUsStarManager on that object receives the star
 * and button presses, while closing goes to the caller's own handler.
 */
#include "content/RatingDialog.h"

#include <string>

#include "common/GameNames.h"
#include "content/FrontEndLook.h"
#include "content/UiKit.h"
#include "frontend/RateUsStarManager.h"

namespace {
using gh::UILayout;
using ui::anchors::kCentre;
} // namespace

// Ten half-star entries would fit as well; five keep the taps large.
RateUsStarManager& BuildRatingDialog(gh::Object& root, std::function<void()> hideRateus, bool hideClicks) {
    root.AddComponent<gh::Image>(ui::colors::Shade);
    ui::Box(root, "Frame", UILayout::Anchored(kCentre, {0, 0}, {760, 460}), &ui::colors::Dialog);
    ui::Label(root, "Question", "Enjoying Grimhollow?", UILayout::Anchored(kCentre, {0, -170}, {700, 60}), 44,
              ui::colors::Gold);
    ui::Label(root, "Hint", "Tap a star to rate the game", UILayout::Anchored(kCentre, {0, -118}, {700, 40}),
              26, ui::colors::Dim);

    auto& rating = root.AddComponent<RateUsStarManager>();
    rating.mailto = "support@vornak.games";
    rating.subject = "Grimhollow feedback";
    rating.body = "Hello Vornak team, here is what I think of Grimhollow: ";
    constexpr int kStars = 5;
    for (int i = 0; i < kStars; ++i) {
        // The stars centre on -240, -120, 0, 120 and 240; at 100 wide they leave gaps of 20,
        // symmetrical about the middle.
        const float x = -240 + 120 * static_cast<float>(i);
        // A dim slot behind each star keeps the row in sight while the stars are dark.
        const UILayout at = UILayout::Anchored(kCentre, {x, -20}, {100, 100});
        ui::Box(root, "Slot" + std::to_string(i), at, &ui::colors::StarSlot);
        gh::Button& star = ui::MakeButton(
            root, ObjectNames::Entry(ObjectNames::stars, i), "\u2605", at,
            [&rating, i] { rating.OnClicked(i); }, ui::colors::StarLit, 64);
        // Added in the order of the index that OnClicked receives, counted from 0, so stars[i] is
        // the star that reports i.
        rating.stars.emplace_back(&star.object());
    }
    // This button and the next share one place and size, so they would cover each other if shown
    // together. The manager gets their objects, not the buttons, which lets it switch each as a
    // whole.
    rating.buttonRateUs =
        &ui::MakeButton(root, ObjectNames::Rateus, "RATE ON THE STORE",
                        UILayout::Anchored(kCentre, {0, 110}, {420, 76}), [&rating] { rating.Rateus(); })
             .object();
    rating.buttonWriteUs =
        &ui::MakeButton(
             root, ObjectNames::SendEmail, "WRITE TO US", UILayout::Anchored(kCentre, {0, 110}, {420, 76}),
             [&rating] { rating.SendEmail(); }, ui::colors::ButtonQuiet)
             .object();
    // `hideClicks` says that the caller's handler makes its own click. True turns off the button's
    // press sound, which would otherwise play on top of it.
    gh::Button& close = ui::MakeButton(root, ObjectNames::HideRateus, "CLOSE",
                                       UILayout::Anchored(kCentre, {0, 190}, {220, 56}),
                                       std::move(hideRateus), ui::colors::ButtonQuiet, 24, !hideClicks);
    close.isMain = true;
    close.isBack = true; // the dialog has no Escape of its own: Back closes it
    root.SetActive(false);
    return rating;
}
