/*
 * Registers a builder for the yard together with the looks to prepare ahead of it. The builder
 * creates the PracticeYard component first, because the fighters, camera and HUD are all handed
 * it, then fills in its pointers as the parts come into being. From then on control runs through
 * that component: the HUD's buttons call back into it, or into the move list, and it holds the
 * bars, texts and fighters it needs.
 */
#include "content/PracticeYardScene.h"

#include <array>
#include <string>

#include "battle/HUDControler.h"
#include "battle/PracticeYard.h"
#include "combat/Fighter.h"
#include "combat/TrainingDummy.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "content/EscapeToMenu.h"
#include "content/FightStage.h"
#include "content/FighterFigure.h"
#include "content/FighterRig.h"
#include "content/GameSounds.h"
#include "content/Ladder.h"
#include "content/MoveListPanel.h"
#include "content/UiKit.h"
#include "frontend/Manager.h"
#include "frontend/PlayerSettings.h"

namespace {

using gh::UILayout;
using gh::Vec2;

UILayout Pinned(Vec2 anchor, Vec2 position, Vec2 size) {
    return UILayout::Anchored(anchor, position, size);
}

// The button handlers keep references to `yard` and `moves`, so both have to live as long as the
// HUD; here all three belong to the same scene.
void BuildYardHud(gh::Scene& scene, PracticeYard& yard, MoveListPanel& moves) {
    gh::Object& hud = ui::FitToHeight(ui::MakeCanvas(scene, "YardHUD", 1));
    auto& names = hud.AddComponent<HUDControler>();
    names.battleControler = &yard;
    names.Player1Text = &ui::Label(hud, ObjectNames::Player1Text, "", Pinned({0, 0}, {40, 24}, {500, 40}), 30,
                                   ui::colors::Text, gh::TextAlign::Left);
    names.Player2Text = &ui::Label(hud, "Player2Text", "", Pinned({1, 0}, {-40, 24}, {500, 40}), 30,
                                   ui::colors::Text, gh::TextAlign::Right);
    names.LeftBar = &HealthBar(hud, ObjectNames::LeftBar, true, gh::FillOrigin::Left);
    names.RightBar = &HealthBar(hud, ObjectNames::RightBar, false, gh::FillOrigin::Right);
    // The yard shares the HUD's own two bars, so there is one pair on screen, not two to keep in
    // step.
    yard.LeftBar = names.LeftBar;
    yard.RightBar = names.RightBar;

    // Under the player's bar, what the last blow did and the string so far.
    gh::Object& readout = ui::Box(hud, "Readout", Pinned({0, 0}, {40, 116}, {500, 88}), &ui::colors::Panel);
    yard.lastBlowText = &ui::Label(readout, ObjectNames::lastBlowText, "", Pinned({0, 0}, {16, 8}, {470, 36}),
                                   24, ui::colors::Text, gh::TextAlign::Left);
    yard.stringText = &ui::Label(readout, ObjectNames::stringText, "", Pinned({0, 0}, {16, 44}, {470, 36}),
                                 24, ui::colors::Gold, gh::TextAlign::Left);

    // Under the dummy's bar, what it does.
    struct Mode {
        const char* name;
        const char* label;
    };
    // The position in this list is the mode number given to SetDummyMode, so the order has to
    // match the dummy's own numbering. If kModeCount grows without a new entry here, the array
    // still compiles, with null names in the last place.
    static constexpr std::array<Mode, TrainingDummy::kModeCount> modes = {
        {{DummyModeNames::Stands, "Stand"},
         {DummyModeNames::Guards, "Guard"},
         {DummyModeNames::WalksIn, "Walk in"},
         {DummyModeNames::Attacks, "Attack"}}};
    gh::Object& row = ui::Box(hud, ObjectNames::DummyModes, Pinned({1, 0}, {-40, 116}, {500, 52}));
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const int mode = static_cast<int>(i);
        // Buttons 116 wide at steps of 126 leave gaps of 10; the fourth starts at 378 and ends at
        // 494, within the row's 500. A fifth would not fit. The handler copies `mode`, since the
        // loop variable is gone by the time of a press.
        gh::Button& button = ui::MakeButton(
            row, modes[i].name, modes[i].label,
            Pinned({0, 0.5f}, {126 * static_cast<float>(i), 0}, {116, 52}),
            [&yard, mode] { yard.SetDummyMode(mode); }, ui::colors::ButtonQuiet, 22);
        // Filled in mode order, so a button's index here is also its mode number.
        yard.modeButtons.emplace_back(&button);
    }

