/*
 * Refreshes both special meters and combo counters each frame. The fighters are looked up afresh
 * from the battle controller each time, because it replaces the player's object between bouts;
 * Show then runs once per side with the roles swapped. A missing fighter or component gives an
 * empty meter or a blank counter.
 */
#include "battle/FightGauges.h"

#include <string>

#include "combat/BlowString.h"
#include "combat/Fighter.h"
#include "combat/SpecialMeter.h"
#include "common/BattleFields.h"

std::string FightGauges::ComboText(int blows) {
    return blows >= 2 ? std::to_string(blows) + " HITS" : std::string();
}

void FightGauges::Show(Fighter* fighter, Fighter* target, gh::Bar* meter, gh::Text* combo) const {
    if (meter) {
        const SpecialMeter* gauge = fighter ? fighter->GetComponent<SpecialMeter>() : nullptr;
        meter->SetSize(gauge ? gauge->charge() : 0);
        meter->fillColor = gauge && gauge->ready() ? Ready : Filling;
    }
    if (combo) {
        // The string is kept on the fighter being hit, so the counter on one side reads the other
        // side's component.
        const BlowString* string = target ? target->GetComponent<BlowString>() : nullptr;
        const std::string text = ComboText(string ? string->count() : 0);
        if (combo->text() != text) combo->SetText(text);
    }
}

void FightGauges::OnUpdate() {
    if (!battleControler) return;
    gh::Object* p1 = battleControler->palayer1Instance.get();
    gh::Object* p2 = battleControler->palayer2Instance.get();
    Fighter* player = p1 ? p1->GetComponent<Fighter>() : nullptr;
    Fighter* opponent = p2 ? p2->GetComponent<Fighter>() : nullptr;
    Show(player, opponent, LeftMeter.get(), LeftCombo.get());
    Show(opponent, player, RightMeter.get(), RightCombo.get());
}
