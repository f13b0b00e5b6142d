// The HUD's fighting gauges, beside the health bars: each fighter's special meter (it glows when a
// bolt is ready) and the combo counter of the string each fighter is landing, which shows from the
// second blow and goes when the string ends.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class Fighter;
class BattleFields;

class FightGauges : public gh::Behaviour {
  public:
    gh::Ref<BattleFields> battleControler;
    gh::Ref<gh::Bar> LeftMeter;
    gh::Ref<gh::Bar> RightMeter;
    gh::Ref<gh::Text> LeftCombo;
    gh::Ref<gh::Text> RightCombo;
    /// The meter's fill while it fills, and once a bolt is ready.
    gh::Color Filling{0.35f, 0.5f, 0.85f, 1};
    gh::Color Ready{0.55f, 0.9f, 1.0f, 1};

    void OnUpdate() override;

    /// What a combo counter reads for a string of `blows`: nothing below two.
    static std::string ComboText(int blows);

  private:
    void Show(Fighter* fighter, Fighter* target, gh::Bar* meter, gh::Text* combo) const;
};
