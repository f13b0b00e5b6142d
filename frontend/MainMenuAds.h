// Three advert hooks of the main menu, each forwarding to one placement of the scene's advert
// glue; without an AdsScript in the scene they do nothing.
#pragma once

#include "platform/core/Behaviour.h"

class AdsScript;

class MainMenu : public gh::Behaviour {
  public:
    /// Found by type on the first frame.
    gh::Ref<AdsScript> AdsObj;

    void OnStart() override;

    /// The KeyedNetwork's preloaded interstitial, if there is one.
    void play();
    /// The VideoNetwork's advert if ready, else the AdUnitNetwork's interstitial if loaded.
    void restRT();
    /// The LocationNetwork's interstitial.
    void Exit();
};
