// "MainMenu": the menu, with the logo screen in front of it on the first visit of a process,
// the intro camera, the privacy screen handing over to a loading canvas, the exit confirmation
// and the rate-us dialog, over a view of the hollow.
//
// Screens, back to front: mainCanvas (0), RateusCanvas (20), the logo (25), LoadingCanvas (30),
// PrivacyPolicy (40), SettingsCanvas (55), ExitCanvas (60), and the word that stored settings were
// reset (70), in front of all of them. The privacy screen and the loading canvas
// sit in "StartScreens", which the intro switch shows after the intro; the privacy screen thus reads
// the stored acceptance when it first shows. They come up while the logo still waits to hand over to
// the menu, so they stand in front of it.
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "adverts/AdsScript.h"
#include "adverts/AdvertSettings.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/FightStage.h"
#include "content/FighterRig.h"
#include "content/FrontEndLook.h"
#include "content/FrontEndScenes.h"
#include "content/GameSounds.h"
#include "content/RatingDialog.h"
#include "content/SettingsResetStrip.h"
#include "content/SettingsScreen.h"
#include "content/UiKit.h"
#include "content/Wordmark.h"
#include "frontend/LoadingCanvasMenu.h"
#include "frontend/LogoPresetation.h"
#include "frontend/MainMenuAds.h"
#include "frontend/PrivacyPolicy.h"
#include "frontend/SettingsPanel.h"
#include "frontend/mainmenu.h"
#include "frontend/sharetext.h"
#include "frontend/vidmngr.h"
#include "platform/animation/ClipLoop.h"
#include "platform/audio/Audio.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/services/PlacementInterstitial.h"
#include "platform/visuals/Glide.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::UILayout;
using gh::Vec2;

using ui::anchors::kBottom;
using ui::anchors::kCentre;
using ui::anchors::kTop;
using ui::anchors::kTopRight;

using Handler = void (mainmenu::*)();

// One button as data, so that a row of them can be laid out in a loop. It owns nothing: the two
// texts are literals or ObjectNames constants, which live as long as the program.
struct MenuButton {
    const char* name; // the handler's name
    const char* label;
    Handler handler;
};

// The handlers that click by themselves; every other button sounds the UI's own press.
bool ClicksItself(Handler h) {
    static constexpr Handler clicking[] = {&mainmenu::PlayLevel,  &mainmenu::Reset, &mainmenu::Exiitscreen,
                                           &mainmenu::noexit,     &mainmenu::Exit,  &mainmenu::Rateus,
                                           &mainmenu::HideRateus, &mainmenu::more,  &mainmenu::cargame,
                                           &mainmenu::promo,      &mainmenu::fb,    &mainmenu::twitter};
    return std::find(std::begin(clicking), std::end(clicking), h) != std::end(clicking);
}

gh::Button& Bind(gh::Object& parent, mainmenu& menu, const MenuButton& b, const UILayout& layout,
                 gh::Color color, float fontSize) {
    return ui::MakeButton(
        parent, b.name, b.label, layout, [&menu, h = b.handler] { (menu.*h)(); }, color, fontSize,
        !ClicksItself(b.handler));
}

