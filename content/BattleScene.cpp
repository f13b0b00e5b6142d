/*
 * Puts the battle scene together in code and registers it under its name, with the sounds and
 * looks to prepare for it. BuildBattle makes one BattleControler first; the other builders add
 * objects to the scene and store pointers to them in it, while buttons and components get a
 * pointer back. Arenas, opponents, player templates and music lie in lists filled in the same
 * index order. The opponents, the tutorial and the panels made by Panel are built up front and
 * left inactive, so later code has only to switch them on.
 */
#include "content/BattleScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "adverts/AdsScript.h"
#include "adverts/AdvertSettings.h"
#include "adverts/GameManager.h"
#include "adverts/watchvideo.h"
#include "battle/BannerControler.h"
#include "battle/BattleControler.h"
#include "battle/FightGauges.h"
#include "battle/HUDControler.h"
#include "combat/Fighter.h"
#include "common/GameNames.h"
#include "common/Stages.h"
#include "content/BannerLook.h"
#include "content/FightStage.h"
#include "content/FighterFigure.h"
#include "content/FighterRig.h"
#include "content/FrontEndLook.h"
#include "content/GameSounds.h"
#include "content/Ladder.h"
#include "content/MoveListPanel.h"
#include "content/RatingDialog.h"
#include "content/ReplayScreens.h"
#include "content/SettingsScreen.h"
#include "content/UiKit.h"
#include "frontend/Manager.h"
#include "frontend/RunSummary.h"
#include "frontend/SettingsPanel.h"
#include "frontend/Tutorials.h"
#include "platform/core/Input.h"
#include "platform/core/Trace.h"
#include "platform/services/PlacementInterstitial.h"

