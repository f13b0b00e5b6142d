// The logo screen in front of the main menu: on the first visit of a process it hides the menu,
// fills its loading bar at a fixed rate and then reveals the menu; on later visits it reveals the
// menu at once. It also seeds the default player name in the stored settings.
#pragma once

#include "platform/core/Behaviour.h"

namespace gh {
class FillImage;
}

class LogoPresetation : public gh::Behaviour {
    /// True while the bar fills (first visit only).
    bool execution = false;

  public:
    /// True until the first logo screen of the process is created; never stored.
    static bool firstLaunch;
    gh::Ref<gh::Object> mainCanvas;
    gh::Ref<gh::Object> ExitCanvas;
    /// Game seconds between the full bar and the reveal of the menu.
    float loadSceneAfter = 4;
    /// The logo's loading group, hidden as soon as the bar is full.
    gh::Ref<gh::Object> loadobj;
    /// Carries the bar's FillImage.
    gh::Ref<gh::Object> loadingBarFiller;
    /// Fill per game second.
    float Speed = 0.2f;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    /// Reveals the menu: shows its canvases and hides the logo screen (a delayed call by name).
    void StartMainCanvas();
    gh::FillImage* Bar() const;
};
