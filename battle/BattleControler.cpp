/*
 * Drives a battle from stage to stage. OnCreate and OnStart prepare the first bout; after that
 * OnUpdate counts the clock down and looks for a fighter without health, and the outcome methods
 * raise RestartStage or LoadNextStage. A later OnUpdate turns the flag into a routine, which
 * waits, celebrates and ends in RefightSetUp or StageAdvance, and both of these go through
 * BoutSetUp. Panels hold the fight with a time scale of 0 until a button handler restores it.
 */
#include "battle/BattleControler.h"

#include <string>

#include "adverts/GameManager.h"
#include "battle/BannerControler.h"
#include "combat/Fighter.h"
#include "combat/GameUtilities.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "common/SettingsKeys.h"
#include "common/Stages.h"
#include "frontend/Manager.h"
#include "frontend/RunRecord.h"
#include "frontend/RunSummary.h"
#include "frontend/Tutorials.h"
#include "platform/animation/Animation.h"
#include "platform/core/Input.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/services/SettingsStore.h"

namespace {

// The wins need not be consecutive: a loss leaves wincounter as it is.
constexpr int kWinsPerStage = 2;
constexpr float kPlaySpeed = BattleFields::PlaySpeed; // after the instruction panel and after a pause

void SetActive(const gh::Ref<gh::Object>& object, bool on) {
    if (object) object->SetActive(on);
}

gh::Animator* AnimatorOn(const gh::Ref<gh::Object>& object) {
    return object ? object->GetComponent<gh::Animator>() : nullptr;
}

void SetKinematic(const gh::Ref<gh::Object>& object, bool on) {
    if (!object) return;
    if (auto* body = object->GetComponent<gh::RigidBody>()) body->SetKinematic(on);
}

} // namespace

// ---- stage set-up ----

const std::vector<gh::Ref<gh::Transform>>& BattleControler::StartList(int stage) const {
    switch (stage) {
    case 0:
        return Stage1Positions;
    case 1:
        return Stage2Positions;
    case 2:
        return Stage3Positions;
    default:
        return Stage4Positions;
    }
}

// Does not remove an earlier copy, so StageAdvance and RefightSetUp destroy the old one first. The
// stage's start list must not be empty, and CharacterIndex must be a valid index into Players, as
// neither is checked.
void BattleControler::SpawnPlayer(int stage) {
    const gh::Transform& start = *StartList(stage).front();
    gh::Object& copy = scene().Spawn(*Players[static_cast<std::size_t>(Manager::CharacterIndex)],
                                     start.position(), start.rotation());
    palayer1Instance = &copy;
    Player1 = copy.GetComponent<Fighter>();
    Player1->playerType = Fighter::Player;
    copy.SetActive(true);
    copy.SetTag(Tags::Player1);
}

// Enemies is indexed along with Stages and must be at least as long. A stage without an entry in
// StageMusic keeps the previous BGMusic.
void BattleControler::ShowOnlyStage(int stage) {
    for (std::size_t i = 0; i < Stages.size(); ++i) {
        bool current = static_cast<int>(i) == stage;
        SetActive(Stages[i], current);
        SetActive(Enemies[i], current);
    }
    if (stage >= 0 && static_cast<std::size_t>(stage) < StageMusic.size())
        BGMusic = StageMusic[static_cast<std::size_t>(stage)];
    // Once the fight's music has begun, a new arena brings in its own tune.
    if (MusicPlayer && MusicPlayer->clip() && MusicPlayer->clip() != BGMusic)
        GameUtilities::playSound(BGMusic, *MusicPlayer);
}

void BattleControler::OnCreate() {
    PlayerCharacter = Manager::CharacterIndex;
    StageIndex = FirstStageOf(PlayerCharacter);
    ShowOnlyStage(StageIndex);
    SpawnPlayer(StageIndex);
    // Must follow SpawnPlayer, which sets the Player1 whose name opens the record.
    RunRecord::Begin(Player1->FighterName);
    palayer2Instance = Enemies[static_cast<std::size_t>(StageIndex)];
    Player2 = palayer2Instance->GetComponent<Fighter>();
    palayer2Instance->SetActive(true);
}

// Common end of both ways into a later bout. With refight the same opponent object is used again,
// so its health and position are put back; on a new stage the opponent is taken as it stands. The
// bout is left frozen behind the instruction panel until a button releases it.
void BattleControler::BoutSetUp(bool refight) {
    SpawnPlayer(StageIndex);
    const auto s = static_cast<std::size_t>(StageIndex);
    palayer2Instance = Enemies[s];
    Player2 = palayer2Instance->GetComponent<Fighter>();
    if (refight) {
        Player2->health = kFullHealth;
        Enemies[s]->transform().SetPosition(kStages[s].opponentReset);
    }
    Enemies[s]->SetActive(true);
    RoundTime = kBoutSeconds;
    showInstruction();
    banner->showFight();
    TraceBoutBegins();
    // Set directly, so OnUpdate's wait for the banner, which also starts the music, applies to the
    // first bout alone.
    battleStarted = true;
    battleEnded = false;
    Player1->enabled = true;
    Player2->enabled = true;
}

