#include "content/Wordmark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <span>
#include <tuple>
#include <vector>

#include "content/GameIcon.h"
#include "content/Painting.h"

// The drawing's helpers live in a namespace of their own: in a unity build their short names would
// otherwise meet the names of the sources batched with this one.
namespace {
namespace wordmark_art {

struct Point {
    float x, y; // em: the letters' cap height is 1, y up from their foot
};

/// One letter: its advance and its strokes, each a polyline of points along the stroke's middle.
struct Glyph {
    float width;
    std::vector<std::vector<Point>> strokes;
};

constexpr float kStroke = 0.2f; // thick, so that the word reads at a glance
constexpr float kCut = 0.2f;    // how far a corner is cut
constexpr float kGap = 0.1f;    // between letters
constexpr float kOutline = 0.04f;
constexpr float kBevel = 0.055f;

// The middle of each stroke keeps half a stroke inside the letter's box.
constexpr float kLo = kStroke / 2, kHi = 1 - kStroke / 2;

Glyph Ring(float width, bool open) {
    const float l = kLo, r = width - kLo;
    std::vector<Point> p = {{r, kHi - kCut}, {r - kCut, kHi}, {l + kCut, kHi}, {l, kHi - kCut},
                            {l, kLo + kCut}, {l + kCut, kLo}, {r - kCut, kLo}, {r, kLo + kCut}};
    if (!open) {
        p.push_back(p.front());
        p.push_back(p[1]); // the ring closes without a notch
        return {width, {p}};
    }
    // A G: the ring open above its right side, with a spur in from the right at its middle.
    p.push_back({r, 0.46f});
    return {width, {p, {{r, 0.46f}, {width * 0.5f, 0.46f}}}};
}

std::array<Glyph, 8> Glyphs() {
    const float m = 1.0f, h = 0.8f, w = 1.12f, rw = 0.78f, lw = 0.64f;
    return {{
        Ring(0.86f, true), // G
        {rw,
         {{{kLo, kLo},
           {kLo, kHi},
           {rw - kLo - kCut, kHi},
           {rw - kLo, kHi - kCut}, // R
           {rw - kLo, 0.62f},
           {rw - kLo - kCut * 0.8f, 0.47f},
           {kLo, 0.47f}},
          {{0.36f, 0.47f}, {rw - kLo, kLo}}}},
        {kStroke, {{{kLo, kLo}, {kLo, kHi}}}},                                           // I
        {m, {{{kLo, kLo}, {kLo, kHi}, {m / 2, 0.34f}, {m - kLo, kHi}, {m - kLo, kLo}}}}, // M
        {h,
         {{{kLo, kLo}, {kLo, kHi}}, {{h - kLo, kLo}, {h - kLo, kHi}}, {{kLo, 0.5f}, {h - kLo, 0.5f}}}}, // H
        Ring(0.86f, false),                                                                             // O
        {lw, {{{kLo, kHi}, {kLo, kLo}, {lw - kLo, kLo}}}},                                              // L
        {w, {{{kLo, kHi}, {w * 0.28f, kLo}, {w * 0.5f, kHi}, {w * 0.72f, kLo}, {w - kLo, kHi}}}},       // W
    }};
}

enum Letter { G, R, I, M, H, O, L, W };
constexpr std::array<Letter, 10> kWord = {G, R, I, M, H, O, L, L, O, W};

/// A stroke's segment as a box with square ends reaching half a stroke past its points: signed
/// distance, negative inside.
float SegmentBox(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const float ux = dx / length, uy = dy / length;
    const float along = (p.x - a.x) * ux + (p.y - a.y) * uy - length / 2;
    const float across = -(p.x - a.x) * uy + (p.y - a.y) * ux;
    return std::max(std::abs(along) - length / 2 - kStroke / 2, std::abs(across) - kStroke / 2);
}

struct Placed {
    const Glyph* glyph;
    float left;
};

/// The word's shape: letters set side by side from x = 0, each held to its own box (which trims the
/// square ends where strokes meet at a point), and the rule below them.
class Word {
  public:
    Word() : glyphs_(Glyphs()) {
        float x = 0;
        for (Letter letter : kWord) {
            const Glyph& g = glyphs_[static_cast<std::size_t>(letter)];
            placed_.push_back({&g, x});
            x += g.width + kGap;
        }
        width_ = x - kGap;
    }
    float width() const { return width_; }

