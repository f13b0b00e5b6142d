// Shakes the battle camera's view after a blow: the view (not the camera's transform, which the
// framing owns) jitters by an amplitude that dies away within a few tenths of a second of real
// time. It draws no random numbers, so a shake never changes what the game's random source
// gives the fight.
#pragma once

#include "platform/core/Behaviour.h"

class CameraShake : public gh::Behaviour {
  public:
    /// Units of view offset per unit of amplitude left; the amplitude halves every `HalfLife` s.
    float HalfLife = 0.06f;

    /// Shakes by `amplitude` units (a stronger shake under way is kept).
    void Shake(float amplitude);
    float amplitude() const { return amplitude_; }

    void OnLateUpdate() override;

  private:
    float amplitude_ = 0;
};
