/*
 * Draws a game through the shared OffscreenGpu and measures the result against a PNG on disk.
 * ComparePictures only computes the difference; HoldAgainstKept turns it into test failures, or
 * rewrites the file instead of comparing.
 */
#include "tests/support/KeptPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

PictureDifference ComparePictures(const gh::RgbaImage& got, const gh::RgbaImage& kept,
                                  const gh::Rect& region) {
    PictureDifference d;
    // The largest possible values, so pictures of unequal size fail any tolerance below them.
    if (got.width != kept.width || got.height != kept.height || got.rgba.size() != kept.rgba.size())
        return {255, 1};
    const auto w = static_cast<float>(got.width), h = static_cast<float>(got.height);
    // At width 1280, x = 0.25 and w = 0.5 cover columns 320 to 959. Nothing is clipped, so the
    // region must lie within 0..1.
    const int x0 = static_cast<int>(region.x * w), x1 = static_cast<int>((region.x + region.w) * w);
    const int y0 = static_cast<int>(region.y * h), y1 = static_cast<int>((region.y + region.h) * h);
    std::size_t pixels = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = static_cast<std::size_t>(y * got.width + x) * 4;
            int worst = 0;
            // Three of the four bytes: alpha is not compared.
            for (std::size_t c = 0; c < 3; ++c) {
                const int off = std::abs(int{got.rgba[p + c]} - int{kept.rgba[p + c]});
                d.mean += off;
                worst = std::max(worst, off);
            }
            // Judged by the worst channel: a pixel off by 30, 0 and 0 counts as far, though it
            // adds only 10 to the mean.
            d.far += worst > 25;
            ++pixels;
        }
    // An empty region reports no difference rather than dividing by zero.
    if (pixels == 0) return d;
    d.mean /= static_cast<double>(pixels * 3);
    d.far /= static_cast<double>(pixels);
    return d;
}

gh::RgbaImage DrawGame(GameHarness& game, int width, int height) {
    OffscreenGpu& gpu = OffscreenGpu::Get();
    gh::RgbaImage image;
    const gh::Status s =
        gpu.picture().Capture(gpu.renderer(), game.scene(), &game.engine().adverts(), width, height, &image);
    EXPECT_TRUE(s) << s.reason();
    return image;
}

void HoldAgainstKept(const gh::RgbaImage& got, const std::string& path, const gh::Rect& region,
                     PictureTolerance tolerance) {
    // Only the variable's presence counts, not its value, and no comparison is made in this mode.
    if (std::getenv("GH_UPDATE_PICTURES")) {
        ASSERT_TRUE(gh::WritePng(path, got.width, got.height, got.rgba));
        return;
    }
    gh::RgbaImage kept;
    ASSERT_TRUE(gh::ReadPng(path, &kept)) << "no kept picture " << path;
    const PictureDifference d = ComparePictures(got, kept, region);
    // Both limits are exclusive: a mean equal to the tolerance fails.
    EXPECT_LT(d.mean, tolerance.mean) << path;
    EXPECT_LT(d.far, tolerance.far) << path;
}
