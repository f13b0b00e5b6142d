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
        if (auto& label = values[static_cast<std::size_t>(i)])
            label->SetText(setting == PlayerSettings::LeftHanded ? (value ? "On" : "Off")
                                                                 : std::to_string(value) + "%");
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

void SettingsPanel::ToggleLeftHanded() {
    PlayerSettings::Set(engine(), PlayerSettings::LeftHanded,
                        PlayerSettings::Get(PlayerSettings::LeftHanded) ? 0 : 1);
    ShowValues();
}

void SettingsPanel::ResetControls() {
    PlayerSettings::ResetControls(engine());
    ShowValues();
}
