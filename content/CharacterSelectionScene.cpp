// "CharacterSelection": the four fighters in the hollow, the one chosen on a lit pedestal, a button
// per fighter along the bottom and the fight button.
#include <algorithm>
#include <iterator>
#include <string>

#include "adverts/AdvertSettings.h"
#include "common/Fighters.h"
#include "common/GameNames.h"
#include "content/ChosenPlate.h"
#include "content/FighterFigure.h"
#include "content/FighterRig.h"
#include "content/FrontEndLook.h"
#include "content/FrontEndScenes.h"
#include "content/GameSounds.h"
#include "content/ReplayScreens.h"
#include "content/UiKit.h"
#include "frontend/DifficultyChoice.h"
#include "frontend/Manager.h"
#include "frontend/RunSummary.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics.h"
#include "platform/services/PlacementInterstitial.h"
#include "platform/visuals/Turntable.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::UILayout;

using ui::anchors::kBottom;
using ui::anchors::kBottomRight;
using ui::anchors::kLeft;
using ui::anchors::kTop;
using ui::anchors::kTopRight;

// How the last run went, on a card at the left that leaves the fighters' buttons free: picking
// one dismisses it as well as its own button does.
void BuildRunSummary(gh::Object& canvas, RunSummary& summary) {
    gh::Object& card = ui::Box(canvas, std::string(ObjectNames::runSummary),
                               UILayout::Anchored(kLeft, {40, -62}, {480, 360}), &ui::colors::Panel);
    card.GetComponent<gh::Image>()->gradient = true;
    ui::Label(card, "Title", "RUN COMPLETE", UILayout::Anchored(kTop, {0, 18}, {440, 56}), 44,
              ui::colors::Gold);
    frontlook::RunSummaryRows(card, summary, 82);
    // The run's last bout, again or to send, beside the close button; where a shared file went is
    // said beneath the fighters' buttons, the one free strip of the screen.
    ui::MakeButton(
        card, std::string(ObjectNames::CloseSummary), "CLOSE",
        UILayout::Anchored(kBottom, {154, -18}, {128, 56}), [&summary] { summary.CloseSummary(); },
        ui::colors::ButtonQuiet, 24)
        .isMain = true;
    ReplayButtons(card, canvas,
                  {UILayout::Anchored(kBottom, {-146, -18}, {144, 56}),
                   UILayout::Anchored(kBottom, {8, -18}, {144, 56}),
                   UILayout::Anchored(kBottom, {0, -4}, {1100, 30}), 21});
    card.SetActive(false);
    summary.runSummary = &card;
}

// The pedestal the chosen fighter stands on, its top `kPedestalTop` above the hollow's ground:
// a stepped plinth of dark stone with a gold band, its top lit in a pool of warm light that is
// brightest under the fighter's feet. High enough that its top and band show above the fighters'
// stat cards.
constexpr float kPedestalTop = 1.6f;
// Where it stands: far enough into the hollow for the camera to stand back from it inside the ring
// of stones, which would otherwise fill the edge of a wide phone's picture.
constexpr gh::Vec3 kPedestalAt{0, 0, 2.5f};

