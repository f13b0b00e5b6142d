/*
 * Sums draw times until a window is full, then changes the scale at most once from their mean.
 * Update first settles the step that Step recorded a window earlier, and looks for another only if
 * that one was not undone, so a step is judged by frames drawn after it.
 */
#include "platform/render/DynamicResolution.h"

#include <algorithm>
#include <utility>

namespace gh {

float DynamicResolution::Update(float drawSeconds) {
    sum_ += std::max(drawSeconds, 0.0f);
    if (++frames_ < kWindow) return scale_;
    const float mean = sum_ / static_cast<float>(frames_);
    sum_ = 0;
    frames_ = 0;
    holdLower_ = std::max(holdLower_ - kWindow, 0);
    holdRaise_ = std::max(holdRaise_ - kWindow, 0);

    const Trial judged = std::exchange(trial_, Trial::None);
    // A step down that gained less than a twentieth is not worth the blur.
    if (judged == Trial::Lowered && mean > before_ * 0.95f) {
        // With before_ at 20 ms, a mean of 19.5 ms is over the 19 ms limit and undoes the step.
        // The first such hold is 600 frames, the next 1200.
        scale_ = std::min(scale_ + kStep, 1.0f);
        holdLower_ = nextHoldLower_;
        nextHoldLower_ = std::min(nextHoldLower_ * 2, kLongestRetryFrames);
        return scale_;
    }
    if (judged == Trial::Raised && mean > budget_) {
        scale_ = std::max(scale_ - kStep, kMinScale);
        holdRaise_ = kRetryFrames;
        return scale_;
    }
    if (mean > budget_ && holdLower_ == 0 && scale_ > kMinScale)
        Step(-kStep, Trial::Lowered, mean);
    else if (mean < budget_ * kHeadroom && holdRaise_ == 0 && scale_ < 1)
        Step(kStep, Trial::Raised, mean);
    return scale_;
}

void DynamicResolution::Step(float by, Trial trial, float mean) {
    scale_ = std::clamp(scale_ + by, kMinScale, 1.0f);
    trial_ = trial;
    before_ = mean;
}

} // namespace gh
