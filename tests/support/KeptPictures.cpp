#include "tests/support/KeptPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/GameHarness.h"
#include "tests/support/OffscreenGpu.h"

namespace {

// How far `got` is from `kept` within `area`: the mean difference of a channel, and the share of
// pixels off by more than a tenth of the range in any channel.
struct Difference {
    double mean = 0, far = 0;
};

Difference Compare(const gh::RgbaImage& got, const gh::RgbaImage& kept, const PictureArea& area) {
    Difference d;
    if (got.width != kept.width || got.height != kept.height || got.rgba.size() != kept.rgba.size())
        return {255, 1};
    const auto at = [](double share, int size) { return static_cast<int>(share * size); };
    const int x0 = at(area.left, got.width), x1 = at(area.right, got.width), y0 = at(area.top, got.height),
              y1 = at(area.bottom, got.height);
    std::size_t pixels = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = static_cast<std::size_t>(y * got.width + x) * 4;
            int worst = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int off = std::abs(int{got.rgba[p + c]} - int{kept.rgba[p + c]});
                d.mean += off;
                worst = std::max(worst, off);
            }
            d.far += worst > 25;
            ++pixels;
        }
    if (pixels == 0) return {255, 1};
    d.mean /= static_cast<double>(pixels * 3);
    d.far /= static_cast<double>(pixels);
    return d;
}

} // namespace

gh::RgbaImage DrawGame(GameHarness& game, int width, int height) {
    OffscreenGpu& gpu = OffscreenGpu::Get();
    gh::RgbaImage image;
    const gh::Status s =
        gpu.picture().Capture(gpu.renderer(), game.scene(), &game.engine().adverts(), width, height, &image);
    EXPECT_TRUE(s) << s.reason();
    return image;
}

void HoldAgainstKept(const gh::RgbaImage& got, const std::string& folder, const std::string& name,
                     const PictureArea& area) {
    const std::string path = folder + "/" + name + ".png";
    if (std::getenv("GH_UPDATE_PICTURES")) {
        ASSERT_TRUE(gh::WritePng(path, got.width, got.height, got.rgba));
        return;
    }
    gh::RgbaImage kept;
    ASSERT_TRUE(gh::ReadPng(path, &kept)) << "no kept picture " << path;
    const Difference d = Compare(got, kept, area);
    EXPECT_LT(d.mean, 2.0) << name;
    EXPECT_LT(d.far, 0.01) << name;
}
