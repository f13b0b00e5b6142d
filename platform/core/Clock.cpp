/*
 * Keeps scaled and unscaled time side by side, both moved by Advance.
 */
#include "platform/core/Clock.h"

#include "platform/core/Trace.h"

namespace gh {

void Clock::SetTimeScale(float scale) {
    if (scale < 0) scale = 0;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    if (trace_) trace_->Emit("timescale", {{"value", static_cast<double>(scale)}});
}

void Clock::Advance(float unscaledSeconds, bool held) {
    unscaledDeltaTime_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    // At scale 0.5 a 0.02 s frame adds 0.01 s.
    deltaTime_ = held ? 0 : unscaledSeconds * timeScale_;
    time_ += deltaTime_;
}

} // namespace gh
