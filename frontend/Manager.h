// The character-selection screen: the selected fighter (process-wide), its model, the buttons
// that pick a fighter (locked for a moment after each press) and the fight button.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

namespace gh {
class PlacementInterstitial;
}

class Manager : public gh::Behaviour {
  public:
    gh::Ref<gh::PlacementInterstitial> placementAds;
    std::vector<gh::Ref<gh::Object>> Characters;
    /// The selected fighter, 0 to 3; outlives the scene, reset to 0 whenever the screen starts.
    static int CharacterIndex;
    std::vector<gh::Ref<gh::Button>> btns;

    void OnCharacterButtonPress(int CharacterNumber);
    void LoadLevel();

    void OnStart() override;
    void OnUpdate() override;

  private:
    gh::Routine disablebtn(int btnNumber);
};