// The menu itself. Returns its canvas.
gh::Canvas& BuildMainCanvas(gh::Scene& scene, mainmenu& menu) {
    gh::Object& root = ui::MakeCanvas(scene, ObjectNames::mainCanvas, 0);
    frontlook::FullScreenVeil(root).blocksPointer = false;
    auto& title = ui::Box(root, "Title", UILayout::Anchored(kTop, {0, 30}, {640, 222}))
                      .AddComponent<gh::Image>(gh::Color{1, 1, 1, 1});
    title.picture = WordmarkPicture();
    title.blocksPointer = false;
    ui::Label(root, "Tagline", "Four blades. One hollow. No mercy.",
              UILayout::Anchored(kTop, {0, 252}, {900, 44}), 30, ui::colors::Dim);

    menu.startGameCanvas = &root;
    Bind(root, menu, {ObjectNames::PlayLevel, "PLAY", &mainmenu::PlayLevel},
         UILayout::Anchored(kCentre, {0, 10}, {420, 100}), ui::colors::Button, 48)
        .isMain = true;

    const std::array<MenuButton, 4> row = {{{ObjectNames::Rateus, "RATE US", &mainmenu::Rateus},
                                            {"more", "MORE GAMES", &mainmenu::more},
                                            {ObjectNames::Reset, "RESET", &mainmenu::Reset},
                                            {ObjectNames::Exiitscreen, "EXIT", &mainmenu::Exiitscreen}}};
    std::array<gh::Button*, 4> rowButtons{};
    for (std::size_t i = 0; i < row.size(); ++i) {
        const float x = -375 + 250 * static_cast<float>(i);
        rowButtons[i] = &Bind(root, menu, row[i], UILayout::Anchored(kCentre, {x, 140}, {230, 68}),
                              ui::colors::ButtonQuiet, 28);
    }
    menu.RateusButton = rowButtons[0];
    menu.MoreButton = rowButtons[1];
    menu.ExitButton = rowButtons[3];

    ui::Label(root, "MoreFrom", "MORE FROM VORNAK", UILayout::Anchored(kBottom, {0, -122}, {600, 32}), 24,
              ui::colors::Dim);
    const std::array<MenuButton, 5> promos = {{{"cargame", "NIGHT RALLY", &mainmenu::cargame},
                                               {"promo", "EMBER KEEP", &mainmenu::promo},
                                               {"war", "IRON LEGION", &mainmenu::war},
                                               {"wild", "WILD HUNT", &mainmenu::wild},
                                               {"startGame", "PRACTICE YARD", &mainmenu::startGame}}};
    for (std::size_t i = 0; i < promos.size(); ++i) {
        const float x = -460 + 230 * static_cast<float>(i);
        Bind(root, menu, promos[i], UILayout::Anchored(kBottom, {x, -48}, {210, 58}), ui::colors::Link, 22);
    }

    const std::array<MenuButton, 3> social = {
        {{"fb", "FB", &mainmenu::fb}, {"twitter", "TW", &mainmenu::twitter}, {"yt", "YT", &mainmenu::yt}}};
    for (std::size_t i = 0; i < social.size(); ++i) {
        const float x = -328 + 66 * static_cast<float>(i);
        Bind(root, menu, social[i], UILayout::Anchored(kTopRight, {x, 30}, {56, 56}), ui::colors::Link, 22);
    }
    auto& share = menu.object().AddComponent<sharetext>();
    gh::Button& shareButton = ui::MakeButton(
        root, "shareText", "SHARE", UILayout::Anchored(kTopRight, {-30, 30}, {150, 56}),
        [&share] { share.shareText(); }, ui::colors::Link, 24);
    menu.ShareButton = &shareButton;
    return *root.GetComponent<gh::Canvas>();
}

// The exit confirmation: `exitScreen`, a canvas of its own inside ExitCanvas.
gh::Canvas& BuildExitCanvas(gh::Scene& scene, mainmenu& menu) {
    gh::Object& root = ui::MakeCanvas(scene, ObjectNames::ExitCanvas, 60);
    gh::Object& screen = ui::ModalPanel(root, ObjectNames::exitScreen, {640, 330});
    auto& canvas = screen.AddComponent<gh::Canvas>();
    screen.FindChild("Frame")->GetComponent<gh::Image>()->color = ui::colors::Dialog;
    ui::Label(screen, "Question", "Leave Grimhollow?", UILayout::Anchored(kCentre, {0, -80}, {560, 60}), 44,
              ui::colors::Gold);
    ui::Label(screen, "Note", "The hollow will wait for you.",
              UILayout::Anchored(kCentre, {0, -22}, {560, 40}), 26, ui::colors::Dim);
    Bind(screen, menu, {ObjectNames::Exit, "QUIT", &mainmenu::Exit},
         UILayout::Anchored(kCentre, {-140, 80}, {240, 76}), ui::colors::Button, 32);
    // Staying is the safe answer to a stray Enter.
    gh::Button& stay = Bind(screen, menu, {ObjectNames::noexit, "STAY", &mainmenu::noexit},
                            UILayout::Anchored(kCentre, {140, 80}, {240, 76}), ui::colors::ButtonQuiet, 32);
    stay.isMain = true;
    stay.isBack = true;
    return canvas;
}

// The rate-us dialog, hidden until the menu's Rateus.
gh::Object& BuildRateusCanvas(gh::Scene& scene, mainmenu& menu) {
    gh::Object& root = ui::MakeCanvas(scene, ObjectNames::RateusCanvas, 20);
    BuildRatingDialog(
        root, [&menu] { menu.HideRateus(); }, ClicksItself(&mainmenu::HideRateus));
    return root;
}