    /// The letters and the rule, or the letters alone.
    float Distance(Point p, bool withRule = true) const {
        float d = 1e9f;
        for (const Placed& placed : placed_) {
            const Glyph& g = *placed.glyph;
            const Point local{p.x - placed.left, p.y};
            if (local.x < -0.3f || local.x > g.width + 0.3f) continue;
            float letter = 1e9f;
            for (const auto& stroke : g.strokes)
                for (std::size_t i = 0; i + 1 < stroke.size(); ++i)
                    letter = std::min(letter, SegmentBox(local, stroke[i], stroke[i + 1]));
            const float box = std::max({-local.x, local.x - g.width, -local.y, local.y - 1});
            d = std::min(d, std::max(letter, box));
        }
        return withRule ? std::min(d, Rule(p)) : d;
    }

  private:
    /// A long, thin diamond under the word with a small one across its middle.
    float Rule(Point p) const {
        constexpr float kY = -0.24f, kHalfHeight = 0.05f;
        const float cx = width_ / 2, half = width_ / 2 + 0.1f;
        const float ax = std::abs(p.x - cx), ay = std::abs(p.y - kY);
        const float thin = (ax / half + ay / kHalfHeight - 1) * kHalfHeight;
        const float jewel = (ax + ay - 0.13f) * 0.7f;
        return std::min(thin, jewel);
    }

    std::array<Glyph, 8> glyphs_;
    std::vector<Placed> placed_;
    float width_ = 0;
};

using paint::Mix;
using paint::Over;
using Rgb = paint::Colour;

Rgb Scaled(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

constexpr Rgb kGoldLight{1.0f, 0.9f, 0.56f};
constexpr Rgb kGoldMid{0.93f, 0.68f, 0.27f};
constexpr Rgb kGoldDeep{0.55f, 0.3f, 0.1f};
constexpr Rgb kGlint{1.0f, 0.98f, 0.88f};
constexpr Rgb kOutlineColour{0.1f, 0.045f, 0.03f};
constexpr Rgb kEmber{0.85f, 0.3f, 0.1f};

/// Polished gold from the letters' foot (y 0) to their top (y 1): light above a sharp horizon, dark
/// below it brightening again to the foot, as metal mirrors a sky over dark ground.
Rgb GoldAt(float y) {
    if (y > 0.5f) return Mix(kGoldMid, kGoldLight, std::clamp((y - 0.5f) / 0.5f, 0.0f, 1.0f));
    return Mix(kGoldMid, kGoldDeep, std::clamp((0.5f - y) / 0.3f, 0.0f, 1.0f) * 0.8f);
}

float Coverage(float distance, float pixel) {
    return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
}

/// The gold's colour at `p`, `depth` em inside the shape, whose outward slope there is `slope`.
Rgb Gold(const Word& word, Point p, float depth, float pixel) {
    Rgb base = GoldAt(p.y);
    if (p.y < 0) base = GoldAt(0.5f + (p.y + 0.24f) * 4); // the rule has a horizon of its own
    if (depth >= kBevel) return base;
    // The bevel: a facet leaning out toward the nearest edge, lit from the upper left.
    const float e = pixel * 0.5f;
    float gx = word.Distance({p.x + e, p.y}) - word.Distance({p.x - e, p.y});
    float gy = word.Distance({p.x, p.y + e}) - word.Distance({p.x, p.y - e});
    const float g = std::hypot(gx, gy);
    if (g <= 0) return base;
    gx /= g;
    gy /= g;
    constexpr float kLean = 1.3f;
    const float nx = gx * kLean, ny = gy * kLean, nz = 1;
    const float n = std::hypot(nx, ny, nz);
    constexpr float kLx = -0.45f, kLy = 0.62f, kLz = 0.64f;
    const float light = (nx * kLx + ny * kLy + nz * kLz) / (n * kLz);
    if (light > 1) return Mix(base, kGlint, std::min((light - 1) * 1.6f, 1.0f));
    return Scaled(base, std::max(light, 0.25f) * 0.9f + 0.05f);
}

} // namespace wordmark_art
} // namespace

gh::RgbaImage DrawWordmark(int width, int height, WordmarkPart part) {
    using namespace wordmark_art;
    gh::RgbaImage image;
    image.width = std::max(width, 1);
    image.height = std::max(height, 1);
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::vector<paint::Rgba> canvas(pixels);

    // With the emblem, it takes the top and the word the rest: the letters' cap height is under a
    // third of the picture's height. Alone, the word fills the height but for its rule and shadow.
    // Either way the letters are smaller where the word would not fit the width.
    const bool emblem = part == WordmarkPart::WithEmblem;
    const Word word;
    const float fw = static_cast<float>(image.width), fh = static_cast<float>(image.height);
    const float em = std::min(fh * (emblem ? 0.3f : 0.7f), fw * 0.94f / (word.width() + 0.2f));
    const float pixel = 1 / em;
    const float left = (fw - word.width() * em) / 2, foot = emblem ? fh * 0.82f : fh / 2 + em * 0.42f;
    const float emblemSize = fh * 0.9f, emblemCentreY = fh * 0.26f;

    // The ember glow behind the swords, and the swords.
    const int icon = emblem ? std::max(1, static_cast<int>(std::lround(emblemSize))) : 0;
    const gh::RgbaImage swords = emblem ? DrawGameIcon(icon, IconLayer::Foreground) : gh::RgbaImage{};
    const int iconLeft = (image.width - icon) / 2,
              iconTop = static_cast<int>(std::lround(emblemCentreY)) - icon / 2;
    for (int y = 0; y < image.height && emblem; ++y)
        for (int x = 0; x < image.width; ++x) {
            paint::Rgba& out = canvas[static_cast<std::size_t>(y * image.width + x)];
            const float dx = (static_cast<float>(x) - fw / 2) / (emblemSize * 0.36f);
            const float dy = (static_cast<float>(y) - emblemCentreY) / (emblemSize * 0.26f);
            out = Over(out, kEmber, 0.55f * std::exp(-(dx * dx + dy * dy) * 1.6f));
            const int ix = x - iconLeft, iy = y - iconTop;
            if (ix < 0 || iy < 0 || ix >= icon || iy >= icon) continue;
            const std::uint8_t* s = &swords.rgba[static_cast<std::size_t>(iy * icon + ix) * 4];
            out = Over(out, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f}, s[3] / 255.0f);
        }

