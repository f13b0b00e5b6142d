/*
 * Each change goes straight to PlayerSettings, and ShowValues then reads all settings back, so the
 * labels show what is held there and not what was asked for. Closing therefore has nothing to save
 * or undo.
 */
#include "frontend/SettingsPanel.h"

#include <string>

#include "platform/engine/Engine.h"

void SettingsPanel::OnCreate() {
    ShowValues();
}

void SettingsPanel::ShowValues() {
    for (int i = 0; i < PlayerSettings::kCount; ++i) {
        const auto setting = static_cast<PlayerSettings::Setting>(i);
        const int value = PlayerSettings::Get(setting);
        // The array is indexed by the Setting's number, so its order must follow that enum.
        auto& label = values[static_cast<std::size_t>(i)];
        if (!label) continue;
        switch (setting) {
        case PlayerSettings::LeftHanded:
        case PlayerSettings::Rumble:
            label->SetText(value ? "On" : "Off");
            break;
        case PlayerSettings::Difficulty:
            label->SetText(std::string(DifficultyName(static_cast<::Difficulty>(value))));
            break;
        // A setting without a case of its own is shown as a percentage: 70 reads "70%".
        default:
            label->SetText(std::to_string(value) + "%");
        }
    }
}

void SettingsPanel::OpenSettings() {
    ShowValues();
    if (settingsPanel) settingsPanel->SetActive(true);
}

void SettingsPanel::CloseSettings() {
    if (settingsPanel) settingsPanel->SetActive(false);
}

void SettingsPanel::Change(PlayerSettings::Setting setting, int steps) {
    PlayerSettings::Step(engine(), setting, steps);
    ShowValues();
}

void SettingsPanel::Toggle(PlayerSettings::Setting setting) {
    // Meant for on/off settings only: any non-zero value becomes 0, so a 70 would not come back on
    // the next press.
    PlayerSettings::Set(engine(), setting, PlayerSettings::Get(setting) ? 0 : 1);
    ShowValues();
}

void SettingsPanel::ResetControls() {
    PlayerSettings::ResetControls(engine());
    ShowValues();
}
