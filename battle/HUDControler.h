// The battle's heads-up display: both fighters' names, the bout timer and two health bars that
// drain toward the fighters' health a fixed step per frame.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class Fighter;
class BattleFields;

class HUDControler : public gh::Behaviour {
  public:
    gh::Ref<Fighter> Player1;
    gh::Ref<Fighter> Player2;
    gh::Ref<gh::Text> Player1Text;
    gh::Ref<gh::Text> Player2Text;
    gh::Ref<gh::Bar> LeftBar;
    gh::Ref<gh::Bar> RightBar;
    gh::Ref<BattleFields> battleControler;
    gh::Ref<gh::Text> timerText;

    void OnStart() override;
    void OnUpdate() override;

  private:
    void TakeFighters();
};
