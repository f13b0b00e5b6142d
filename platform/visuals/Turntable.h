// A slow swing about the vertical axis, to the one side and the other of the way the object faced
// when it started, for a few swings each time it is shown: a figure on show turns so that the
// player sees it from more than one side, then stands facing them (a still screen need not be drawn
// again). Shown again after a while hidden, it swings again. Runs on game time.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace gh {

class Turntable final : public Behaviour {
  public:
    /// How far it swings each way, degrees, how long one swing there and back takes, seconds, and
    /// how many it makes each time it is shown.
    float swingDegrees = 35;
    float periodSeconds = 9;
    int swings = 2;

    void OnStart() override;
    void OnUpdate() override;

  private:
    Quat rest_;
    float elapsed_ = 0;
    double lastSeen_ = 0;
};

} // namespace gh
