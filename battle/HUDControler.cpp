/*
 * Shows the fighters' names, the round time and the health bars. The fighters are taken from the
 * battle controller and kept until one is missing; OnUpdate then takes them again and refills both
 * bars.
 */
#include "battle/HUDControler.h"

#include <string>

#include "combat/Fighter.h"
#include "common/BattleFields.h"

namespace {
// Counted in frames, not time: a full bar empties in 100 frames, also behind a panel.
constexpr float kDrainPerFrame = 0.01f;

// The bar moves down only, so regained health does not raise it. The last step may pass the target
// by less than one step: at 0.505 with health at 0.5 it ends on 0.495.
void Drain(gh::Bar& bar, const Fighter& fighter) {
    if (bar.size() > fighter.HealthPercent()) bar.SetSize(bar.size() - kDrainPerFrame);
}

} // namespace

void HUDControler::TakeFighters() {
    gh::Object* p1 = battleControler->palayer1Instance.get();
    gh::Object* p2 = battleControler->palayer2Instance.get();
    Player1 = p1 ? p1->GetComponent<Fighter>() : nullptr;
    Player2 = p2 ? p2->GetComponent<Fighter>() : nullptr;
    if (Player1Text && Player1) Player1Text->SetText(Player1->FighterName);
    if (Player2Text && Player2) Player2Text->SetText(Player2->FighterName);
}

void HUDControler::OnStart() {
    if (battleControler) TakeFighters();
}

void HUDControler::OnUpdate() {
    if (!battleControler) return;
    if (!Player1 || !Player2) {
        TakeFighters();
        if (LeftBar) LeftBar->SetSize(1);
        if (RightBar) RightBar->SetSize(1);
    }
    if (timerText) timerText->SetText(std::to_string(battleControler->RoundTime));
    if (LeftBar && Player1) Drain(*LeftBar, *Player1);
    if (RightBar && Player2) Drain(*RightBar, *Player2);
}