void BuildPedestal(gh::Scene& scene) {
    gh::Object& pedestal = scene.CreateObject("Pedestal");
    pedestal.transform().SetPosition(kPedestalAt);
    struct Tier {
        const char* name;
        float radius, bottom, top;
        gh::Material material;
    };
    const gh::Material stone{{0.3f, 0.28f, 0.33f, 1}, {0.03f, 0.025f, 0.04f, 1}, 0.15f};
    const gh::Material capStone{{0.34f, 0.31f, 0.36f, 1}, {0.04f, 0.035f, 0.045f, 1}, 0.3f};
    const gh::Material gold{{0.96f, 0.76f, 0.34f, 1}, {0.5f, 0.34f, 0.1f, 1}, 0.8f};
    const Tier tiers[] = {
        {"Step", 2.6f, 0, 0.35f, stone},
        {"Column", 1.95f, 0.35f, 1.3f, stone},
        {"Band", 2.02f, 1.22f, 1.34f, gold},
        {"Cap", 2.2f, 1.34f, kPedestalTop, capStone},
    };
    const auto disc = [&pedestal](const std::string& name, float radius, float bottom, float top,
                                  const gh::Material& material) {
        gh::Object& part = pedestal.AddChild(name);
        part.transform().SetLocalPosition({0, (bottom + top) / 2, 0});
        part.AddComponent<gh::MeshRenderer>(gh::MeshShape::Cylinder,
                                            gh::Vec3{radius * 2, top - bottom, radius * 2}, material);
    };
    for (const Tier& tier : tiers)
        disc(tier.name, tier.radius, tier.bottom, tier.top, tier.material);
    // A pool of warm light on its top, as from a lamp high above it.
    gh::Object& pool = pedestal.AddChild("Pool");
    pool.transform().SetLocalPosition({0, kPedestalTop, 0});
    auto& light = pool.AddComponent<gh::LightPool>();
    light.radius = 2.3f;
    light.color = {1, 0.86f, 0.6f, 0.85f};
    // Its top is ground: the fighter's shadow lies on it.
    pedestal.AddComponent<gh::BoxCollider>(gh::Vec3{3.1f, kPedestalTop, 3.1f},
                                           gh::Vec3{0, kPedestalTop / 2, 0});
}

