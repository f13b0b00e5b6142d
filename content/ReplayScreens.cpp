#include "content/ReplayScreens.h"

#include "common/GameNames.h"
#include "content/UiKit.h"
#include "frontend/ReplayActions.h"
#include "frontend/ReplayBanner.h"

namespace {
using gh::UILayout;
using gh::Vec2;
using ui::anchors::kBottom;
using ui::anchors::kCentre;
using ui::anchors::kTop;
} // namespace

ReplayActions& ReplayButtons(gh::Object& panel, gh::Object& noteParent, const ReplayButtonsLayout& layout) {
    auto& actions = panel.AddComponent<ReplayActions>();
    ReplayActions* target = &actions;
    ui::MakeButton(
        panel, ObjectNames::watchReplay, "Watch replay", layout.watch, [target] { target->watchReplay(); },
        ui::colors::ButtonQuiet, layout.fontSize);
    ui::MakeButton(
        panel, ObjectNames::shareReplay, "Share replay", layout.share, [target] { target->shareReplay(); },
        ui::colors::ButtonQuiet, layout.fontSize);
    actions.note = &ui::Label(noteParent, ObjectNames::replayNote, "", layout.note, 20, ui::colors::Dim);
    return actions;
}

ReplayButtonsLayout ReplayRow(float y) {
    constexpr float width = 300, gap = 20, height = 60;
    return {UILayout::Anchored(kCentre, {-(width + gap) / 2, y}, {width, height}),
            UILayout::Anchored(kCentre, {(width + gap) / 2, y}, {width, height}),
            UILayout::Anchored(kCentre, {0, y + height / 2 + 30}, {820, 52})};
}

void DecorateReplay(gh::Scene& scene) {
    // Above the fight's panels and banner, out of the way of the health bars and the clock at the top
    // and of the on-screen controls at the bottom corners.
    gh::Object& layer = ui::FitToHeight(ui::MakeCanvas(scene, ReplayTheatre::kBannerRoot, 20));
    // The player's pointers, focus and Back reach the banner's buttons alone: the replayed scene's
    // own buttons are pressed by the recording.
    scene.System<gh::UISystem>().inputRoot = &layer;
    auto& banner = layer.AddComponent<ReplayBanner>();
    static const gh::Color strip{0.05f, 0.04f, 0.06f, 0.88f};
    // One low strip under the clock's wins count, clear of the fighters' heads.
    gh::Object& top = ui::Box(layer, "Strip", UILayout::Anchored(kTop, {0, 166}, {740, 46}), &strip);
    banner.title = &ui::Label(top, "Title", "REPLAY", UILayout::Anchored({0, 0.5f}, {16, 0}, {250, 40}), 28,
                              ui::colors::Gold, gh::TextAlign::Left);
    banner.matchText = &ui::Label(top, "Match", "", UILayout::Anchored({1, 0.5f}, {-16, 0}, {450, 36}), 22,
                                  ui::colors::Text, gh::TextAlign::Right);

    gh::Object& row = ui::Box(layer, "Controls", UILayout::Anchored(kBottom, {0, -28}, {600, 64}));
    ReplayBanner* target = &banner;
    auto button = [&](const char* name, const char* label, float x, void (ReplayBanner::*fn)(),
                      gh::Color color) {
        return &ui::MakeButton(
            row, name, label, UILayout::Anchored(kCentre, {x, 0}, {180, 60}),
            [target, fn] { (target->*fn)(); }, color, 26,
            // Silent: the scene's own UI sound player is the replayed game's, which the banner leaves alone.
            false);
    };
    gh::Button* pause =
        button(ObjectNames::TogglePause, "Pause", -200, &ReplayBanner::TogglePause, ui::colors::Button);
    pause->isMain = true;
    banner.pauseLabel = pause->object().FindChild("Label")->GetComponent<gh::Text>();
    gh::Button* speed = button(ObjectNames::ToggleSpeed, "Speed 1\u00d7", 0, &ReplayBanner::ToggleSpeed,
                               ui::colors::ButtonQuiet);
    banner.speedLabel = speed->object().FindChild("Label")->GetComponent<gh::Text>();
    // Not a Back button: Back comes with the sampled input, over a replay the recorded game's; the
    // player's Escape leaves through the live input.
    button(ObjectNames::LeaveReplay, "Leave", 200, &ReplayBanner::LeaveReplay, ui::colors::ButtonQuiet);
}
