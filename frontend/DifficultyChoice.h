// The difficulty as the character selection shows it: a button that reads the difficulty the run
// will be fought at and moves on to the next one (Easy, Normal, Hard, then Easy again) when
// pressed. The choice is the settings panel's, stored with the other settings.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class DifficultyChoice : public gh::Behaviour {
  public:
    /// The button's label.
    gh::Ref<gh::Text> label;

    void NextDifficulty();

    void OnCreate() override;

  private:
    void Show();
};
