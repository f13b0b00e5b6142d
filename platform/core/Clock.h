// Game time, frame time and the global time scale.
//
// Game time (time(), deltaTime()) is scaled by the time scale and stands still at 0, and in a
// frame in which the game is held; unscaled time drives the frame loop. The time scale is process-wide: it
// outlives scene loads.
#pragma once

#include <cstdint>

namespace gh {

class Trace;

class Clock {
  public:
    explicit Clock(Trace* trace = nullptr) : trace_(trace) {}

    /// Game seconds since start (scaled).
    double time() const { return time_; }
    /// Game seconds of the current frame (unscaled frame length times the time scale).
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    /// Sets the global time scale (negative values count as 0); traces a change of value.
    void SetTimeScale(float scale);

    /// Starts a frame of `unscaledSeconds`: advances both clocks, or only the unscaled one while the
    /// game is held.
    void Advance(float unscaledSeconds, bool held = false);

  private:
    Trace* trace_;
    double time_ = 0;
    double unscaledTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
};

} // namespace gh
