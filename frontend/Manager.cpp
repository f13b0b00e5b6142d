/*
 * Keeps the chosen fighter's index, its visible model and the buttons in step. A press starts a
 * routine that locks the buttons, then swaps the model and records the index. The index is static,
 * so it can still be read once this scene is gone.
 */
#include "frontend/Manager.h"

#include <string>

#include "common/GameNames.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/services/PlacementInterstitial.h"

int Manager::CharacterIndex = 0;

namespace {
constexpr float kButtonLockSeconds = 2;

// An index past the end or an empty slot is ignored, so there may be fewer buttons than fighters.
void SetInteractable(const std::vector<gh::Ref<gh::Button>>& buttons, std::size_t index, bool on) {
    if (index < buttons.size() && buttons[index]) buttons[index]->SetInteractable(on);
}
} // namespace

void Manager::OnStart() {
    CharacterIndex = 0;
    if (!Characters.empty() && Characters[0]) Characters[0]->SetActive(true);
    // Fighter 0 starts out selected, so its button starts out disabled.
    SetInteractable(btns, 0, false);
    placementAds = scene().FindObjectOfType<gh::PlacementInterstitial>();
    if (placementAds) engine().adverts().placementNetwork().preload(*placementAds);
}

void Manager::OnUpdate() {
    if (input().keyboard.Held(gh::KeyCode::Escape)) engine().scenes().LoadNow(SceneNames::MainMenu);
}

gh::Routine Manager::disablebtn(int btnNumber) {
    const auto pressed = static_cast<std::size_t>(btnNumber);
    for (std::size_t i = 0; i < btns.size(); ++i)
        SetInteractable(btns, i, false);
    SetInteractable(btns, pressed, false);
    co_await gh::WaitSeconds{kButtonLockSeconds};
    for (std::size_t i = 0; i < btns.size(); ++i)
        SetInteractable(btns, i, true);
    // The loop has just enabled the chosen fighter's button too; it goes off again, as that
    // fighter is already selected.
    SetInteractable(btns, pressed, false);
}

void Manager::OnCharacterButtonPress(int CharacterNumber) {
    // Checked before anything changes, so a bad number leaves the model, buttons and index alone.
    if (CharacterNumber < 0 || CharacterNumber >= static_cast<int>(Characters.size())) {
        gh::Log("Manager: no fighter " + std::to_string(CharacterNumber) + "; the selection stays");
        return;
    }
    StartRoutine(disablebtn(CharacterNumber));
    for (auto& model : Characters)
        if (model) model->SetActive(false);
    if (auto& chosen = Characters[static_cast<std::size_t>(CharacterNumber)]) chosen->SetActive(true);
    CharacterIndex = CharacterNumber;
}

void Manager::LoadLevel() {
    if (placementAds) engine().adverts().placementNetwork().showIfLoaded(*placementAds);
    engine().scenes().LoadNow(SceneNames::Loading);
}
