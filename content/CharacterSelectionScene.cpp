// "CharacterSelection": the four fighters on the stones of the hollow, one shown at a time,
// a button per fighter along the bottom and the fight button.
#include <string>

#include "adverts/AdvertSettings.h"
#include "content/FighterLooks.h"
#include "content/FighterRig.h"
#include "content/FrontEndLook.h"
#include "content/FrontEndScenes.h"
#include "content/UiKit.h"
#include "frontend/Manager.h"
#include "platform/core/SceneManager.h"
#include "platform/services/PlacementInterstitial.h"
#include "platform/visuals/Visuals.h"

namespace {

using gh::UILayout;

constexpr gh::Vec2 kTop{0.5f, 0};
constexpr gh::Vec2 kBottom{0.5f, 1};
constexpr gh::Vec2 kBottomRight{1, 1};

void BuildCharacterSelection(gh::Scene& scene) {
    frontlook::MakeCamera(scene, "Main Camera", {0, 3.4f, -10}, 6, 0, 42);
    frontlook::BuildHollow(scene, "Hollow");

    auto& manager = scene.CreateObject("Manager").AddComponent<Manager>();
    for (std::size_t i = 0; i < kFighterLooks.size(); ++i) {
        gh::Object& model = scene.CreateObject("Characters[" + std::to_string(i) + "]");
        BuildFighterFigure(model, kFighterLooks[i]);
        // Facing the camera, which looks along +Z.
        model.transform().SetRotation(gh::Quat::FromEuler(0, 180, 0));
        model.AddComponent<gh::BlobShadow>();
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
            buttons, "btns[" + std::to_string(i) + "]", std::string(look.name),
            UILayout::Anchored({0.5f, 0.5f}, {x, 0}, {230, 84}),
            [&manager, number] { manager.OnCharacterButtonPress(number); }, look.body, 32);
        manager.btns.emplace_back(&button);
    }
    ui::MakeButton(
        canvas, "LoadLevel", "FIGHT", UILayout::Anchored(kBottomRight, {-40, -160}, {260, 96}),
        [&manager] { manager.LoadLevel(); }, ui::colors::Button, 44);
    ui::Label(canvas, "Back", "Back: Esc", UILayout::Anchored({0, 0}, {30, 30}, {240, 36}), 24,
              ui::colors::Dim, gh::TextAlign::Left);

    scene.CreateObject("PlacementInterstitial").AddComponent<gh::PlacementInterstitial>().placementId =
        std::string(AdvertSettings::PlacementId);
}

} // namespace

void RegisterCharacterSelectionScene(gh::SceneManager& scenes) {
    scenes.Register("CharacterSelection", BuildCharacterSelection);
}
