#include "content/GameIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/Painting.h"

// The drawing's helpers live in a namespace of their own: in a unity build their short names would
// otherwise meet the names of the sources batched with this one.
namespace {
namespace icon_art {

using paint::Colour;
using paint::Mix;
using paint::Opaque;
using paint::Over;
using paint::Rgba;

// The picture's palette: the hollow's dusk and the game's gold.
constexpr Colour kDuskTop{0.22f, 0.14f, 0.32f};
constexpr Colour kDuskBottom{0.05f, 0.035f, 0.09f};
constexpr Colour kEmber{0.80f, 0.27f, 0.12f};
constexpr Colour kHills{0.035f, 0.022f, 0.055f};
constexpr Colour kOutline{0.06f, 0.03f, 0.05f};
constexpr Colour kBladeLit{1.0f, 0.91f, 0.58f};
constexpr Colour kBladeShade{0.86f, 0.62f, 0.24f};
constexpr Colour kRidge{1.0f, 0.97f, 0.82f};
constexpr Colour kGold{0.96f, 0.80f, 0.36f};
constexpr Colour kGoldDeep{0.72f, 0.50f, 0.17f};
constexpr Colour kGrip{0.36f, 0.17f, 0.11f};
constexpr Colour kGripWrap{0.22f, 0.10f, 0.07f};

// Signed distances (negative inside) in the picture's space, where the circle every launcher shows
// has radius 1 about the origin, x to the right and y down.
float Box(float x, float y, float halfWidth, float top, float bottom) {
    return std::max(std::abs(x) - halfWidth, std::max(top - y, y - bottom));
}

float Segment(float x, float y, float ax, float ay, float bx, float by, float radius) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - radius;
}

float Circle(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

// One sword, along its own y axis (the tip up, at -0.92), crossing the other at its y = -0.2.
constexpr float kBladeHalfWidth = 0.085f;
constexpr float kTipY = -0.92f, kShoulderY = -0.72f, kGuardY = 0.33f;

float Blade(float x, float y) {
    const float body = Box(x, y, kBladeHalfWidth, kTipY, kGuardY);
    const float rise = kShoulderY - kTipY;
    const float tip =
        (std::abs(x) * rise - kBladeHalfWidth * (y - kTipY)) / std::hypot(rise, kBladeHalfWidth);
    return std::max(body, tip);
}

float Guard(float x, float y) {
    return Segment(x, y, -0.23f, kGuardY, 0.23f, kGuardY, 0.048f);
}

float Grip(float x, float y) {
    return Box(x, y, 0.044f, kGuardY, 0.66f);
}

float Pommel(float x, float y) {
    return Circle(x, y, 0, 0.72f, 0.075f);
}

/// The sword's colours at a point of its own space, over `under`.
Rgba Sword(Rgba under, float x, float y) {
    const float blade = Blade(x, y), guard = Guard(x, y), grip = Grip(x, y), pommel = Pommel(x, y);
    const float shape = std::min({blade, guard, grip, pommel});
    if (shape > 0.035f) return under;
    Rgba out = Over(under, kOutline);
    if (grip < 0) out = Over(out, std::fmod(y - kGuardY, 0.065f) < 0.022f ? kGripWrap : kGrip);
    if (blade < 0) {
        // Lit from the left, with a bright ridge down the middle.
        out = Over(out, std::abs(x) < 0.012f ? kRidge : x < 0 ? kBladeLit : kBladeShade);
    }
    if (guard < 0) out = Over(out, y < kGuardY ? kGold : kGoldDeep);
    if (pommel < 0) out = Over(out, x - 0.3f * (y - 0.72f) < 0 ? kGold : kGoldDeep);
    return out;
}

/// The crossed swords at a point of the picture, over `under`: crossed a little above the middle,
/// and small enough that their hilts stay within the circle every launcher shows.
Rgba Swords(Rgba under, float u, float v) {
    constexpr float kTilt = 0.64f; // radians from upright
    constexpr float kScale = 0.9f, kCrossingY = -0.1f;
    u /= kScale;
    v = (v - kCrossingY) / kScale;
    for (float side : {-1.0f, 1.0f}) {
        const float c = std::cos(side * kTilt), s = std::sin(side * kTilt);
        under = Sword(under, c * u + s * v, -s * u + c * v - 0.2f);
    }
    return under;
}

/// The backdrop: dusk darkening downwards, an ember glow behind the swords, and hills below.
Rgba Backdrop(float u, float v) {
    const Colour dusk = Mix(kDuskTop, kDuskBottom, std::clamp((v + 1.6f) / 3.2f, 0.0f, 1.0f));
    const float glow = std::exp(-(u * u + (v - 0.1f) * (v - 0.1f)) / 0.5f);
    Rgba out = Opaque(Mix(dusk, kEmber, 0.72f * glow));
    if (v > 0.8f + 0.09f * std::cos(1.8f * u) + 0.04f * std::cos(5.1f * u + 1)) out = Over(out, kHills);
    return out;
}

/// The margin (each side) and corner radius of the Whole icon's square, and the radius of the
/// picture's unit circle in it, as fractions of the icon's size.
constexpr float kMargin = 0.06f, kCorner = 0.2f, kPictureRadius = 0.38f;
/// An adaptive layer is 108 units square, its shown circle 66 units across.
constexpr float kAdaptiveCircle = 33.0f / 108.0f;

float RoundedSquare(float x, float y) {
    const float half = 0.5f - kMargin - kCorner;
    const float dx = std::max(std::abs(x - 0.5f) - half, 0.0f),
                dy = std::max(std::abs(y - 0.5f) - half, 0.0f);
    return std::hypot(dx, dy) - kCorner;
}

/// The icon at a point given as fractions of its size.
Rgba Sample(float x, float y, IconLayer layer) {
    if (layer != IconLayer::Whole) {
        const float u = (x - 0.5f) / kAdaptiveCircle, v = (y - 0.5f) / kAdaptiveCircle;
        return layer == IconLayer::Background ? Backdrop(u, v) : Swords({}, u, v);
    }
    const float square = RoundedSquare(x, y);
    if (square > 0) return {};
    const float u = (x - 0.5f) / kPictureRadius, v = (y - 0.5f) / kPictureRadius;
    Rgba out = Backdrop(u, v);
    // A thin gold rim along the square's edge.
    if (square > -0.018f) out = Over(out, kGold, 0.45f);
    return Swords(out, u, v);
}

} // namespace icon_art
} // namespace

