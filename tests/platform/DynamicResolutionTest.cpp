#include "platform/render/DynamicResolution.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using gh::DynamicResolution;

constexpr float kBudget = 1.0f / 60;

// Runs `frames` frames whose drawing time at a scale is `cost(scale)`; the scale at the end.
float RunFrames(DynamicResolution& resolution, const std::function<float(float)>& cost, int frames) {
    for (int i = 0; i < frames; ++i)
        resolution.Update(cost(resolution.scale()));
    return resolution.scale();
}

// A world whose cost is in its pixels: at full resolution it takes `full` seconds.
std::function<float(float)> PixelBound(float full) {
    return [full](float scale) { return full * scale * scale; };
}

// Past the first kRetryFrames, in which a lower scale is taken to gain nothing.
DynamicResolution Started(const std::function<float(float)>& cost) {
    DynamicResolution resolution(kBudget);
    EXPECT_EQ(RunFrames(resolution, cost, DynamicResolution::kRetryFrames - DynamicResolution::kWindow), 1.0f)
        << "not lowered at first";
    return resolution;
}

TEST(DynamicResolution, LateFramesLowerTheScaleAStepAtATimeUntilTheyFit) {
    DynamicResolution resolution = Started(PixelBound(0.03f));
    EXPECT_EQ(resolution.scale(), 1.0f);
    EXPECT_EQ(RunFrames(resolution, PixelBound(0.03f), DynamicResolution::kWindow - 1), 1.0f)
        << "no change before a window of frames is judged";
    EXPECT_EQ(RunFrames(resolution, PixelBound(0.03f), 1), 1 - DynamicResolution::kStep);
    // 30 ms at full size fits 16.7 ms at 0.625 (11.7 ms) and not at 0.75 (16.9 ms).
    EXPECT_EQ(RunFrames(resolution, PixelBound(0.03f), 20 * DynamicResolution::kWindow), 0.625f);

    DynamicResolution hopeless = Started(PixelBound(0.2f));
    EXPECT_EQ(RunFrames(hopeless, PixelBound(0.2f), 40 * DynamicResolution::kWindow),
              DynamicResolution::kMinScale)
        << "never below the floor";
}

TEST(DynamicResolution, HeadroomRaisesTheScaleBackToFull) {
    DynamicResolution resolution = Started(PixelBound(0.03f));
    ASSERT_LT(RunFrames(resolution, PixelBound(0.03f), 20 * DynamicResolution::kWindow), 1.0f);
    EXPECT_EQ(RunFrames(resolution, PixelBound(0.004f), 20 * DynamicResolution::kWindow), 1.0f)
        << "a light scene gets its full resolution back";
}

TEST(DynamicResolution, AStepDownThatGainsNothingIsTakenBackAndTriedAgainEverLessOften) {
    // The cost is not in the pixels: a smaller world draws no faster.
    auto fixed = [](float) { return 0.025f; };
    DynamicResolution resolution = Started(fixed);
    for (const int hold : {DynamicResolution::kRetryFrames, 2 * DynamicResolution::kRetryFrames,
                           4 * DynamicResolution::kRetryFrames}) {
        EXPECT_LT(RunFrames(resolution, fixed, DynamicResolution::kWindow), 1.0f)
            << "late frames try a step down";
        EXPECT_EQ(RunFrames(resolution, fixed, DynamicResolution::kWindow), 1.0f) << "which is taken back";
        for (int window = 1; window < hold / DynamicResolution::kWindow; ++window)
            ASSERT_EQ(RunFrames(resolution, fixed, DynamicResolution::kWindow), 1.0f)
                << "held at full for " << hold << " frames, window " << window;
    }
    EXPECT_LT(RunFrames(resolution, fixed, DynamicResolution::kWindow), 1.0f) << "and tried again after that";
}

} // namespace
