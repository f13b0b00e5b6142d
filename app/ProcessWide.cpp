/*
 * Copies static values that several game and engine classes hold into an object and back, or sets
 * them to their starting state. Those classes stay the owners, so a saved object is a mere
 * snapshot: take it before Reset and call Restore on it afterwards. A value left out of one of the
 * three functions would leak from one run into another.
 */
#include "app/ProcessWide.h"

#include "adverts/GameManager.h"
#include "battle/BattleControler.h"
#include "combat/Fighter.h"
#include "common/Fighters.h"
#include "frontend/LogoPresetation.h"
#include "frontend/Manager.h"
#include "frontend/vidmngr.h"
#include "platform/ui/UI.h"

void ProcessWide::Reset() {
    Manager::CharacterIndex = 0;
    BattleControler::StageIndex = 0;
    Fighter::MaxHealth = kFullHealth;
    LogoPresetation::firstLaunch = true;
    vidmngr::vid = false;
    GameManager::developerKeys = false;
    RunRecord::Forget();
    gh::UIRect::ResetShownCount();
    ScreenMusic::StartOver();
}

ProcessWide ProcessWide::Save() {
    // The defaults are not the starting state (maxHealth is 0 here), so each is overwritten below.
    ProcessWide v;
    v.character = Manager::CharacterIndex;
    v.stage = BattleControler::StageIndex;
    v.maxHealth = Fighter::MaxHealth;
    v.firstLaunch = LogoPresetation::firstLaunch;
    v.video = vidmngr::vid;
    v.developerKeys = GameManager::developerKeys;
    v.run = RunRecord::Save();
    v.shownCount = gh::UIRect::shownCount();
    v.music = ScreenMusic::Save();
    return v;
}

void ProcessWide::Restore() const {
    Manager::CharacterIndex = character;
    BattleControler::StageIndex = stage;
    Fighter::MaxHealth = maxHealth;
    LogoPresetation::firstLaunch = firstLaunch;
    vidmngr::vid = video;
    GameManager::developerKeys = developerKeys;
    RunRecord::Restore(run);
    gh::UIRect::SetShownCount(shownCount);
    ScreenMusic::Restore(music);
}
