// The game's icon: the launcher icons kept in the Android project are what the drawer draws, the
// adaptive icon's swords stay within the circle every launcher shows, and the desktop's icon is a
// rounded square on a transparent margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/GameIcon.h"
#include "platform/image/Png.h"

namespace {

std::uint8_t Alpha(const gh::RgbaImage& image, int x, int y) {
    return image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)) *
                          4 +
                      3];
}

} // namespace

TEST(GameIcon, TheAndroidProjectsLauncherIconsAreTheDrawnOnes) {
    for (const IconFile& file : AndroidIcons()) {
        gh::RgbaImage kept;
        // Appended, not joined with +: GCC 12 warns of a bound it imagines in the joined form.
        std::string path = GH_ANDROID_RES_DIR;
        path += '/';
        path += file.path;
        ASSERT_TRUE(gh::ReadPng(path, &kept)) << path << ": draw them again with grimhollow-icons android";
        const gh::RgbaImage drawn = DrawGameIcon(file.size, file.layer);
        ASSERT_EQ(kept.width, file.size) << path;
        ASSERT_EQ(kept.rgba.size(), drawn.rgba.size()) << path;
        // Another compiler may round a sample's edge test the other way: one sample of the 25 a
        // pixel averages moves a channel by 10 at most.
        int worst = 0;
        for (std::size_t i = 0; i < drawn.rgba.size(); ++i)
            worst = std::max(worst, std::abs(int{kept.rgba[i]} - int{drawn.rgba[i]}));
        EXPECT_LE(worst, 12) << path << " differs from the drawing: grimhollow-icons android "
                             << GH_ANDROID_RES_DIR;
    }
}

TEST(GameIcon, TheAdaptiveLayersFillTheSquareAndKeepTheSwordsInTheShownCircle) {
    constexpr int kSize = 216;
    const gh::RgbaImage background = DrawGameIcon(kSize, IconLayer::Background);
    const gh::RgbaImage foreground = DrawGameIcon(kSize, IconLayer::Foreground);
    int outside = 0, swords = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            EXPECT_EQ(Alpha(background, x, y), 255) << x << "," << y;
            const float units = 108.0f / kSize;
            const float r = std::hypot((static_cast<float>(x) + 0.5f) * units - 54,
                                       (static_cast<float>(y) + 0.5f) * units - 54);
            const std::uint8_t a = Alpha(foreground, x, y);
            if (r > 33) outside += a != 0;
            swords += a == 255;
        }
    }
    EXPECT_EQ(outside, 0) << "foreground pixels a launcher may cut off";
    EXPECT_GT(swords, kSize * kSize / 20) << "the swords are there";
}

TEST(GameIcon, TheWholeIconIsARoundedSquareOnATransparentMargin) {
    for (const IconFile& file : HicolorIcons()) {
        const gh::RgbaImage icon = DrawGameIcon(file.size, file.layer);
        const int last = file.size - 1, middle = file.size / 2;
        EXPECT_EQ(Alpha(icon, 0, 0), 0) << file.path;
        EXPECT_EQ(Alpha(icon, last, last), 0) << file.path;
        EXPECT_EQ(Alpha(icon, middle, 0), 0) << file.path << ": the margin";
        EXPECT_EQ(Alpha(icon, middle, middle), 255) << file.path;
        EXPECT_EQ(Alpha(icon, middle, file.size / 8), 255) << file.path << ": within the square's top edge";
    }
}