// The logo screen, shown over the menu on the first visit of a process: the wordmark over the
// intro's shot, with the loading bar beneath the fighters.
void BuildLogo(gh::Scene& scene, gh::Object& mainCanvas, gh::Object& exitCanvas) {
    gh::Object& root = ui::MakeCanvas(scene, "LogoPresetation", 25);
    // The intro shows through, dimmed a little less than the menus dim the hollow.
    root.AddComponent<gh::Image>(ui::colors::LightVeil);
    ui::Label(root, "Studio", "VORNAK GAMES PRESENTS", UILayout::Anchored(kTop, {0, 26}, {900, 36}), 24,
              ui::colors::Text);
    auto& wordmark = ui::Box(root, "Logo", UILayout::Anchored(kTop, {0, 52}, {780, 270}))
                         .AddComponent<gh::Image>(gh::Color{1, 1, 1, 1});
    wordmark.picture = WordmarkPicture();
    wordmark.blocksPointer = false;
    gh::Object& loading =
        ui::Box(root, ObjectNames::logoLoading, UILayout::Anchored(kBottom, {0, -34}, {720, 80}));
    ui::Label(loading, "Caption", "Loading...", UILayout::Anchored(kTop, {0, 0}, {720, 34}), 24,
              ui::colors::Text);
    gh::FillImage& bar = frontlook::LoadingBar(loading, ObjectNames::loadingBarFiller,
                                               UILayout::Anchored(kBottom, {0, 0}, {720, 26}), 0);

    auto& logo = root.AddComponent<LogoPresetation>();
    logo.mainCanvas = &mainCanvas;
    logo.ExitCanvas = &exitCanvas;
    logo.loadobj = &loading;
    logo.loadingBarFiller = &bar.object();
}