// The counter rises before the next bout is set up, also after the last stage; OnUpdate then finds
// it equal to kStageCount and leaves the scene.
void BattleControler::StageAdvance() {
    ++counter;
    if (palayer1Instance) palayer1Instance->Destroy();
    palayer2Instance = nullptr;
    LoadNextStage = false;
    StageIndex = NextStage(StageIndex);
    ShowOnlyStage(StageIndex);
    BoutSetUp(false);
}

// The player is replaced by a fresh copy, while the opponent is switched off and on again by
// BoutSetUp. Its body was made kinematic by CelebrateWinner and has to be handed back to physics
// here.
void BattleControler::RefightSetUp() {
    if (palayer1Instance) palayer1Instance->Destroy();
    SetActive(palayer2Instance, false);
    SetKinematic(palayer2Instance, false);
    RestartStage = false;
    BoutSetUp(true);
}

// ---- the bout loop ----

void BattleControler::TraceBoutBegins() {
    ++boutsBegun;
    gh::Trace& trace = engine().trace();
    if (!trace.Wanted()) return;
    trace.Emit("bout", {{"op", std::string("begin")},
                        {"number", std::int64_t{boutsBegun}},
                        {"stage", std::int64_t{StageIndex}},
                        {"fighter", Player1 ? Player1->FighterName : std::string()},
                        {"opponent", Player2 ? Player2->FighterName : std::string()}});
}

// Carries the same number as the bout's begin entry, so the two can be paired.
void BattleControler::TraceBoutEnds(bool won) {
    gh::Trace& trace = engine().trace();
    if (trace.Wanted())
        trace.Emit("bout", {{"op", std::string("end")}, {"number", std::int64_t{boutsBegun}}, {"won", won}});
}

void BattleControler::OnStart() {
    showInstruction();
    banner->showFight();
    TraceBoutBegins();
    counter = 0;
    wincounter = 0;
}

void BattleControler::OnUpdate() {
    if (counter == kStageCount) {
        RunRecord::End();
        // StageAdvance has just gone through showInstruction, which set the scale to 0; it goes
        // back to 1 before the next scene loads.
        time().SetTimeScale(1);
        engine().scenes().LoadNow(SceneNames::CharacterSelection);
    }
    if (input().keyboard.Held(gh::KeyCode::Escape)) showPause();
    // The flag is cleared as soon as its routine is started; left up, it would start another one
    // every frame.
    if (LoadNextStage) {
        StartRoutine(loadNext());
        LoadNextStage = false;
    } else if (RestartStage) {
        StartRoutine(Restart());
        RestartStage = false;
    }
    if (!battleStarted) {
        if (!banner->isAnimating()) {
            battleStarted = true;
            Player1->enabled = true;
            Player2->enabled = true;
            if (MusicPlayer) GameUtilities::playSound(BGMusic, *MusicPlayer);
        }
        if (!battleStarted) return;
    }
    if (battleEnded) return;

    const float now = static_cast<float>(time().time());
    // RoundTime stops at 0, so ExpireTime runs once per bout. It takes the loser's health away,
    // and the checks below then end the bout in the same frame.
    if (RoundTime >= 1 && now - LastTimeUpdate > 1.0f) {
        --RoundTime;
        LastTimeUpdate = now;
        if (RoundTime == 0) ExpireTime();
    }
    // The player is tested first, so if both fighters are down in the same frame the bout counts
    // as lost.
    if (Player1->HealthPercent() <= 0) {
        LossOutcome();
    } else if (Player2->HealthPercent() <= 0) {
        WinOutcome();
    }
}

// looseCounter counts losses in a row, because a win sets it back to 0. The first loss leads to a
// refight; from the second on the skip panel is shown and no flag is raised, so what follows
// depends on the player's answer there.
void BattleControler::LossOutcome() {
    ifwin = false;
    ++looseCounter;
    RunRecord::BoutLost();
    TraceBoutEnds(false);
    banner->showYouLoose();
    battleEnded = true;
    Player1->enabled = false;
    Player2->enabled = false;
    if (looseCounter > 1) {
        showSkip();
    } else {
        RestartStage = true;
    }
}

