/*
 * Lays out the settings panel and the licences panel, each a modal layer on a canvas of its own.
 * The builders create the widgets, store pointers to those that change in the SettingsPanel or
 * LicencesPanel component, and bind the buttons to that component's methods. BuildSettingsPanel
 * also builds the licences, one order higher so that they cover the settings they are opened from.
 * Both layers start inactive, and the caller receives the SettingsPanel.
 */
#include "content/SettingsScreen.h"

#include <string>

#include "common/GameNames.h"
#include "content/UiKit.h"
#include "frontend/LicencesPanel.h"
#include "frontend/SettingsPanel.h"

namespace {

using gh::UILayout;

using ui::anchors::kCentre;

// Offsets are from the parent's centre with y growing downwards: titles have a negative y, the
// bottom buttons a positive one.
UILayout At(float x, float y, gh::Vec2 size) {
    return UILayout::Anchored(kCentre, {x, y}, size);
}

/// The licences panel, on a canvas of its own just above the settings panel's.
LicencesPanel& BuildLicencesPanel(gh::Scene& scene, int order) {
    gh::Object& canvas = ui::MakeCanvas(scene, "LicencesCanvas", order);
    // The component sits on the canvas, not on the layer that is hidden below, so it stays active
    // while its panel is not. The buttons' handlers hold a reference to it and need it to live as
    // long as they do.
    auto& licences = canvas.AddComponent<LicencesPanel>();
    gh::Object& panel = ui::ModalPanel(canvas, ObjectNames::licencesPanel, {1200, 680});
    ui::Label(panel, "Title", "LICENCES", At(0, -290, {700, 60}), 44, ui::colors::Gold);
    licences.pageText = &ui::Label(panel, ObjectNames::LicencesPage, "", At(0, -20, {1120, 460}), 21,
                                   ui::colors::Text, gh::TextAlign::Left);
    licences.previous = &ui::MakeButton(
        panel, ObjectNames::PreviousPage, "Previous", At(-420, 275, {220, 64}),
        [&licences] { licences.TurnPage(-1); }, ui::colors::ButtonQuiet, 26);
    licences.pageNumber =
        &ui::Label(panel, ObjectNames::LicencesPageNumber, "", At(-150, 275, {280, 64}), 24, ui::colors::Dim);
    licences.next = &ui::MakeButton(
        panel, ObjectNames::NextPage, "Next", At(120, 275, {220, 64}), [&licences] { licences.TurnPage(1); },
        ui::colors::ButtonQuiet, 26);
    gh::Button& close = ui::MakeButton(
        panel, ObjectNames::CloseLicences, "Close", At(420, 275, {220, 64}),
        [&licences] { licences.CloseLicences(); }, ui::colors::Button, 28);
    close.isMain = true;
    close.isBack = true;
    // The layer holds the shade, the frame and the widgets, so this one switch hides them all.
    panel.SetActive(false);
    licences.licencesPanel = &panel;
    return licences;
}

} // namespace

SettingsPanel& BuildSettingsPanel(gh::Scene& scene, int order, bool inRun) {
    gh::Object& canvas = ui::MakeCanvas(scene, "SettingsCanvas", order);
    auto& settings = canvas.AddComponent<SettingsPanel>();
    gh::Object& panel = ui::ModalPanel(canvas, ObjectNames::settingsPanel, {760, 650});
    ui::Label(panel, "Title", "SETTINGS", At(0, -265, {700, 70}), 54, ui::colors::Gold);

    // Steps puts the value between a minus and a plus button, Toggle makes the value the label of
    // a single button, and Shown has the value alone.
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
        // Seven rows run from -185 to 175, the last ending at 201, just above the bottom buttons,
        // which begin at 222. An eighth row at 235 would overlap them, so adding one means moving
        // the buttons or tightening the step.
        const float y = -185 + 60 * static_cast<float>(i);
        ui::Label(panel, name + "Caption", row.caption, At(-140, y, {380, 52}), 30, ui::colors::Text,
                  gh::TextAlign::Left);
        // Indexed by the setting's enum value and not by the row number, so rows can be reordered
        // freely. This is a reference to the stored pointer, filled in by either branch below.
        auto& value = settings.values[static_cast<std::size_t>(row.setting)];
        // Copied into the handlers by value, since they run long after this loop and its local
        // rows are gone.
        const PlayerSettings::Setting setting = row.setting;
        if (row.kind == Kind::Toggle) {
            gh::Button& toggle = ui::MakeButton(
                panel, name, "", At(200, y, {244, 52}), [&settings, setting] { settings.Toggle(setting); },
                ui::colors::ButtonQuiet, 28);
            // MakeButton names its text child "Label"; the lookup result is used unchecked and
            // depends on that name.
            value = toggle.object().FindChild("Label")->GetComponent<gh::Text>();
            continue;
        }
        // The value spans 142 to 258, and the step buttons at 110 and 290 meet it exactly,
        // covering 78 to 322 together. A toggle, 244 wide around 200, fills the same span, so the
        // column lines up.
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
        panel, "ResetControls", "Reset controls", At(-210, 255, {270, 66}),
        [&settings] { settings.ResetControls(); }, ui::colors::ButtonQuiet, 28);
    // Built before the button that opens it, because the handler captures the reference.
    LicencesPanel& licences = BuildLicencesPanel(scene, order + 1);
    ui::MakeButton(
        panel, ObjectNames::OpenLicences, "Licences", At(30, 255, {190, 66}),
        [&licences] { licences.OpenLicences(); }, ui::colors::ButtonQuiet, 28);
    gh::Button& done = ui::MakeButton(
        panel, ObjectNames::CloseSettings, "Done", At(240, 255, {210, 66}),
        [&settings] { settings.CloseSettings(); }, ui::colors::Button, 30);
    done.isMain = true;
    done.isBack = true;
    panel.SetActive(false);
    settings.settingsPanel = &panel;
    return settings;
}
