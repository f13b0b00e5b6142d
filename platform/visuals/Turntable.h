// A slow swing about the vertical axis, to the one side and the other of the way the object faced
// when it started: a figure on show turns so that the player sees it from more than one side.
// Runs on game time.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace gh {

class Turntable final : public Behaviour {
  public:
    /// How far it swings each way, degrees, and how long one swing there and back takes, seconds.
    float swingDegrees = 35;
    float periodSeconds = 9;

    void OnStart() override;
    void OnUpdate() override;

  private:
    Quat rest_;
    float elapsed_ = 0;
};

} // namespace gh