// The privacy screen and the loading canvas it hands over to, in one group.
gh::Object& BuildStartScreens(gh::Scene& scene, gh::Canvas& mainCanvas) {
    gh::Object& group = scene.CreateObject(ObjectNames::StartScreens);

    gh::Object& loading = group.AddChild(ObjectNames::LoadingCanvas);
    loading.AddComponent<gh::Canvas>(30).fitsScreen = true;
    frontlook::FullScreenBackdrop(loading, ui::colors::Backdrop);
    ui::Label(loading, "Caption", "Sharpening the blades...",
              UILayout::Anchored(kCentre, {0, -40}, {900, 50}), 36, ui::colors::Text);
    auto& loader = loading.AddComponent<LoadingCanvasMenu>();
    // Starting part-way keeps the wait short at common frame rates.
    loader.fillImage =
        &frontlook::LoadingBar(loading, "Filler", UILayout::Anchored(kCentre, {0, 40}, {720, 34}), 0.4f);
    loader.MainCanvas = &mainCanvas;
    loading.SetActive(false);

    gh::Object& privacy = group.AddChild(ObjectNames::PrivacyPolicy);
    privacy.AddComponent<gh::Canvas>(40).fitsScreen = true;
    frontlook::FullScreenBackdrop(privacy, ui::colors::Backdrop);
    ui::Box(privacy, "Frame", UILayout::Anchored(kCentre, {0, 0}, {900, 520}), &ui::colors::Dialog);
    ui::Label(privacy, "Heading", "Privacy Policy", UILayout::Anchored(kCentre, {0, -200}, {800, 60}), 48,
              ui::colors::Gold);
    const std::array<const char*, 4> lines = {
        "Grimhollow keeps its settings on this device only.",
        "Our advertising partners may use a device identifier",
        "to choose the adverts shown between fights.",
        "Accept to continue, or decline to leave the game.",
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        ui::Label(privacy, "Line" + std::to_string(i), lines[i],
                  UILayout::Anchored(kCentre, {0, -110 + 48 * static_cast<float>(i)}, {820, 40}), 28,
                  ui::colors::Text);
    auto& policy = privacy.AddComponent<PrivacyPolicy>();
    policy.LoadingCanvas = &loading;
    ui::MakeButton(
        privacy, ObjectNames::AcceptPolicy, "ACCEPT", UILayout::Anchored(kCentre, {-150, 170}, {260, 80}),
        [&policy] { policy.AcceptPolicy(); }, ui::colors::Button, 34)
        .isMain = true;
    ui::MakeButton(
        privacy, ObjectNames::Exit, "DECLINE", UILayout::Anchored(kCentre, {150, 170}, {260, 80}),
        [&policy] { policy.Exit(); }, ui::colors::ButtonQuiet, 34);

    group.SetActive(false);
    return group;
}

// The intro's shot, held by the intro camera: Emberpit under its embers, two fighters squaring up
// on it, and a slow move from high and wide at the arena's near corner down to the fighters.
// The camera, the arena and the fighters all hang from the intro camera's object, far below the
// hollow, so that they show, light the world and cost a frame only while the intro runs; it comes
// first in the scene, since the renderer takes the first active camera and light.
constexpr int kIntroArena = 1;
constexpr std::size_t kIntroFighters[] = {1, 3};

gh::Object& BuildIntro(gh::Scene& scene) {
    gh::Object& intro = scene.CreateObject(ObjectNames::IntroCamera);
    intro.transform().SetPosition({0, -500, 0});
    gh::Object& lens = intro.AddChild("Lens");
    lens.AddComponent<gh::Camera>().fieldOfView = 40;
    auto& move = lens.AddComponent<gh::Glide>();
    move.from = {-9, 8, -21};
    move.lookFrom = {0, 5.4f, 4};
    move.to = {2.5f, 3.6f, -12.5f};
    move.lookTo = {0, 3.5f, 0};
    move.seconds = 6;

    DressArena(intro.AddChild(ArenaName(kIntroArena)), kIntroArena);
    const auto clipOf = [](const char* state) {
        const auto& controller = *FighterController();
        return controller.states()[static_cast<std::size_t>(controller.FindState(state))].clip;
    };
    // One waits at ease, the other is already on guard.
    const std::shared_ptr<const gh::Clip> stances[] = {clipOf(FighterPoses::Idle),
                                                       clipOf(FighterPoses::Defend)};
    for (std::size_t side = 0; side < std::size(kIntroFighters); ++side) {
        const FighterLook& look = kFighterLooks[kIntroFighters[side]];
        gh::Object& figure = intro.AddChild(std::string(look.name));
        BuildFighterFigure(figure, look);
        figure.transform().SetLocalPosition({side == 0 ? -2.6f : 2.6f, 0, 0});
        figure.transform().SetLocalRotation(gh::Quat::FromEuler(0, side == 0 ? 90.0f : -90.0f, 0));
        figure.AddComponent<gh::GroundShadow>();
        auto& stance = figure.AddComponent<gh::ClipLoop>();
        stance.clip = stances[side];
    }
    intro.SetActive(false);
    return intro;
}

void BuildMainMenu(gh::Scene& scene) {
    gh::Object& introCamera = BuildIntro(scene);
    frontlook::MakeCamera(scene, "MenuCamera", {0, 6, -16}, 10, 0, 50);
    frontlook::BuildHollow(scene, "Hollow");
    frontlook::AddScreenMusic(scene);

    gh::Object& menuObject = scene.CreateObject("Menu");
    auto& menu = menuObject.AddComponent<mainmenu>();
    menuObject.AddComponent<MainMenu>();
    menuObject.AddComponent<gh::AudioPlayer>();
    menu.sound_touch = sounds::Click();

    gh::Canvas& mainCanvas = BuildMainCanvas(scene, menu);
    gh::Canvas& exitScreen = BuildExitCanvas(scene, menu);
    menu.exitScreen = &exitScreen;
    menu.RateusCanvas = &BuildRateusCanvas(scene, menu);
    SettingsPanel& settings = BuildSettingsPanel(scene, 55, false);
    ui::MakeButton(
        mainCanvas.object(), ObjectNames::OpenSettings, "SETTINGS",
        UILayout::Anchored({0, 0}, {30, 30}, {180, 56}), [&settings] { settings.OpenSettings(); },
        ui::colors::Link, 24);
    gh::Object& startScreens = BuildStartScreens(scene, mainCanvas);
    menu.loadingGameCanvas = startScreens.FindChild(ObjectNames::LoadingCanvas);
    BuildLogo(scene, mainCanvas.object(), *exitScreen.object().parent());
    BuildSettingsResetStrip(scene, 70);

    auto& intro = scene.CreateObject(ObjectNames::Intro).AddComponent<vidmngr>();
    intro.loadingCanvas = &startScreens;
    intro.maincam = &introCamera;

    // The screens the menu leads to are made ready while it shows, so that going on costs no stall.
    scene.engine().scenes().PrepareAhead(SceneNames::CharacterSelection);
    scene.engine().scenes().PrepareAhead(SceneNames::CrazylevelScene);

    scene.CreateObject("AdsScript").AddComponent<AdsScript>();
    scene.CreateObject("PlacementInterstitial").AddComponent<gh::PlacementInterstitial>().placementId =
        std::string(AdvertSettings::PlacementId);
}

} // namespace

void RegisterMainMenuScene(gh::SceneManager& scenes) {
    scenes.Register(SceneNames::MainMenu, BuildMainMenu, sounds::FrontEndPreparation());
}
