// The battle scene's controller: stage set-up, the bout loop (banner, timer, knock-outs), the
// routines between bouts, and the handlers of the panels' buttons.
#pragma once

#include <vector>

#include "common/BattleFields.h"
#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"

class Fighter;
class BannerControler;
class GameManager;
class RunSummary;

// RoundTime, Player1, Player2, palayer1Instance, palayer2Instance, StageIndex, counter and
// failPannel are in BattleFields, which the other subsystems see.
class BattleControler : public BattleFields {
  private:
    float LastTimeUpdate = 0;

  public:
    std::vector<gh::TemplateRef> Players;
    std::vector<gh::Ref<gh::Object>> Stages;
    std::vector<gh::Ref<gh::Transform>> Stage1Positions;
    std::vector<gh::Ref<gh::Transform>> Stage2Positions;
    std::vector<gh::Ref<gh::Transform>> Stage3Positions;
    std::vector<gh::Ref<gh::Transform>> Stage4Positions;
    std::vector<gh::Ref<gh::Object>> Enemies;
    gh::Ref<BannerControler> banner;

  private:
    bool battleStarted = false;
    bool battleEnded = false;

  public:
    gh::Ref<gh::AudioPlayer> MusicPlayer;
    /// The current stage's music, from StageMusic as each stage comes.
    gh::ClipPtr BGMusic;
    /// Each stage's own music, by stage.
    std::vector<gh::ClipPtr> StageMusic;
    /// The champion's fanfare, played by the banner as the champion's panel comes up.
    gh::ClipPtr ChampionSting;

  private:
    bool LoadNextStage = false;

  public:
    bool RestartStage = false;

  private:
    int wincounter = 0;
    int looseCounter = 0;
    int boutsBegun = 0; // in this battle, the one being fought included

  public:
    gh::Ref<gh::Object> pausePannel;
    gh::Ref<gh::Object> successPannel;
    gh::Ref<gh::Object> instructionPannel;
    gh::Ref<gh::Object> skipPannel;
    gh::Ref<gh::Text> wintext;
    gh::Ref<gh::Object> cfpp;
    gh::Ref<GameManager> gm;
    gh::Ref<gh::Object> RateusCanvas;
    /// The run's last stage is cleared: the champion's panel and the run's summary on it, in place
    /// of the stage-cleared panel; the HUD's wins count is put away.
    gh::Ref<gh::Object> championPannel;
    gh::Ref<RunSummary> championSummary;
    gh::Ref<gh::Object> winsNeeded;
    bool ifwin = true;

    // Bout loop and panels raised by it.
    void ExpireTime();
    void showInstruction();
    void showPause();
    void showSkip();

    // Between bouts.
    gh::Routine Restart();
    gh::Routine loadNext();
    gh::Routine skipLoadNext();
    void videoFun() override;
    void showSuccess();
    void showFail();
    void showChampion();

    // Panel buttons.
    void resume();
    void StartOk();
    void restart();
    void gmRestart();
    void home();
    void skipLevel();
    void skipNo();
    void Rateus();
    void HideRateus();
    /// From the champion's panel: on to the character selection for the next run.
    void chooseFighter();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    const std::vector<gh::Ref<gh::Transform>>& StartList(int stage) const;
    void SpawnPlayer(int stage);
    /// Activates the arena and opponent of `stage` and deactivates every other one; its music becomes
    /// BGMusic, and takes over from the last stage's once the fight's music has begun.
    void ShowOnlyStage(int stage);
    /// Back to the fight from a panel: the time scale, the opponent's animation, the panels, the controls.
    void ReleaseFight(float timeScale);
    /// `resume` and `gmRestart`: back to the fight at play speed, or to the tutorial page it paused.
    void BackToFight();
    bool TutorialHolds() const;
    void BoutSetUp(bool refight);
    void StageAdvance();
    void RefightSetUp();
    void WinOutcome();
    void LossOutcome();
    /// Tells the trace (and so a recording of the run) where a bout begins and how it ends.
    void TraceBoutBegins();
    void TraceBoutEnds(bool won);
    void SetOpponentAnimation(bool on);
    void SetBodiesKinematic(bool on);
    /// The last bout's winner celebrates; both fighters stop being moved by physics.
    void CelebrateWinner();
    void HideAllFour();
    void OfferAWayOn();
    void SetWinText(int value);
    /// Every other stage of the run is passed: clearing this one wins the run.
    bool OnLastStageOfRun() const;

    // Routines between bouts now running; a bout that is over with none running (after a
    // video that was not watched) waits for the player to fight on.
    int routinesRunning = 0;
};