namespace {

using gh::Vec2;
using gh::Vec3;

static_assert(kLadder.size() == kStageCount, "a step of the ladder for each stage of a run");

// ---- the banner ----

std::shared_ptr<const gh::AnimatorController> BannerController() {
    using namespace BannerNames;
    // The machine rests in Hidden. A trigger leads to its word's state from whichever state is
    // current, so a new banner can cut short one still running, with no blend between them. Each
    // word's state goes back to Hidden by itself at exit time 1.0, so no trigger is needed to
    // clear the banner.
    gh::AnimatorControllerDef def;
    def.name = "Banner";
    def.parameters = {{BannerNames::ShowFight, gh::ParameterKind::Trigger, 0},
                      {BannerNames::ShowWin, gh::ParameterKind::Trigger, 0},
                      {BannerNames::ShowLoose, gh::ParameterKind::Trigger, 0}};
    // The sounds and the closing signal are events inside the clip, so they keep time with the
    // word on screen. The sting comes first at 0.02, the voice at 0.05, and animationEnded at
    // 0.98, ahead of the point where the state leaves for Hidden.
    auto clip = [](const char* name, float length, gh::ClipPtr voice, gh::ClipPtr sting) {
        auto c = std::make_shared<gh::Clip>();
        c->name = name;
        c->length = length;
        c->events.push_back({0.02f, BannerNames::PlaySting, {{}, 0, std::move(sting)}});
        c->events.push_back({0.05f, BannerNames::PlayVoice, {{}, 0, voice}});
        c->events.push_back({0.98f, BannerNames::animationEnded, {}});
        return c;
    };
    def.states = {{Hidden, nullptr, 1, true, {}},
                  {Fight,
                   clip("fight", 1.4f, sounds::VoiceFight(), sounds::StingFight()),
                   1,
                   false,
                   {{Hidden, {}, 1.0f, 0, false}}},
                  {Win,
                   clip("win", 2.0f, sounds::VoiceYouWin(), sounds::StingWin()),
                   1,
                   false,
                   {{Hidden, {}, 1.0f, 0, false}}},
                  {Loose,
                   clip("loose", 2.0f, sounds::VoiceYouLose(), sounds::StingLose()),
                   1,
                   false,
                   {{Hidden, {}, 1.0f, 0, false}}}};
    def.defaultState = Hidden;
    for (auto [trigger, to] : {std::pair{ShowFight, Fight}, {ShowWin, Win}, {ShowLoose, Loose}})
        def.anyStateTransitions.push_back({to, {gh::ConditionDef::Trigger(trigger)}, std::nullopt, 0, true});
    auto controller = gh::AnimatorController::Create(std::move(def));
    // A definition that Create rejects is logged with its reason and becomes a null controller,
    // which BuildBanner passes on to the Animator; the rest of the scene is still built.
    if (!controller) gh::Log("The banner's animation controller is broken: " + controller.reason());
    return controller ? *controller : nullptr;
}

// ---- screens ----

gh::UILayout At(Vec2 anchor, Vec2 position, Vec2 size) {
    return gh::UILayout::Anchored(anchor, position, size);
}
using ui::anchors::kCentre;

// Each fighter's special meter under its health bar, and the combo counter of the string it lands.
void BuildGauges(gh::Object& hud, BattleControler& bc) {
    auto& gauges = hud.AddComponent<FightGauges>();
    gauges.battleControler = &bc;
    static const gh::Color frame{0.05f, 0.04f, 0.06f, 0.85f};
    // The two sides mirror each other: the right meter hangs from the right edge (anchor x of 1)
    // with a negative offset and fills from the right. A change to one side's numbers needs the
    // same change, sign flipped, on the other. The labels' offset of 310 is the meter's 40, its
    // width of 260 and a gap of 10.
    auto meter = [&](const char* name, Vec2 anchor, Vec2 position, gh::FillOrigin origin) {
        gh::Object& box = ui::Box(hud, name, At(anchor, position, {260, 14}), &frame);
        return &box.AddComponent<gh::Bar>(1.0f, gauges.Ready, origin);
    };
    gauges.LeftMeter = meter(ObjectNames::LeftMeter, {0, 0}, {40, 112}, gh::FillOrigin::Left);
    gauges.RightMeter = meter(ObjectNames::RightMeter, {1, 0}, {-40, 112}, gh::FillOrigin::Right);
    ui::Label(hud, "LeftMeterLabel", "BOLT", At({0, 0}, {310, 104}, {80, 30}), 20, ui::colors::Dim,
              gh::TextAlign::Left);
    ui::Label(hud, "RightMeterLabel", "BOLT", At({1, 0}, {-310, 104}, {80, 30}), 20, ui::colors::Dim,
              gh::TextAlign::Right);
    gauges.LeftCombo = &ui::Label(hud, ObjectNames::LeftCombo, "", At({0, 0}, {40, 134}, {260, 40}), 30,
                                  ui::colors::Gold, gh::TextAlign::Left);
    gauges.RightCombo = &ui::Label(hud, ObjectNames::RightCombo, "", At({1, 0}, {-40, 134}, {260, 40}), 30,
                                   ui::colors::Gold, gh::TextAlign::Right);
}

void BuildHud(gh::Scene& scene, BattleControler& bc) {
    gh::Object& hud = ui::FitToHeight(ui::MakeCanvas(scene, ObjectNames::HUD, 1));
    auto& controller = hud.AddComponent<HUDControler>();
    controller.battleControler = &bc;
    controller.Player1Text = &ui::Label(hud, ObjectNames::Player1Text, "", At({0, 0}, {40, 24}, {500, 40}),
                                        30, ui::colors::Text, gh::TextAlign::Left);
    controller.Player2Text = &ui::Label(hud, "Player2Text", "", At({1, 0}, {-40, 24}, {500, 40}), 30,
                                        ui::colors::Text, gh::TextAlign::Right);
    controller.LeftBar = &HealthBar(hud, ObjectNames::LeftBar, true, gh::FillOrigin::Left);
    controller.RightBar = &HealthBar(hud, ObjectNames::RightBar, false, gh::FillOrigin::Right);
    static const gh::Color disc{0.08f, 0.06f, 0.1f, 0.9f};
    gh::Object& clock = ui::Box(hud, "Clock", At({0.5f, 0}, {0, 20}, {120, 96}), &disc);
    // The clock starts at the bout's full length, so it reads sensibly even before the first
    // update from the controller.
    controller.timerText = &ui::Label(clock, ObjectNames::timerText, std::to_string(kBoutSeconds),
                                      gh::UILayout::Stretch(), 56, ui::colors::Gold);
    // On a dark band of its own, as the clock is: the count reads on the snow of the ice arena too.
    gh::Object& wins = ui::Box(hud, ObjectNames::winsNeeded, At({0.5f, 0}, {0, 128}, {240, 30}), &disc);
    ui::Label(wins, "WinsLabel", "Wins needed", At({0.5f, 0.5f}, {-30, 0}, {200, 30}), 22, ui::colors::Dim);
    bc.wintext = &ui::Label(wins, "wintext", "2", At({0.5f, 0.5f}, {85, 0}, {40, 30}), 26, ui::colors::Gold);
    bc.winsNeeded = &wins;
    BuildGauges(hud, bc);
}

// Positions count from the panel's middle with y growing downwards, so the title lies 60 units
// under the top edge: a height of 420 puts it at -210 + 60 = -150 and the body at -70. A null or
// empty body adds no label, which the pause panel uses to leave room for its buttons. The panel
// comes back inactive; whoever shows it must activate it.
gh::Object& Panel(gh::Object& layer, const char* name, const char* title, const char* body, Vec2 size) {
    gh::Object& panel = ui::ModalPanel(layer, name, size);
    ui::Label(panel, "Title", title, At(kCentre, {0, -size.y / 2 + 60}, {size.x - 60, 70}), 54,
              ui::colors::Gold);
    if (body && *body)
        ui::Label(panel, "Body", body, At(kCentre, {0, -size.y / 2 + 140}, {size.x - 80, 90}), 26,
                  ui::colors::Text);
    panel.SetActive(false);
    return panel;
}

struct PanelHandler {
    const char* name;
    void (BattleControler::*fn)();
};
// A button can be put on a panel by Buttons only if its name is listed here. The name also becomes
// the button object's name, and the same one may stand on several panels: restart is on four of
// them.
constexpr PanelHandler kPanelHandlers[] = {{ObjectNames::StartOk, &BattleControler::StartOk},
                                           {ObjectNames::resume, &BattleControler::resume},
                                           {ObjectNames::gmRestart, &BattleControler::gmRestart},
                                           {ObjectNames::restart, &BattleControler::restart},
                                           {ObjectNames::home, &BattleControler::home},
                                           {ObjectNames::skipLevel, &BattleControler::skipLevel},
                                           {ObjectNames::skipNo, &BattleControler::skipNo},
                                           {ObjectNames::Rateus, &BattleControler::Rateus},
                                           {ObjectNames::chooseFighter, &BattleControler::chooseFighter}};

// Not constexpr: a panel button whose name is no handler's calls it, and so does not compile.
void ThereIsNoBattleControlerHandlerOfThatName() {}

/// One button of a panel: its handler's name, and what it says it does there (the same handler
/// leads on differently from different panels). The name is looked up as the game compiles.
struct PanelButton {
    // Being consteval, the search runs during compilation and fn is set in every PanelButton that
    // compiles, so Buttons can call it without a null check. The names are compared as text
    // through string_view; comparing the bare pointers would compare addresses instead.
    consteval PanelButton(const char* handlerName, const char* text) : name(handlerName), label(text) {
        for (const PanelHandler& h : kPanelHandlers)
            if (std::string_view(h.name) == name) {
                fn = h.fn;
                return;
            }
        ThereIsNoBattleControlerHandlerOfThatName();
    }
    const char* name;
    const char* label;
    void (BattleControler::*fn)() = nullptr;
};

/// A row of buttons; the first is the panel's main button (Enter, Space and the gamepad's A). The
/// row shares out the panel's width, so a panel of few buttons gives each room for its label on one
/// line.
void Buttons(gh::Object& panel, BattleControler& bc, std::initializer_list<PanelButton> buttons, float y) {
    constexpr float widest = 320, gap = 20, margin = 20;
    const auto count = static_cast<float>(buttons.size());
    // What is left of the panel after the margins and gaps is shared equally, up to 320 each. Four
    // buttons on a width of 1100 get (1100 - 40 - 60) / 4 = 250; a single button on 900 stops at
    // 320.
    const float width =
        std::min(widest, (ui::ModalPanelWidth(panel) - 2 * margin - (count - 1) * gap) / count);
    const float total = count * width + (count - 1) * gap;
    // The row is centred on the panel's middle, and x is the middle of a button, not its edge.
    // Four buttons of 250 make a total of 1060, so the first sits at -530 + 125 = -405 and each
    // next one 270 further on.
    float x = -total / 2 + width / 2;
    bool first = true;
    for (const PanelButton& b : buttons) {
        // The press happens long after this call, when the initializer list and its elements are
        // gone, so the lambda copies the two pointers and does not refer to b.
        BattleControler* target = &bc;
        auto fn = b.fn;
        gh::Button& button = ui::MakeButton(
            panel, b.name, b.label, At(kCentre, {x, y}, {width, 76}), [target, fn] { (target->*fn)(); },
            first ? ui::colors::Button : ui::colors::ButtonQuiet, 26);
        // Exactly one button of a row is main, so the order in the list matters: whatever is put
        // first answers the confirm keys and gets the stronger colour.
        button.isMain = first;
        first = false;
        x += width + gap;
    }
}

void BuildPanels(gh::Scene& scene, BattleControler& bc, Tutorials& tutorials) {
    gh::Object& layer = ui::MakeCanvas(scene, ObjectNames::Panels, 4);
    // A panel raised over another (the pause over a lost bout's panel) comes to the front.
    layer.GetComponent<gh::Canvas>()->stacksChildren = true;
    bc.instructionPannel =
        &Panel(layer, ObjectNames::instructionPannel, "GET READY",
               "Stick or arrows/A-D: walk   Down/S: crouch   W: jump\n"
               "F: slash   L: launcher   K: bolt, once its meter is full (low kick crouching)\n"
               "Guard: hold Defend, or hold Left/A and press E",
               {900, 420});
    Buttons(*bc.instructionPannel, bc, {{ObjectNames::StartOk, "Fight!"}}, 120);
    bc.pausePannel = &Panel(layer, ObjectNames::pausePannel, "PAUSED", "", {1100, 360});
    // gmRestart is bound here, on the success panel and on the fail panel under three different
    // labels. All three call the same method, so a change to it for the sake of one panel reaches
    // the other two.
    Buttons(*bc.pausePannel, bc,
            {{ObjectNames::resume, "Resume"},
             {ObjectNames::gmRestart, "Advert, then resume"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::home, "Main menu"}},
            60);
    // The settings panel opens over the pause panel, which holds the fight frozen behind it.
    SettingsPanel& settings = BuildSettingsPanel(scene, 5, true);
    // This row sits under the main one without touching it: the buttons above are 76 high around y
    // = 60 and end at 98, while these are 60 high around 140 and start at 110. At x = -140 and 140
    // with a width of 260, the pair leaves a gap of 20 in the middle. The lambda refers to the
    // settings panel itself, so that panel must live as long as the button.
    ui::MakeButton(
        *bc.pausePannel, ObjectNames::OpenSettings, "Settings", At(kCentre, {-140, 140}, {260, 60}),
        [&settings] { settings.OpenSettings(); }, ui::colors::ButtonQuiet, 26);
    // Takes the same canvas number as the settings panel, 5 against the 4 of the panels' layer, so
    // it too opens over the pause panel.
    MoveListPanel& moves = BuildMoveListPanel(scene, 5);
    ui::MakeButton(
        *bc.pausePannel, ObjectNames::OpenMoves, "Moves", At(kCentre, {140, 140}, {260, 60}),
        [&moves] { moves.OpenMoves(); }, ui::colors::ButtonQuiet, 26);
    // The bout's won and lost panels and the champion's offer the bout again beneath their way on.
    bc.successPannel =
        &Panel(layer, ObjectNames::successPannel, "STAGE CLEARED", "The next arena awaits.", {1100, 500});
    Buttons(*bc.successPannel, bc,
            {{ObjectNames::gmRestart, "Next stage"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::Rateus, "Rate us"},
             {ObjectNames::home, "Main menu"}},
            40);
    ReplayButtons(*bc.successPannel, *bc.successPannel, ReplayRow(125));
    bc.failPannel =
        &Panel(layer, ObjectNames::failPannel, "DEFEATED", "Pick yourself up and fight again.", {900, 500});
    Buttons(*bc.failPannel, bc,
            {{ObjectNames::gmRestart, "Retry bout"},
             {ObjectNames::restart, "Restart run"},
             {ObjectNames::home, "Main menu"}},
            40);
    ReplayButtons(*bc.failPannel, *bc.failPannel, ReplayRow(125));
    bc.skipPannel = &Panel(layer, ObjectNames::skipPannel, "SKIP THIS STAGE?",
                           "Watch a short video to move on to the next arena.", {900, 400});
    // Declining the skip leads to the lost bout's own panel, which offers the retry.
    Buttons(*bc.skipPannel, bc,
            {{ObjectNames::skipLevel, "Watch video to skip"}, {ObjectNames::skipNo, "Not now"}}, 90);
    bc.championPannel = &Panel(layer, ObjectNames::championPannel, "CHAMPION",
                               "The last arena has fallen. The hollow is yours.", {900, 660});
    auto& summary = bc.championPannel->AddComponent<RunSummary>();
    summary.runSummary = bc.championPannel;
    // The rows go inside the panel's child called Frame, not on the panel itself, so this name has
    // to stay in step with what ui::ModalPanel builds.
    frontlook::RunSummaryRows(*bc.championPannel->FindChild("Frame"), summary, 190);
    bc.championSummary = &summary;
    // A fresh run with the same fighter, or back to the selection for another.
    Buttons(*bc.championPannel, bc,
            {{ObjectNames::restart, "Play again"}, {ObjectNames::chooseFighter, "Choose another fighter"}},
            115);
    ReplayButtons(*bc.championPannel, *bc.championPannel, ReplayRow(195));
    // The dialog is a child of the panels' layer and not a canvas of its own, so it takes part in
    // the same stacking as the panel it is raised over. Closing it goes through HideRateus, which
    // leaves the BattleControler in charge of it.
    gh::Object& rating = layer.AddChild(ObjectNames::RateusCanvas);
    rating.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
    BuildRatingDialog(
        rating, [target = &bc] { target->HideRateus(); }, false);
    bc.RateusCanvas = &rating;

    // The pages are the panel's children, in order; each carries the button that moves on.
    gh::Object& tutorial = layer.AddChild(ObjectNames::tutorialPanel);
    tutorial.AddComponent<gh::UIRect>(gh::UILayout::Stretch());
    tutorials.tutorialPanel = &tutorial.AddComponent<gh::Image>(ui::colors::Shade);
    // The texts repeat keys and rules that are kept elsewhere. The assertion after the table ties
    // only the 100 seconds and the four arenas to the code; other figures, such as the two bouts
    // or the four blows in a row, have to be kept in step by hand.
    static constexpr std::array<std::pair<const char*, const char*>, 4> pages = {{
        {"MOVE",
         "Push the stick (or arrows, A/D) toward your foe to walk in, away to back off.\nPull it down (S) "
         "to crouch: bolts fly over you, blades still find you. Tap Jump (W) to leap."},
        {"STRIKE",
         "Slash (F) swings; again mid-swing for an overhead. Launch (L) throws your foe up.\nKick (K) "
         "hurls your bolt once the BOLT meter is full: land, take or guard blows to fill it.\nA staggered "
         "foe takes no damage; four blows in a row knock it down, and it takes none getting up."},
        {"GUARD",
         "Hold the Defend button to guard: guarded blows and bolts deal no damage.\nOn a keyboard, hold "
         "Left (A), away from your foe, and press E: the guard stays up while you hold Left."},
        {"WIN",
         "Win two bouts to clear an arena. Beat all four arenas to finish the run.\nThe timer runs 100 "
         "seconds: when it ends, the fighter with less health falls."},
    }};
    static_assert(kBoutSeconds == 100 && kStageCount == 4,
                  "the WIN page names the bout's length and the arenas");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        gh::Object& page = ui::Box(tutorial, "Page" + std::to_string(i), At(kCentre, {0, 0}, {1000, 460}),
                                   &ui::colors::Panel);
        ui::Label(page, "Title", pages[i].first, At({0.5f, 0}, {0, 60}, {900, 70}), 54, ui::colors::Gold);
        ui::Label(page, "Body", pages[i].second, At(kCentre, {0, -10}, {920, 180}), 28);
        Tutorials* target = &tutorials;
        // All pages share one handler, so the button does not say which page it is on and
        // Tutorials has to keep track of that. Only the label differs: with four pages, i = 3
        // gives 4 < 4, which is false, and so the last one reads "Let's fight".
        ui::MakeButton(page, ObjectNames::tutorialOk, i + 1 < pages.size() ? "Next" : "Let's fight",
                       At({0.5f, 1}, {0, -70}, {260, 76}), [target] { target->tutorialOk(); })
            .isMain = true;
        // Each page starts hidden, as does the whole tutorial below, so showing the tutorial takes
        // two steps: activating the panel and activating a page.
        page.SetActive(false);
    }
    tutorial.SetActive(false);
}