gh::RgbaImage DrawGameIcon(int size, IconLayer layer) {
    using namespace icon_art;
    gh::RgbaImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    constexpr int kSamples = 5; // a side, for the edges' antialiasing
    const float step = 1.0f / (static_cast<float>(size) * kSamples);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Rgba s = Sample((static_cast<float>(px * kSamples + sx) + 0.5f) * step,
                                          (static_cast<float>(py * kSamples + sy) + 0.5f) * step, layer);
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
                }
            }
            const float a = sum.a / (kSamples * kSamples);
            // PNG keeps colours unpremultiplied.
            const float unpremultiply = sum.a > 0 ? 1 / sum.a : 0;
            std::uint8_t* out = &image.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) +
                                             static_cast<std::size_t>(px)) *
                                            4];
            out[0] = paint::Byte(sum.r * unpremultiply);
            out[1] = paint::Byte(sum.g * unpremultiply);
            out[2] = paint::Byte(sum.b * unpremultiply);
            out[3] = paint::Byte(a);
        }
    }
    return image;
}

std::vector<IconFile> HicolorIcons() {
    std::vector<IconFile> files;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        files.push_back(
            {std::string(side).append("x").append(side).append("/apps/").append(kIconName).append(".png"),
             size, IconLayer::Whole});
    }
    return files;
}

std::vector<IconFile> AndroidIcons() {
    struct Density {
        const char* name;
        int pixelsPer4Units;
    };
    static constexpr std::array<Density, 5> kDensities{
        {{"mdpi", 4}, {"hdpi", 6}, {"xhdpi", 8}, {"xxhdpi", 12}, {"xxxhdpi", 16}}};
    std::vector<IconFile> files;
    for (const Density& d : kDensities) {
        const std::string folder = std::string("mipmap-") + d.name + "/";
        files.push_back({folder + "ic_launcher.png", 48 * d.pixelsPer4Units / 4, IconLayer::Whole});
        files.push_back(
            {folder + "ic_launcher_background.png", 108 * d.pixelsPer4Units / 4, IconLayer::Background});
        files.push_back(
            {folder + "ic_launcher_foreground.png", 108 * d.pixelsPer4Units / 4, IconLayer::Foreground});
    }
    return files;
}