// With two wins needed, the first shows 2 - 1 = 1 still to go and asks for a refight. The second
// zeroes wincounter, records the stage as cleared and asks for the next stage.
void BattleControler::WinOutcome() {
    ifwin = true;
    time().SetTimeScale(1);
    ++wincounter;
    looseCounter = 0;
    RunRecord::BoutWon();
    TraceBoutEnds(true);
    banner->showYouWin();
    battleEnded = true;
    Player1->enabled = false;
    Player2->enabled = false;
    if (wincounter < kWinsPerStage) {
        RestartStage = true;
        SetWinText(kWinsPerStage - wincounter);
    } else {
        wincounter = 0;
        RunRecord::StageCleared();
        if (OnLastStageOfRun()) SetActive(winsNeeded, false);
        if (gm) gm->win = true;
        LoadNextStage = true;
    }
}

// A tie goes against the player. At 60 to 40 the first line fells the opponent and the second
// finds 0 >= 60 false; at 50 to 50 the first does nothing and the second fells the player.
void BattleControler::ExpireTime() {
    if (Player1->HealthPercent() > Player2->HealthPercent()) Player2->health = 0;
    if (Player2->HealthPercent() >= Player1->HealthPercent()) Player1->health = 0;
}

// Skipped stages count as passed too, since they also go through StageAdvance. Ask before
// StageAdvance raises the counter: afterwards the answer is for the next stage.
bool BattleControler::OnLastStageOfRun() const {
    return counter == kStageCount - 1;
}

void BattleControler::SetWinText(int value) {
    if (wintext) wintext->SetText(std::to_string(value));
}

void BattleControler::SetOpponentAnimation(bool on) {
    if (auto* animator = AnimatorOn(palayer2Instance)) animator->SetEnabled(on);
}

void BattleControler::showInstruction() {
    SetOpponentAnimation(false);
    time().SetTimeScale(0);
    SetActive(instructionPannel, true);
    SetActive(cfpp, false);
}

// Called on every frame in which Escape is held, so it runs repeatedly during one press. The
// opponent's pause flag set here is cleared by BackToFight.
void BattleControler::showPause() {
    if (gm) gm->pauseMenu();
    Player2->pause = true;
    SetOpponentAnimation(false);
    time().SetTimeScale(0);
    SetActive(cfpp, false);
    SetActive(pausePannel, true);
}

void BattleControler::showSkip() {
    SetActive(skipPannel, true);
    SetOpponentAnimation(false);
    time().SetTimeScale(0);
}

// ---- between bouts ----

void BattleControler::CelebrateWinner() {
    // Relies on ifwin, which the outcome methods set for the bout just ended.
    if (auto* winner = AnimatorOn(ifwin ? palayer1Instance : palayer2Instance))
        winner->SetTrigger(FighterParams::Celeb);
    SetBodiesKinematic(true);
}

void BattleControler::SetBodiesKinematic(bool on) {
    SetKinematic(palayer1Instance, on);
    SetKinematic(palayer2Instance, on);
}

// Runs after a win short of clearing the stage as well as after a loss. While routinesRunning is
// above 0, OfferAWayOn will not start a refight of its own beside this one.
gh::Routine BattleControler::Restart() {
    ++routinesRunning;
    co_await gh::WaitSeconds{3};
    CelebrateWinner();
    co_await gh::WaitSeconds{5};
    // The health must be read before RefightSetUp, which replaces Player1 with a new fighter.
    if (Player1->health <= 0) showFail();
    co_await gh::WaitSeconds{0.1f};
    RefightSetUp();
    --routinesRunning;
}

gh::Routine BattleControler::loadNext() {
    ++routinesRunning;
    co_await gh::WaitSeconds{3};
    CelebrateWinner();
    co_await gh::WaitSeconds{5};
    // Decided while counter still stands for the cleared stage; StageAdvance below raises it.
    if (OnLastStageOfRun())
        showChampion();
    else
        showSuccess();
    co_await gh::WaitSeconds{0.1f};
    SetWinText(kWinsPerStage);
    // Has to come before StageAdvance, which drops the reference to this opponent.
    SetKinematic(palayer2Instance, false);
    StageAdvance();
    --routinesRunning;
}

// Passes the stage without a win or a celebration. Both counters are zeroed so that the next stage
// starts with no losses and the full number of wins to go.
gh::Routine BattleControler::skipLoadNext() {
    ++routinesRunning;
    RunRecord::StageSkipped();
    looseCounter = 0;
    wincounter = 0;
    SetWinText(kWinsPerStage);
    co_await gh::WaitSeconds{2};
    StageAdvance();
    --routinesRunning;
}

void BattleControler::videoFun() {
    StartRoutine(skipLoadNext());
}

void BattleControler::showSuccess() {
    time().SetTimeScale(0);
    SetActive(successPannel, true);
    SetActive(cfpp, false);
}

