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

SettingsPanel& BuildSettingsPanel(gh::Scene& scene, int order, bool inRun) {
    gh::Object& canvas = ui::MakeCanvas(scene, "SettingsCanvas", order);
    auto& settings = canvas.AddComponent<SettingsPanel>();
    gh::Object& panel = ui::ModalPanel(canvas, ObjectNames::settingsPanel, {760, 650});
    ui::Label(panel, "Title", "SETTINGS", At(0, -265, {700, 70}), 54, ui::colors::Gold);

    enum class Kind { Steps, Toggle, Shown };
    struct Row {
        PlayerSettings::Setting setting;
        const char* caption;
        Kind kind;
    };
    // A run's opponents are made as it starts: within one the difficulty is only shown.
    const Row rows[] = {{PlayerSettings::MusicVolume, "Music volume", Kind::Steps},
                        {PlayerSettings::EffectsVolume, "Effects volume", Kind::Steps},
                        {PlayerSettings::ControlsSize, "Controls size", Kind::Steps},
                        {PlayerSettings::ControlsOpacity, "Controls opacity", Kind::Steps},
                        {PlayerSettings::LeftHanded, "Left-handed controls", Kind::Toggle},
                        {PlayerSettings::Difficulty, inRun ? "Difficulty (this run)" : "Difficulty level",
                         inRun ? Kind::Shown : Kind::Steps},
                        {PlayerSettings::Rumble, "Rumble on blows", Kind::Toggle}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // Each row's objects are named after the setting's stored key.
        const std::string name(PlayerSettings::RangeOf(row.setting).key);
        const float y = -185 + 60 * static_cast<float>(i);
        ui::Label(panel, name + "Caption", row.caption, At(-140, y, {380, 52}), 30, ui::colors::Text,
                  gh::TextAlign::Left);
        auto& value = settings.values[static_cast<std::size_t>(row.setting)];
        const PlayerSettings::Setting setting = row.setting;
        if (row.kind == Kind::Toggle) {
            gh::Button& toggle = ui::MakeButton(
                panel, name, "", At(200, y, {244, 52}), [&settings, setting] { settings.Toggle(setting); },
                ui::colors::ButtonQuiet, 28);
            value = toggle.object().FindChild("Label")->GetComponent<gh::Text>();
            continue;
        }
        value = &ui::Label(panel, name, "", At(200, y, {116, 52}), 30, ui::colors::Gold);
        if (row.kind == Kind::Shown) continue;
        ui::MakeButton(
            panel, name + "Down", "\u2212", At(110, y, {64, 52}),
            [&settings, setting] { settings.Change(setting, -1); }, ui::colors::ButtonQuiet, 34);
        ui::MakeButton(
            panel, name + "Up", "+", At(290, y, {64, 52}),
            [&settings, setting] { settings.Change(setting, 1); }, ui::colors::ButtonQuiet, 34);
    }
    ui::MakeButton(
        panel, "ResetControls", "Reset controls", At(-140, 255, {300, 66}),
        [&settings] { settings.ResetControls(); }, ui::colors::ButtonQuiet, 28);
    gh::Button& done = ui::MakeButton(
        panel, ObjectNames::CloseSettings, "Done", At(170, 255, {260, 66}),
        [&settings] { settings.CloseSettings(); }, ui::colors::Button, 30);
    done.isMain = true;
    done.isBack = true;
    panel.SetActive(false);
    settings.settingsPanel = &panel;
    return settings;
}
