// "CharacterSelection": the four fighters on the stones of the hollow, one shown at a time,
// a button per fighter along the bottom and the fight button.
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
                               UILayout::Anchored(kLeft, {40, -44}, {420, 360}), &ui::colors::Panel);
    card.GetComponent<gh::Image>()->gradient = true;
    ui::Label(card, "Title", "RUN COMPLETE", UILayout::Anchored(kTop, {0, 18}, {380, 56}), 44,
              ui::colors::Gold);
    frontlook::RunSummaryRows(card, summary, 82);
    // The run's last bout, again or to send, beside the close button; where a shared file went is
    // said beneath the fighters' buttons, the one free strip of the screen.
    ui::MakeButton(
        card, std::string(ObjectNames::CloseSummary), "CLOSE",
        UILayout::Anchored(kBottom, {139, -18}, {116, 56}), [&summary] { summary.CloseSummary(); },
        ui::colors::ButtonQuiet, 24)
        .isMain = true;
    ReplayButtons(card, canvas,
                  {UILayout::Anchored(kBottom, {-125, -18}, {124, 56}),
                   UILayout::Anchored(kBottom, {9, -18}, {124, 56}),
                   UILayout::Anchored(kBottom, {0, -4}, {1100, 30}), 21});
    card.SetActive(false);
    summary.runSummary = &card;
}

void BuildCharacterSelection(gh::Scene& scene) {
    frontlook::MakeCamera(scene, "Main Camera", {0, 3.4f, -10}, 6, 0, 42);
    frontlook::BuildHollow(scene, "Hollow");
    frontlook::AddScreenMusic(scene);

    gh::Object& managerObject = scene.CreateObject("Manager");
    auto& manager = managerObject.AddComponent<Manager>();
    auto& summary = managerObject.AddComponent<RunSummary>();
    auto& marker = managerObject.AddComponent<ChosenPlate>();
    for (std::size_t i = 0; i < kFighterLooks.size(); ++i) {
        gh::Object& model = scene.CreateObject("Characters[" + std::to_string(i) + "]");
        BuildFighterFigure(model, kFighterLooks[i]);
        // Facing the camera, which looks along +Z.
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
