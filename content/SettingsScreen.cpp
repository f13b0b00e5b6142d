#include "content/SettingsScreen.h"

#include <string>

#include "common/GameNames.h"
#include "content/UiKit.h"
#include "frontend/SettingsPanel.h"

namespace {

using gh::UILayout;

using ui::anchors::kCentre;

UILayout At(float x, float y, gh::Vec2 size) {
    return UILayout::Anchored(kCentre, {x, y}, size);
}

} // namespace

SettingsPanel& BuildSettingsPanel(gh::Scene& scene, int order) {
    gh::Object& canvas = ui::MakeCanvas(scene, "SettingsCanvas", order);
    auto& settings = canvas.AddComponent<SettingsPanel>();
    gh::Object& panel = ui::ModalPanel(canvas, ObjectNames::settingsPanel, {760, 600});
    ui::Label(panel, "Title", "SETTINGS", At(0, -240, {700, 70}), 54, ui::colors::Gold);

    struct Row {
        PlayerSettings::Setting setting;
        const char* caption;
    };
    static constexpr Row rows[] = {{PlayerSettings::MusicVolume, "Music volume"},
                                   {PlayerSettings::EffectsVolume, "Effects volume"},
                                   {PlayerSettings::ControlsSize, "Controls size"},
                                   {PlayerSettings::ControlsOpacity, "Controls opacity"},
                                   {PlayerSettings::LeftHanded, "Left-handed controls"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // Each row's objects are named after the setting's stored key.
        const std::string name(PlayerSettings::RangeOf(row.setting).key);
        const float y = -150 + 68 * static_cast<float>(i);
        ui::Label(panel, name + "Caption", row.caption, At(-140, y, {380, 56}), 30, ui::colors::Text,
                  gh::TextAlign::Left);
        auto& value = settings.values[static_cast<std::size_t>(row.setting)];
        if (row.setting == PlayerSettings::LeftHanded) {
            gh::Button& toggle = ui::MakeButton(
                panel, name, "", At(200, y, {244, 56}), [&settings] { settings.ToggleLeftHanded(); },
                ui::colors::ButtonQuiet, 28);
            value = toggle.object().FindChild("Label")->GetComponent<gh::Text>();
            continue;
        }
        const PlayerSettings::Setting setting = row.setting;
        ui::MakeButton(
            panel, name + "Down", "\u2212", At(110, y, {64, 56}),
            [&settings, setting] { settings.Change(setting, -1); }, ui::colors::ButtonQuiet, 34);
        value = &ui::Label(panel, name, "", At(200, y, {116, 56}), 30, ui::colors::Gold);
        ui::MakeButton(
            panel, name + "Up", "+", At(290, y, {64, 56}),
            [&settings, setting] { settings.Change(setting, 1); }, ui::colors::ButtonQuiet, 34);
    }
    ui::MakeButton(
        panel, "ResetControls", "Reset controls", At(-140, 220, {300, 70}),
        [&settings] { settings.ResetControls(); }, ui::colors::ButtonQuiet, 28);
    ui::MakeButton(
        panel, ObjectNames::CloseSettings, "Done", At(170, 220, {260, 70}),
        [&settings] { settings.CloseSettings(); }, ui::colors::Button, 30)
        .isMain = true;
    panel.SetActive(false);
    settings.settingsPanel = &panel;
    return settings;
}
