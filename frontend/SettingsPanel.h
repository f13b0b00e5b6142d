// The settings panel, opened from the main menu and from the battle's pause panel: the music's
// and the effects' volume, the size, opacity and hand of the on-screen controls, the difficulty
// and the rumble switch, each shown with its value and changed in steps or toggled; a button puts
// the controls back as they were. Closed by its Done, which Back (Escape) presses too. It leaves the
// time scale alone, so a fight paused behind it stays frozen.
#pragma once

#include <array>

#include "frontend/PlayerSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class SettingsPanel : public gh::Behaviour {
  public:
    gh::Ref<gh::Object> settingsPanel;
    /// The label that shows each setting's value, by PlayerSettings::Setting.
    std::array<gh::Ref<gh::Text>, PlayerSettings::kCount> values;

    void OpenSettings();
    void CloseSettings();
    bool IsOpen() const { return settingsPanel && settingsPanel->activeSelf(); }
    /// Moves a setting by `steps` of its step (the panel's - and + buttons).
    void Change(PlayerSettings::Setting setting, int steps);
    /// Flips an on/off setting (the left-handed layout, rumble).
    void Toggle(PlayerSettings::Setting setting);
    void ResetControls();

    void OnCreate() override;

  private:
    void ShowValues();
};