void BattleControler::showChampion() {
    time().SetTimeScale(0);
    // The champion's panel sums the run up; the character selection then has nothing more to tell.
    RunRecord::End();
    if (const auto run = RunRecord::TakeEnded(); run && championSummary) championSummary->Show(*run);
    SetActive(championPannel, true);
    SetActive(cfpp, false);
    if (banner) banner->PlaySting(ChampionSting);
}

void BattleControler::showFail() {
    time().SetTimeScale(0);
    SetActive(failPannel, true);
    SetActive(cfpp, false);
}

// ---- panel buttons ----

void BattleControler::HideAllFour() {
    SetActive(pausePannel, false);
    SetActive(successPannel, false);
    SetActive(failPannel, false);
    SetActive(instructionPannel, false);
}

void BattleControler::OfferAWayOn() {
    // A bout that is over with nothing to follow it (a rewarded video that was not watched, or
    // none to watch) is refought at once rather than leaving the player in front of an ended bout.
    bool skipOffered = skipPannel && skipPannel->activeSelf();
    // Any sign of a bout to come blocks the refight: a running routine, a raised flag or an open
    // skip panel. After a second loss, for example, skipLevel closes the panel without raising a
    // flag; if no routine was started, the next BackToFight gets here with nothing pending and
    // refights.
    if (battleEnded && routinesRunning == 0 && !RestartStage && !LoadNextStage && !skipOffered)
        RefightSetUp();
}

bool BattleControler::TutorialHolds() const {
    const Tutorials* tutorials = gm ? gm->GetComponent<Tutorials>() : nullptr;
    return tutorials && tutorials->IsShowing();
}

void BattleControler::ReleaseFight(float timeScale) {
    time().SetTimeScale(timeScale);
    SetOpponentAnimation(true);
    HideAllFour();
    SetActive(cfpp, true);
}

// Shared by resume and gmRestart. The pause flag is cleared even when a tutorial page keeps the
// fight held.
void BattleControler::BackToFight() {
    Player2->pause = false;
    // A pause raised over a tutorial page goes back to that page: only its last page lets the
    // fight go, as it does when nothing paused it.
    if (TutorialHolds()) {
        HideAllFour();
        return;
    }
    // ReleaseFight goes first because a refight raises the instruction panel and stops time again.
    // In the opposite order HideAllFour would take that new panel down and the bout would start
    // without it.
    ReleaseFight(kPlaySpeed);
    OfferAWayOn();
}

void BattleControler::resume() {
    BackToFight();
}

void BattleControler::StartOk() {
    gh::SettingsStore& settings = engine().settings();
    if (SettingsKeys::IsYes(settings.ReadInt(std::string(SettingsKeys::Tutorial)))) {
        // Cleared before the pages are shown, so the tutorial comes up for one start and later
        // ones go straight to the fight. The time scale is left at 0 on this path.
        settings.WriteInt(std::string(SettingsKeys::Tutorial), 0);
        if (auto* tutorials = gm ? gm->GetComponent<Tutorials>() : nullptr) tutorials->tutorialOk();
        SetActive(instructionPannel, false);
        return;
    }
    if (gm) gm->startOk();
    ReleaseFight(kPlaySpeed);
}

void BattleControler::restart() {
    if (gm) gm->restart();
    engine().scenes().LoadNow(SceneNames::Loading);
}

void BattleControler::gmRestart() {
    if (gm) gm->restart();
    // At the same speed as every other way back into a fight: a bout resumed after its advert at 1
    // would run slower than the rest of it.
    BackToFight();
}

void BattleControler::home() {
    if (gm) gm->Home();
    time().SetTimeScale(1);
    engine().scenes().LoadNow(SceneNames::MainMenu);
}

// Does not change the stage itself: that happens when videoFun is called and starts skipLoadNext.
void BattleControler::skipLevel() {
    if (gm) gm->watchVideo();
    time().SetTimeScale(1);
    SetActive(skipPannel, false);
}

void BattleControler::skipNo() {
    time().SetTimeScale(1);
    // Picked up by the next OnUpdate, which starts Restart. looseCounter is not reset, so another
    // loss brings the skip panel back.
    RestartStage = true;
    SetActive(skipPannel, false);
    SetOpponentAnimation(true);
}

void BattleControler::Rateus() {
    SetActive(RateusCanvas, true);
    if (gm) gm->rateUs();
}

void BattleControler::chooseFighter() {
    // showChampion stopped time, and the next scene should not begin with it stopped.
    time().SetTimeScale(1);
    engine().scenes().LoadNow(SceneNames::CharacterSelection);
}

void BattleControler::HideRateus() {
    SetActive(RateusCanvas, false);
}