    ui::MakeButton(
        hud, ObjectNames::OpenMoves, "Moves", Pinned({0.5f, 0}, {0, 20}, {170, 52}),
        [&moves] { moves.OpenMoves(); }, ui::colors::ButtonQuiet, 24);
    ui::MakeButton(
        hud, ObjectNames::home, "Main menu", Pinned({0.5f, 0}, {0, 82}, {170, 52}), [&yard] { yard.home(); },
        ui::colors::ButtonQuiet, 22);
    ui::MakeButton(
        hud, ObjectNames::NextFighter, "Next fighter", Pinned({0, 0}, {40, 214}, {240, 52}),
        [&yard] { yard.NextFighter(); }, ui::colors::ButtonQuiet, 22);
    // Back (Escape) leaves as the menu button does, unless it closed the move list first.
    hud.AddComponent<EscapeToMenu>();
}

void BuildPracticeYard(gh::Scene& scene) {
    gh::Object& yardObject = scene.CreateObject("PracticeYard");
    auto& yard = yardObject.AddComponent<PracticeYard>();

    // The arena the fighter's run opens on, and its opponent's blows at the chosen difficulty.
    const int character = Manager::CharacterIndex;
    yard.PlayerCharacter = character;
    // One index serves for the stage, the arena's dressing and the opponent: the dummy wears the
    // look of the fighter with the arena's number. The order of kStages and kFighterLooks
    // therefore has to agree.
    const int arena = FirstStageOf(character);
    const Stage& stage = kStages[static_cast<std::size_t>(arena)];
    const gh::Vec3 anchor = stage.opponentReset;
    BuildArena(scene, arena);

    const FighterLook& look = kFighterLooks[static_cast<std::size_t>(character)];
    gh::Object& player = scene.CreateObject("Player");
    BuildBattleFighter(player, look, AssetsFor(look, false), false, &yard);
    player.SetTag(Tags::Player1);
    // The dummy takes the stage's opponent spot and the player stands startGap towards lower x, at
    // the same height and depth.
    player.transform().SetPosition({anchor.x - stage.startGap, anchor.y, anchor.z});

    const FighterLook dummyLook = TrainingDummyOf(kFighterLooks[static_cast<std::size_t>(arena)]);
    // The difficulty is read once, while the scene is built. The tier is used twice below: its
    // damage goes into the dummy's assets, and the whole of it into the fighter.
    const OpponentTier tier = LadderTier(RunStageOf(arena, character), PlayerSettings::CurrentDifficulty());
    gh::Object& dummy = scene.CreateObject("Dummy");
    BuildBattleFighter(dummy, dummyLook, AssetsFor(dummyLook, true, tier.damage), true, &yard, tier);
    dummy.SetTag(Tags::Player2);
    dummy.transform().SetPosition(anchor);
    yard.dummy = &dummy.AddComponent<TrainingDummy>();

    // Taken only after both figures are built, since the Fighter components looked up here come
    // with BuildBattleFighter.
    yard.palayer1Instance = &player;
    yard.Player1 = player.GetComponent<Fighter>();
    yard.palayer2Instance = &dummy;
    yard.Player2 = dummy.GetComponent<Fighter>();

    BuildFightCamera(scene, yard);
    BuildControls(scene);
    // Comes before the HUD, whose Moves button needs a reference to it. Order 5 puts it in front
    // of the HUD's 1.
    MoveListPanel& moves = BuildMoveListPanel(scene, 5);
    BuildYardHud(scene, yard, moves);
}

} // namespace

void RegisterPracticeYardScene(gh::SceneManager& scenes) {
    // Every fighter and every dummy, whoever the player is when it runs: the main menu prepares the
    // yard ahead, before a fighter may be chosen. The yard has no music of its own.
    scenes.Register(SceneNames::CrazylevelScene, BuildPracticeYard,
                    FightPreparation(sounds::FightEffectsPreparation(), [] {
                        // The list holds each plain look first and then its dummy version, twice
                        // kFighterLooks in all. The loop walks kFighterLooks and not `worn`,
                        // because push_back may move the storage of the vector being walked.
                        std::vector<FighterLook> worn(kFighterLooks.begin(), kFighterLooks.end());
                        for (const FighterLook& look : kFighterLooks)
                            worn.push_back(TrainingDummyOf(look));
                        return worn;
                    }));
}
