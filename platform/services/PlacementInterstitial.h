// PlacementInterstitial: the PlacementNetwork's interstitial, kept on a scene object of its own
// so that scenes find it by type (Scene::FindObjectOfType<PlacementInterstitial>()).
//
// Content sets `placementId`; PlacementNetwork::preload loads an interstitial for it and the
// object marks itself loaded; PlacementNetwork::showIfLoaded shows it and clears the mark.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace gh {

class PlacementInterstitial : public Component {
  public:
    /// The network's placement this object shows adverts for; nothing loads while it is empty.
    std::string placementId;

    bool loaded() const { return loaded_; }

  private:
    friend class AdvertService;
    bool loaded_ = false;
    /// Rises with every preload, so that only the newest load marks the object.
    std::uint32_t generation_ = 0;
};

} // namespace gh