void BuildBanner(gh::Scene& scene, BattleControler& bc) {
    gh::Object& layer = ui::MakeCanvas(scene, ObjectNames::BannerCanvas, 3);
    gh::Object& banner = layer.AddChild(ObjectNames::banner);
    banner.AddComponent<gh::UIRect>(At(kCentre, {0, -60}, {1000, 200}));
    banner.AddComponent<gh::Animator>(BannerController());
    banner.AddComponent<gh::AudioPlayer>();
    bc.banner = &banner.AddComponent<BannerControler>();
    // The look sits on the banner object and switches only its child label on and off. Were the
    // label's object the banner itself, hiding the word would also stop the updates that bring it
    // back.
    auto& look = banner.AddComponent<BannerLook>();
    look.label = &ui::Label(banner, "Word", "", gh::UILayout::Stretch(), 110, ui::colors::Gold);
    look.label->object().SetActive(false);
}

void BuildBattle(gh::Scene& scene) {
    gh::Object& controllerObject = scene.CreateObject("BattleControler");
    // Made before everything else, because the objects that follow keep its address and the
    // builders fill in its fields.
    auto& bc = controllerObject.AddComponent<BattleControler>();

    gh::Object& adverts = scene.CreateObject("AdsScript");
    adverts.AddComponent<AdsScript>();
    scene.CreateObject("PlacementAds").AddComponent<gh::PlacementInterstitial>().placementId =
        std::string(AdvertSettings::PlacementId);

    gh::Object& managerObject = scene.CreateObject("GameManager");
    auto& gm = managerObject.AddComponent<GameManager>();
    gm.bc = &bc;
    managerObject.AddComponent<watchvideo>().BC = &bc;
    auto& tutorials = managerObject.AddComponent<Tutorials>();
    // Holds a Ref and tests it before the call, so finishing the tutorial does nothing if the
    // battle no longer exists.
    tutorials.StartOk = [battle = gh::Ref<BattleControler>(&bc)] {
        if (battle) battle->StartOk();
    };
    bc.gm = &gm;

    const Difficulty difficulty = PlayerSettings::CurrentDifficulty();
    // Maps a stage index to its own list of start positions, so the order here must be the order
    // of the stages. The array is sized by kStageCount, and entries without an initializer would
    // be null: a further stage needs its list added here before the loop uses it.
    std::array<std::vector<gh::Ref<gh::Transform>>*, kStageCount> startLists = {
        &bc.Stage1Positions, &bc.Stage2Positions, &bc.Stage3Positions, &bc.Stage4Positions};
    for (int i = 0; i < kStageCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const Stage& stage = kStages[index];
        const Vec3 anchor = stage.opponentReset;
        gh::Object& arena = BuildArena(scene, i);
        bc.Stages.emplace_back(&arena);
        gh::Object& start = arena.AddChild("PlayerStart");
        // The player starts on the opponent's line, startGap units towards lower x, at the same
        // height and depth. With the opponent at x = 3 and a gap of 4, the start would be at x =
        // -1.
        start.transform().SetPosition({anchor.x - stage.startGap, anchor.y, anchor.z});
        start.transform().SetRotation(gh::Quat::FromEuler(0, 90, 0));
        startLists[index]->emplace_back(&start.transform());

        const FighterLook& look = kFighterLooks[index];
        // The last stage of a run is the fighter's own arena: the mirror match, against its shadow.
        const int character = Manager::CharacterIndex;
        // The shadow's look replaces the opponent's only; the player's template below keeps the
        // plain look, so the two can be told apart in the mirror match. If the index matches no
        // stage, no opponent is a shadow.
        const FighterLook enemyLook = i == character ? ShadowOf(look) : look;
        // The tier follows the step of the run at which an arena is met, not the arena's own
        // index, so the same opponent can be of a different strength for another choice of
        // fighter. The difficulty was read once before the loop and holds for all the opponents
        // built here.
        const OpponentTier tier = LadderTier(RunStageOf(i, character), difficulty);
        gh::Object& enemy = scene.CreateObject("Enemies[" + std::to_string(i) + "]");
        BuildBattleFighter(enemy, enemyLook, AssetsFor(enemyLook, true, tier.damage), true, &bc, tier);
        enemy.SetTag(Tags::Player2);
        enemy.transform().SetPosition(anchor);
        // Every stage's opponent exists from the start, but none is active until its stage needs
        // it.
        enemy.SetActive(false);
        bc.Enemies.emplace_back(&enemy);

        BattleControler* owner = &bc;
        // The opponents are built at once, but a player's fighter is only described: the
        // template's function builds it on whatever object it is given. It runs after this loop
        // has moved on, so it holds its own copy of the look and a plain pointer to the
        // BattleControler. The entries here are indexed by fighter, not by the stage being fought.
        bc.Players.push_back(std::make_shared<gh::Template>(
            gh::Template{"Players[" + std::to_string(i) + "]", [look, owner](gh::Object& o) {
                             BuildBattleFighter(o, look, AssetsFor(look, false), false, owner);
                         }}));
    }

    BuildFightCamera(scene, bc);

    gh::Object& music = scene.CreateObject("MusicPlayer");
    // The player is set to loop at half volume on the music bus, but gets no track here; the
    // tracks are gathered in StageMusic, one for each stage in index order.
    auto& player = music.AddComponent<gh::AudioPlayer>();
    player.SetLoop(true);
    player.SetVolume(0.5f);
    player.bus = gh::SoundBus::Music;
    bc.MusicPlayer = &player;
    // Until the fight's music starts, the front end's goes on behind the instruction panel.
    frontlook::AddScreenMusic(scene, &player);
    for (int stage = 0; stage < kStageCount; ++stage)
        bc.StageMusic.push_back(sounds::BattleMusic(stage));
    bc.ChampionSting = sounds::StingChampion();

    BuildHud(scene, bc);
    bc.cfpp = &BuildControls(scene);
    BuildBanner(scene, bc);
    // The tutorials go along because the pages are built among the panels, while the component
    // itself sits on the GameManager object.
    BuildPanels(scene, bc, tutorials);
}

} // namespace

void RegisterBattleScene(gh::SceneManager& scenes) {
    // The player's fighter and each stage's opponent, the player's own in its shadow's colours.
    scenes.Register(SceneNames::Battle, BuildBattle, FightPreparation(sounds::BattlePreparation(), [] {
                        // The list is put together when the function is called, not at
                        // registration, so it follows the fighter chosen by then. With a valid
                        // choice it holds every fighter's look and one shadow more.
                        std::vector<FighterLook> worn(kFighterLooks.begin(), kFighterLooks.end());
                        // The test has to come before the cast: a negative index, as when no
                        // fighter is chosen, would turn into a huge unsigned one. Without a valid
                        // fighter there is no mirror match and no shadow to prepare.
                        if (IsFighter(Manager::CharacterIndex))
                            worn.push_back(
                                ShadowOf(kFighterLooks[static_cast<std::size_t>(Manager::CharacterIndex)]));
                        return worn;
                    }));
}