    // The word: its shadow, its outline, its gold.
    constexpr float kShadowX = 0.035f, kShadowY = -0.06f, kShadowSoftness = 0.09f;
    for (int y = 0; y < image.height; ++y) {
        const float py = (foot - (static_cast<float>(y) + 0.5f)) * pixel;
        if (py < -0.5f || py > 1.3f) continue;
        for (int x = 0; x < image.width; ++x) {
            const Point p{(static_cast<float>(x) + 0.5f - left) * pixel, py};
            if (p.x < -0.4f || p.x > word.width() + 0.4f) continue;
            paint::Rgba& out = canvas[static_cast<std::size_t>(y * image.width + x)];
            // The rule lies flat on the picture: only the letters cast a shadow.
            const float shadow = word.Distance({p.x - kShadowX, p.y - kShadowY}, false) - kOutline;
            out = Over(out, {0, 0, 0}, 0.6f * std::clamp(1 - shadow / kShadowSoftness, 0.0f, 1.0f));
            const float d = word.Distance(p);
            out = Over(out, kOutlineColour, Coverage(d - kOutline, pixel));
            const float face = Coverage(d, pixel);
            if (face > 0) out = Over(out, Gold(word, p, -d, pixel), face);
        }
    }

    for (std::size_t i = 0; i < pixels; ++i) {
        const paint::Rgba& p = canvas[i];
        const float unpremultiply = p.a > 0 ? 1 / p.a : 0;
        using paint::Byte;
        image.rgba.insert(image.rgba.end(), {Byte(p.r * unpremultiply), Byte(p.g * unpremultiply),
                                             Byte(p.b * unpremultiply), Byte(p.a)});
    }
    return image;
}

std::shared_ptr<const gh::Picture> WordmarkPicture(int width, int height, WordmarkPart part) {
    static std::mutex guard;
    static std::map<std::tuple<int, int, WordmarkPart>, std::shared_ptr<const gh::Picture>> made;
    const std::lock_guard<std::mutex> lock(guard);
    auto& picture = made[{width, height, part}];
    if (!picture)
        picture = std::make_shared<const gh::Picture>(
            [width, height, part] { return DrawWordmark(width, height, part); });
    return picture;
}
