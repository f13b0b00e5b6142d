/*
 * Runs an endless sparring session driven by the fighters' blow signals, which are connected at
 * start. A blow on either fighter stamps lastBlowAt_, and the per-frame update compares that stamp
 * with game time to decide when to refill. Blows on the dummy first update the last-blow text,
 * while its string counter redraws a second text through its own signal. Fighters, dummy, buttons,
 * texts and bars may be unset and are then skipped.
 */
#include "battle/PracticeYard.h"

#include <cmath>
#include <string>

#include "combat/BlowString.h"
#include "combat/Fighter.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "frontend/Manager.h"
#include "platform/core/Clock.h"
#include "platform/engine/Engine.h"

namespace {
std::string Whole(float value) {
    return std::to_string(std::lround(value));
}
} // namespace

void PracticeYard::OnStart() {
    time().SetTimeScale(PlaySpeed);
    if (Player1) {
        Player1->enabled = true;
        playerBlows_ = Player1->onBlow.Connect([this](float, float) { AfterBlow(*Player1); });
    }
    if (Player2) {
        dummyBlows_ =
            Player2->onBlow.Connect([this](float damage, float taken) { OnDummyBlow(damage, taken); });
        if (BlowString* string = Player2->GetComponent<BlowString>())
            dummyString_ =
                string->onCounted.Connect([this, string] { ShowString(string->count(), string->damage()); });
    }
    // Reapplies the dummy's current mode so that the buttons' state matches it from the start.
    SetDummyMode(dummy ? dummy->mode : TrainingDummy::Stand);
    if (lastBlowText) lastBlowText->SetText("Last blow: -");
    ShowString(0, 0);
}

void PracticeYard::OnUpdate() {
    // A negative stamp means no blow is awaiting a refill; resetting it below makes the refill
    // happen once per lull.
    if (lastBlowAt_ >= 0 && time().time() - lastBlowAt_ >= RefillAfter) {
        Refill();
        lastBlowAt_ = -1;
    }
}

void PracticeYard::SetDummyMode(int mode) {
    if (mode < 0 || mode >= TrainingDummy::kModeCount) return;
    if (dummy) dummy->mode = static_cast<TrainingDummy::Mode>(mode);
    for (std::size_t i = 0; i < modeButtons.size(); ++i)
        if (modeButtons[i]) modeButtons[i]->SetInteractable(static_cast<int>(i) != mode);
}

void PracticeYard::home() {
    // Undoes the PlaySpeed set in OnStart before the menu loads.
    time().SetTimeScale(1);
    engine().scenes().LoadNow(SceneNames::MainMenu);
}

void PracticeYard::NextFighter() {
    // The remainder wraps the choice: with four looks, 3 becomes (3 + 1) % 4 = 0.
    Manager::CharacterIndex = (PlayerCharacter + 1) % static_cast<int>(kFighterLooks.size());
    engine().scenes().LoadNow(SceneNames::CrazylevelScene);
}

void PracticeYard::OnDummyBlow(float damage, float taken) {
    std::string blow;
    // Guarding is tested first, so a guarded blow that took nothing is not reported as spent on a
    // stagger.
    if (Player2->Guarding())
        blow = "guarded (" + Whole(damage) + " stopped)";
    else if (taken <= 0)
        blow = "none, spent on its stagger";
    else
        blow = Whole(taken) + " damage";
    if (lastBlowText) lastBlowText->SetText("Last blow: " + blow);
    AfterBlow(*Player2);
}

void PracticeYard::ShowString(int hits, float damage) {
    if (!stringText) return;
    if (hits == 0) {
        stringText->SetText("String: -");
        return;
    }
    stringText->SetText("String: " + std::to_string(hits) + (hits == 1 ? " hit, " : " hits, ") +
                        Whole(damage) + " damage");
}

void PracticeYard::AfterBlow(Fighter& struck) {
    // Even a guarded blow restarts the wait.
    lastBlowAt_ = time().time();
    // Nobody falls in the yard: the blow that would knock a fighter out gives it its health back.
    if (struck.health <= 0) {
        struck.health = Fighter::MaxHealth;
        if (gh::Bar* bar = (&struck == Player1.get() ? LeftBar : RightBar).get()) bar->SetSize(1);
    }
}

void PracticeYard::Refill() {
    for (Fighter* fighter : {Player1.get(), Player2.get()})
        if (fighter) fighter->health = Fighter::MaxHealth;
    for (gh::Bar* bar : {LeftBar.get(), RightBar.get()})
        if (bar) bar->SetSize(1);
}
