// The practice yard ("CrazylevelScene"): the chosen fighter against a training dummy on an
// arena, with no timer, no rounds and no adverts; another fighter can be tried from the yard. The player
// picks what the dummy does; a readout tells the damage of the last blow that reached it (and whether it was
// guarded or spent on a stagger) and the dummy's latest string of blows (BlowString: the hits the battle's
// combo counter would show, and the damage they took). Health comes back: at once when a blow would
// knock a fighter out, and in full once neither fighter has been struck for RefillAfter.
// The fighters, the camera and the controls find the two fighters through the fields it shares
// with the battle controller.
#pragma once

#include <vector>

#include "combat/TrainingDummy.h"
#include "common/BattleFields.h"
#include "platform/core/Signal.h"
#include "platform/ui/UI.h"

class PracticeYard : public BattleFields {
  public:
    gh::Ref<TrainingDummy> dummy;
    /// The buttons that choose the dummy's mode, by TrainingDummy::Mode; the chosen one is not
    /// interactable.
    std::vector<gh::Ref<gh::Button>> modeButtons;
    gh::Ref<gh::Text> lastBlowText;
    gh::Ref<gh::Text> stringText;
    /// The health bars, filled again with the health.
    gh::Ref<gh::Bar> LeftBar;
    gh::Ref<gh::Bar> RightBar;
    /// Game seconds without a blow after which both fighters' health refills.
    float RefillAfter = 2.5f;

    /// The handler of each mode button, bound with its TrainingDummy::Mode.
    void SetDummyMode(int mode);
    /// Back to the main menu.
    void home();
    /// The yard anew with the next of the four fighters (the selection the battle reads too).
    void NextFighter();

    /// No video is offered in the yard.
    void videoFun() override {}

    void OnStart() override;
    void OnUpdate() override;

  private:
    void OnDummyBlow(float damage, float taken);
    void AfterBlow(Fighter& struck);
    void Refill();
    void ShowString(int hits, float damage);

    double lastBlowAt_ = -1; // on either fighter, game seconds
    gh::Signal<float, float>::Connection dummyBlows_, playerBlows_;
    gh::Signal<>::Connection dummyString_;
};
