#include "content/SettingsResetStrip.h"

#include "content/UiKit.h"
#include "frontend/SettingsResetNotice.h"

void BuildSettingsResetStrip(gh::Scene& scene, int order) {
    gh::Object& root = ui::MakeCanvas(scene, "SettingsResetNotice", order);
    auto& canvas = *root.GetComponent<gh::Canvas>();
    // Hidden until its first frame has asked the store: never shown empty.
    canvas.SetEnabled(false);
    auto& notice = root.AddComponent<SettingsResetNotice>();
    notice.notice = &canvas;
    // Along the top, over the title rather than the buttons the player came for; the rest of the
    // screen takes the pointer as before.
    gh::Object& strip = ui::Box(root, "Strip", gh::UILayout::Anchored(ui::anchors::kTop, {0, 16}, {1200, 96}),
                                &ui::colors::Panel);
    notice.message =
        &ui::Label(strip, "Message", "", gh::UILayout::Anchored(ui::anchors::kLeft, {24, 0}, {1000, 84}), 22,
                   ui::colors::Text, gh::TextAlign::Left);
    ui::MakeButton(
        strip, "Dismiss", "OK", gh::UILayout::Anchored(ui::anchors::kLeft, {1060, 0}, {116, 64}),
        [&notice] { notice.Dismiss(); }, ui::colors::Button, 28);
}