void BuildCharacterSelection(gh::Scene& scene) {
    frontlook::MakeCamera(scene, "Main Camera", {0, 3.2f, kPedestalAt.z - 13}, 3, 0, 42);
    // The hollow lit from high in front, warm, its shade deeper: a light falling on the pedestal.
    auto& light = *frontlook::BuildHollow(scene, "Hollow").GetComponent<gh::Environment>();
    light.lightDirection = {0.15f, -1, 0.45f};
    light.lightColor = {1, 0.88f, 0.7f, 1};
    light.ambient = {0.17f, 0.15f, 0.24f, 1};
    BuildPedestal(scene);
    frontlook::AddScreenMusic(scene);

    gh::Object& managerObject = scene.CreateObject("Manager");
    auto& manager = managerObject.AddComponent<Manager>();
    auto& summary = managerObject.AddComponent<RunSummary>();
    auto& marker = managerObject.AddComponent<ChosenPlate>();
    for (std::size_t i = 0; i < kFighterLooks.size(); ++i) {
        gh::Object& model = scene.CreateObject("Characters[" + std::to_string(i) + "]");
        BuildFighterFigure(model, kFighterLooks[i]);
        // On the pedestal, facing the camera, which looks along +Z.
        model.transform().SetPosition(kPedestalAt + gh::Vec3{0, kPedestalTop, 0});
        model.transform().SetRotation(gh::Quat::FromEuler(0, 180, 0));
        model.AddComponent<gh::GroundShadow>();
        model.AddComponent<gh::Turntable>();
        model.SetActive(false);
        manager.Characters.emplace_back(&model);
    }

    gh::Object& canvas = ui::MakeCanvas(scene, "SelectionCanvas", 0);
    ui::Label(canvas, "Title", "CHOOSE YOUR FIGHTER", UILayout::Anchored(kTop, {0, 40}, {1000, 80}), 64,
              ui::colors::Gold);
    gh::Object& buttons = ui::Box(canvas, "Fighters", UILayout::Anchored(kBottom, {0, -40}, {1000, 90}));
    for (std::size_t i = 0; i < kFighterLooks.size(); ++i) {
        const int number = static_cast<int>(i);
        const FighterLook& look = kFighterLooks[i];
        const float x = -375 + 250 * static_cast<float>(i);
        gh::Button& button = ui::MakeButton(
            buttons, ObjectNames::Entry(ObjectNames::btns, static_cast<int>(i)), std::string(look.name),
            UILayout::Anchored({0.5f, 0.5f}, {x, 0}, {230, 84}),
            [&manager, number] { manager.OnCharacterButtonPress(number); }, look.body, 32);
        button.AddListener([&summary] { summary.CloseSummary(); });
        manager.btns.emplace_back(&button);
        // The chosen fighter's plate lies over its button: gold-edged and bright, where the button
        // beneath it, locked, would look put out of play.
        gh::Object& chosen = ui::Box(buttons, "Chosen[" + std::to_string(i) + "]",
                                     UILayout::Anchored({0.5f, 0.5f}, {x, 0}, {242, 96}), &ui::colors::Gold);
        chosen.GetComponent<gh::Image>()->blocksPointer = false;
        gh::Object& plate = ui::Box(chosen, "Plate", UILayout::Stretch(5, 5, 5, 5), &look.body);
        plate.GetComponent<gh::Image>()->blocksPointer = false;
        plate.GetComponent<gh::Image>()->gradient = true;
        ui::Label(plate, "Label", std::string(look.name), UILayout::Stretch(), 32, ui::colors::Gold);
        chosen.SetActive(false);
        marker.plates.emplace_back(&chosen);
        // What the fighter brings to a bout, on a card above its button: each figure as a bar against
        // the best of the four.
        gh::Object& card =
            ui::Box(buttons, "Stats[" + std::to_string(i) + "]",
                    UILayout::Anchored({0.5f, 0.5f}, {x, -104}, {230, 104}), &ui::colors::Panel);
        struct Stat {
            const char* name;
            float FighterLook::*value;
        };
        static constexpr Stat stats[] = {{"Blade", &FighterLook::slashDamage},
                                         {Controls::Kick, &FighterLook::kickDamage},
                                         {"Bolt", &FighterLook::specialDamage},
                                         {"Speed", &FighterLook::walkForce}};
        for (std::size_t k = 0; k < std::size(stats); ++k) {
            float best = 0;
            for (const FighterLook& other : kFighterLooks)
                best = std::max(best, other.*stats[k].value);
            const float y = 8 + 23 * static_cast<float>(k);
            ui::Label(card, stats[k].name, stats[k].name, UILayout::Anchored({0, 0}, {10, y}, {62, 22}), 18,
                      ui::colors::Text, gh::TextAlign::Left);
            ui::Label(
                card, std::string(stats[k].name) + "Value", std::to_string(std::lround(look.*stats[k].value)),
                UILayout::Anchored({0, 0}, {70, y}, {36, 22}), 18, ui::colors::Gold, gh::TextAlign::Right);
            gh::Object& track =
                ui::Box(card, std::string(stats[k].name) + "Bar",
                        UILayout::Anchored({0, 0}, {114, y + 5}, {106, 12}), &ui::colors::BarFrame);
            track.AddComponent<gh::Bar>(best > 0 ? look.*stats[k].value / best : 0, ui::colors::BarFill);
        }
    }
    ui::MakeButton(
        canvas, ObjectNames::LoadLevel, "FIGHT", UILayout::Anchored(kBottomRight, {-40, -270}, {260, 96}),
        [&manager] { manager.LoadLevel(); }, ui::colors::Button, 44)
        .isMain = true;
    auto& difficulty = canvas.AddComponent<DifficultyChoice>();
    gh::Button& next = ui::MakeButton(
        canvas, ObjectNames::NextDifficulty, "", UILayout::Anchored(kTopRight, {-40, 140}, {300, 60}),
        [&difficulty] { difficulty.NextDifficulty(); }, ui::colors::ButtonQuiet, 26);
    difficulty.label = next.object().FindChild("Label")->GetComponent<gh::Text>();
    ui::Label(canvas, "Back", "Back: Esc", UILayout::Anchored({0, 0}, {30, 30}, {240, 36}), 24,
              ui::colors::Dim, gh::TextAlign::Left);
    BuildRunSummary(canvas, summary);

    scene.CreateObject("PlacementInterstitial").AddComponent<gh::PlacementInterstitial>().placementId =
        std::string(AdvertSettings::PlacementId);
}

} // namespace

void RegisterCharacterSelectionScene(gh::SceneManager& scenes) {
    // Its figures are made with its sounds, off the main thread when the menu prepares it ahead.
    scenes.Register(SceneNames::CharacterSelection, BuildCharacterSelection,
                    FightPreparation(sounds::FrontEndPreparation(), [] {
                        return std::vector<FighterLook>(kFighterLooks.begin(), kFighterLooks.end());
                    }));
}
