#include "platform/render/GfxRenderer2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Trace.h"
#include "platform/files/AppFiles.h"
#include "platform/render/GfxGl.h"

namespace gh {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTop;
layout(location = 3) in vec4 aBottom;
layout(location = 4) in vec4 aLocalHalf;
layout(location = 5) in vec4 aRim;
layout(location = 6) in vec4 aShape; // radius, rim width, shadow drop, shadow alpha
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vTop;
// A texel-for-texel image's tint, and where its texels lie from the pixels they cover.
flat out vec4 vTint;
flat out vec2 vTexelOffset;
// A shape's: its fill's colour here (the gradient runs straight down it, so it is a corner's
// colour interpolated), the offset from its centre; and what is the same all over it: its half
// size less the corners' radius, the radius and the rim's width, the shadow's drop and alpha,
// and the rim's colour, premultiplied.
out vec4 vFill;
out vec2 vLocal;
flat out vec4 vBox;
flat out vec2 vShadow;
flat out vec4 vRim;
void main() {
    vUv = aUv;
    vTop = aTop;
    vTint = aTop;
    vTexelOffset = aUv;
    vFill = mix(aTop, aBottom, aLocalHalf.y / (2.0 * aLocalHalf.w) + 0.5);
    vLocal = aLocalHalf.xy;
    vBox = vec4(aLocalHalf.zw - vec2(aShape.x), aShape.xy);
    vShadow = aShape.zw;
    vRim = vec4(aRim.rgb * aRim.a, aRim.a);
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Four fragment shaders share the vertex shader, each as cheap as its kind allows: the pixels
// are what costs on a phone-class GPU, and a software one computes every branch of a shader.
// An image is its texture times its tint (a texel-for-texel one fetches its texels, below); a
// plain rectangle its colour (a gradient, from the corners); a shape is computed whole in one
// quad: its fill (a top-to-bottom gradient), the rim round it and the drop shadow under both, each
// edge from the signed distance to a rounded rectangle with one pixel of soft edge. Sampling a
// texture is the dearest of these by far on a software GPU (a full-screen one costs more than a
// whole world of flat-shaded meshes), so nothing is drawn into a texture to be laid over again.
const char* kImageFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vTop;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    oColor = vTop * texture(uTexture, vUv);
}
)";

// Drawn texel for texel (labels, and pictures at their own size), an image takes each pixel's
// texel straight from its place on the target, without a coordinate to interpolate or a filter.
const char* kTexelFragment = R"(#version 300 es
precision highp float;
flat in vec4 vTint;
flat in vec2 vTexelOffset;
uniform vec2 uScreen;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
    oColor = vTint * texelFetch(uTexture, pixel + ivec2(floor(vTexelOffset + 0.5)), 0);
}
)";

const char* kPlainFragment = R"(#version 300 es
precision highp float;
in vec4 vTop;
out vec4 oColor;
void main() {
    oColor = vTop;
}
)";

const char* kShapeFragment = R"(#version 300 es
precision highp float;
in vec4 vFill;
in vec2 vLocal;
flat in vec4 vBox;
flat in vec2 vShadow;
flat in vec4 vRim;
out vec4 oColor;
// The signed distance from p to the rounded rectangle round the centre.
float RoundedBox(vec2 p) {
    vec2 q = abs(p) - vBox.xy;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vBox.z;
}
// Premultiplied, each layer laid over the one below as c + below * (1 - c.a): the fill, the rim,
// the shadow (black, so it adds only alpha).
void main() {
    float inside = RoundedBox(vLocal);
    float fill = clamp(vFill.a, 0.0, 1.0) * clamp(0.5 - inside, 0.0, 1.0);
    vec4 c = vec4(vFill.rgb * fill, fill) + vRim * (clamp(0.5 - (inside - vBox.w), 0.0, 1.0) * (1.0 - fill));
    float shadow = vShadow.y * clamp(0.5 - RoundedBox(vLocal - vec2(0.0, vShadow.x)), 0.0, 1.0);
    oColor = vec4(c.rgb, c.a + shadow * (1.0 - c.a));
}
)";

// Whether two areas of pixels (left, top, right, bottom) share any.
bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

constexpr int kMinTextPixels = 4, kMaxTextPixels = 512;

constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";

std::string TextKey(std::string_view text, int pixels, FontWeight weight, TextShadow shadow) {
    return std::to_string(pixels) + (weight == FontWeight::Bold ? 'b' : 'r') +
           (shadow == TextShadow::Drop ? 's' : 'p') + '\n' + std::string(text);
}

} // namespace

struct Renderer2D::Fonts {
    bool ttfStarted = false;
    std::map<std::pair<int, FontWeight>, TTF_Font*> bySize;

    ~Fonts() {
        for (auto& [size, font] : bySize)
            if (font) TTF_CloseFont(font);
        if (ttfStarted) TTF_Quit();
    }
    /// The font asset at a pixel size; nullptr, with a log line, when it cannot be opened.
    static TTF_Font* Open(const char* asset, int pixels) {
        Result<SDL_RWops*> file = OpenAsset(asset);
        if (!file) {
            Log("cannot open the UI font: " + file.reason());
            return nullptr;
        }
        TTF_Font* font = TTF_OpenFontRW(*file, 1, pixels); // closes the file, opened or not
        if (!font) Log(std::string("cannot open the UI font ") + asset + ": " + TTF_GetError());
        return font;
    }
    /// The font at a pixel size, opened on first use; nullptr (logged once) when it cannot be.
    TTF_Font* At(int pixels, FontWeight weight = FontWeight::Regular) {
        auto key = std::pair{pixels, weight};
        auto it = bySize.find(key);
        if (it != bySize.end()) return it->second;
        TTF_Font* font = Open(weight == FontWeight::Bold ? kBoldFont : kRegularFont, pixels);
        bySize[key] = font;
        // Without the bold face, bold text is set in the regular one rather than not at all.
        if (!font && weight == FontWeight::Bold) return At(pixels);
        return font;
    }
};

Renderer2D::Renderer2D() = default;
Renderer2D::~Renderer2D() {
    Release();
}

void Renderer2D::Release() {
    DropTextCache();
    white_ = Texture();
    if (GlReady()) {
        for (unsigned int program : programs_)
            if (program) gl.DeleteProgram(program);
        if (vao_) gl.DeleteVertexArrays(1, &vao_);
        if (vbo_) gl.DeleteBuffers(1, &vbo_);
    }
    programs_ = {};
    screenSet_.reset();
    vao_ = vbo_ = 0;
    fonts_.reset();
}

Status Renderer2D::Init() {
    if (!GlReady()) return Status::Fail("no GL context for the UI renderer");
    Release();
    fonts_ = std::make_unique<Fonts>();
    if (TTF_Init() != 0)
        return Status::Fail(std::string("cannot start the font renderer: ") + TTF_GetError());
    fonts_->ttfStarted = true;
    if (!fonts_->At(16)) return Status::Fail(std::string("cannot open the UI font ") + kRegularFont);

    Status status = Status::Ok();
    const std::pair<const char*, const char*> kinds[] = {{"UI image", kImageFragment},
                                                         {"UI rectangle", kPlainFragment},
                                                         {"UI shape", kShapeFragment},
                                                         {"UI texel", kTexelFragment}};
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        programs_[i] = BuildProgram(kinds[i].first, kVertex, kinds[i].second, &status);
        if (!programs_[i]) return status;
        screenUniforms_[i] = gl.GetUniformLocation(programs_[i], "uScreen");
    }
    for (Kind sampling : {Kind::Image, Kind::Texel}) {
        const unsigned int program = programs_[static_cast<std::size_t>(sampling)];
        gl.UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
    }
    const std::uint8_t white[4] = {255, 255, 255, 255};
    if (auto s = white_.Create(1, 1, white, false); !s) return s;

    MakeVertexArray(&vao_, &vbo_);
    SetFloatAttributes(sizeof(Vertex), {{2, offsetof(Vertex, x)},
                                        {2, offsetof(Vertex, u)},
                                        {4, offsetof(Vertex, top)},
                                        {4, offsetof(Vertex, bottom)},
                                        {4, offsetof(Vertex, localX)},
                                        {4, offsetof(Vertex, rim)},
                                        {4, offsetof(Vertex, radius)}});
    gl.BindVertexArray(0);
    return Status::Ok();
}

void Renderer2D::Begin(int width, int height, float scale) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    scale_ = std::max(scale, 0.1f);
    batches_.clear();
    ++frame_;
}

void Renderer2D::Push(Kind kind, const Rect& area, const Rect& shape, float u0, float v0, float u1, float v1,
                      const Vertex& look, unsigned int texture, bool opaque) {
    const float x0 = area.x * scale_, y0 = area.y * scale_, x1 = (area.x + area.w) * scale_,
                y1 = (area.y + area.h) * scale_;
    const std::array<float, 4> covers{x0, y0, x1, y1};
    Vertex laid = look;
    if (kind == Kind::Plain && !opaque && look.top.a == look.bottom.a && LayOverPlain(covers, &laid))
        opaque = laid.top.a >= 1 && laid.bottom.a >= 1;
    const float cx = (shape.x + shape.w / 2) * scale_, cy = (shape.y + shape.h / 2) * scale_;
    auto corner = [&](float x, float y, float u, float v) {
        Vertex vertex = laid;
        vertex.x = x;
        vertex.y = y;
        vertex.u = u;
        vertex.v = v;
        vertex.localX = x - cx;
        vertex.localY = y - cy;
        vertex.halfW = shape.w * scale_ / 2;
        vertex.halfH = shape.h * scale_ / 2;
        // A plain rectangle's gradient runs between its corners.
        if (kind == Kind::Plain && y > y0) vertex.top = laid.bottom;
        return vertex;
    };
    const Vertex a = corner(x0, y0, u0, v0), b = corner(x1, y0, u1, v0), c = corner(x1, y1, u1, v1),
                 d = corner(x0, y1, u0, v1);
    // Each draw call costs far more than a small quad's pixels on a software GPU, so a quad joins
    // the latest draw of its kind that nothing drawn since overlaps: drawn there, it comes out the
    // same.
    auto overlaps = [&](const std::array<float, 4>& r) { return Overlap(r, covers); };
    Batch* into = nullptr;
    for (auto it = batches_.rbegin(); it != batches_.rend() && !into; ++it) {
        if (it->kind == kind && it->texture == texture && it->opaque == opaque)
            into = &*it;
        else if (std::ranges::any_of(it->areas, overlaps))
            break;
    }
    if (!into) into = &batches_.emplace_back(Batch{kind, texture, opaque, {}, {}});
    into->vertices.insert(into->vertices.end(), {a, b, c, a, c, d});
    into->areas.push_back(covers);
}

bool Renderer2D::LayOverPlain(const std::array<float, 4>& covers, Vertex* look) {
    auto overlaps = [&](const std::array<float, 4>& r) { return Overlap(r, covers); };
    // The quad drawn last under this one: the first that overlaps it, from the last draw back.
    for (auto batch = batches_.rbegin(); batch != batches_.rend(); ++batch) {
        auto under = std::ranges::find_if(batch->areas.rbegin(), batch->areas.rend(), overlaps);
        if (under == batch->areas.rend()) continue;
        const std::array<float, 4> u = *under;
        const bool contains =
            u[0] <= covers[0] && u[1] <= covers[1] && u[2] >= covers[2] && u[3] >= covers[3];
        const auto index = static_cast<std::size_t>(std::distance(under, batch->areas.rend()) - 1);
        const Vertex first = batch->vertices[index * 6];
        const Color top = first.top, bottom = batch->vertices[index * 6 + 2].top;
        if (batch->kind != Kind::Plain || !contains || top.a != bottom.a) return false;
        // Both are flat layers, one colour a row: the upper one laid over the lower is one layer,
        // and the lower one need not be drawn where the upper one now covers it.
        auto below = [&](float y) { return Lerp(top, bottom, u[3] > u[1] ? (y - u[1]) / (u[3] - u[1]) : 0); };
        look->top = Over(look->top, below(covers[1]));
        look->bottom = Over(look->bottom, below(covers[3]));
        std::vector<Vertex> strips;
        std::vector<std::array<float, 4>> stripAreas;
        auto strip = [&](float sx0, float sy0, float sx1, float sy1) {
            if (sx1 <= sx0 || sy1 <= sy0) return;
            auto at = [&](float x, float y) {
                Vertex v = first;
                v.x = x;
                v.y = y;
                v.top = below(y);
                return v;
            };
            const Vertex a = at(sx0, sy0), b = at(sx1, sy0), c = at(sx1, sy1), d = at(sx0, sy1);
            strips.insert(strips.end(), {a, b, c, a, c, d});
            stripAreas.push_back({sx0, sy0, sx1, sy1});
        };
        strip(u[0], u[1], u[2], covers[1]);
        strip(u[0], covers[3], u[2], u[3]);
        strip(u[0], covers[1], covers[0], covers[3]);
        strip(covers[2], covers[1], u[2], covers[3]);
        const auto at = static_cast<std::ptrdiff_t>(index);
        batch->vertices.erase(batch->vertices.begin() + at * 6, batch->vertices.begin() + at * 6 + 6);
        batch->vertices.insert(batch->vertices.begin() + at * 6, strips.begin(), strips.end());
        batch->areas.erase(batch->areas.begin() + at);
        batch->areas.insert(batch->areas.begin() + at, stripAreas.begin(), stripAreas.end());
        return true;
    }
    return false;
}

void Renderer2D::Image(const Rect& rect, float u1, const Color& tint, unsigned int texture) {
    if (rect.w <= 0 || rect.h <= 0 || tint.a <= 0) return;
    Vertex look{};
    look.top = look.bottom = tint;
    Push(Kind::Image, rect, rect, 0, 0, u1, 1, look, texture, false);
}

void Renderer2D::FillPanel(const Rect& rect, const PanelStyle& style) {
    const bool rim = style.rimWidth > 0 && style.rim.a > 0, shadow = style.shadowAlpha > 0;
    if (rect.w <= 0 || rect.h <= 0 || (style.top.a <= 0 && style.bottom.a <= 0 && !rim && !shadow)) return;
    const float rimWidth = rim ? style.rimWidth : 0, drop = shadow ? std::max(style.shadowDrop, 0.0f) : 0;
    // The quad reaches over the rim and the shadow, and a pixel beyond for their soft edges.
    const float reach = rimWidth + 1 / scale_;
    const Rect area{rect.x - reach, rect.y - reach, rect.w + 2 * reach, rect.h + 2 * reach + drop};
    Vertex look{};
    look.top = style.top;
    look.bottom = style.bottom;
    look.rim = style.rim;
    look.radius = std::min({std::max(style.radius, 0.0f), rect.w / 2, rect.h / 2}) * scale_;
    look.rimWidth = rimWidth * scale_;
    look.shadowDrop = drop * scale_;
    look.shadowAlpha = shadow ? std::min(style.shadowAlpha, 1.0f) : 0;
    if (look.radius <= 0 && !rim && !shadow) {
        // Square and bare: plain, and where opaque it replaces what is below without blending.
        Push(Kind::Plain, rect, rect, 0, 0, 1, 1, look, white_.id(), style.top.a >= 1 && style.bottom.a >= 1);
        return;
    }
    // The middle of a panel is one colour a row: it is drawn as a plain rectangle, and only the
    // border round it, where the corners, the rim and the shadow's edges are, as a shape. The
    // middle keeps clear of the corners' curves (30% of the radius in) and of the shadow's top edge,
    // which lies `drop` below the panel's (its sides are the panel's, its bottom further down).
    const float inset = 0.3f * std::min({style.radius, rect.w / 2, rect.h / 2}) + 1 / scale_;
    const Rect middle{rect.x + inset, rect.y + inset + drop, rect.w - 2 * inset, rect.h - 2 * inset - drop};
    if (middle.w <= 0 || middle.h <= 0) {
        Push(Kind::Shape, area, rect, 0, 0, 1, 1, look, white_.id(), false);
        return;
    }
    Color under{0, 0, 0, look.shadowAlpha};
    if (rim) under = Over(style.rim, under);
    Vertex plain = look;
    plain.top = Over(Lerp(style.top, style.bottom, (middle.y - rect.y) / rect.h), under);
    plain.bottom = Over(Lerp(style.top, style.bottom, (middle.y + middle.h - rect.y) / rect.h), under);
    Push(Kind::Plain, middle, middle, 0, 0, 1, 1, plain, white_.id(),
         plain.top.a >= 1 && plain.bottom.a >= 1);
    const float right = middle.x + middle.w, bottom = middle.y + middle.h;
    const Rect border[] = {{area.x, area.y, area.w, middle.y - area.y},
                           {area.x, bottom, area.w, area.y + area.h - bottom},
                           {area.x, middle.y, middle.x - area.x, middle.h},
                           {right, middle.y, area.x + area.w - right, middle.h}};
    for (const Rect& strip : border)
        Push(Kind::Shape, strip, rect, 0, 0, 1, 1, look, white_.id(), false);
}

void Renderer2D::FillRect(const Rect& rect, const Color& color) {
    FillPanel(rect, {0, color, color});
}

void Renderer2D::FillRoundedRect(const Rect& rect, float radius, const Color& color) {
    FillPanel(rect, {radius, color, color});
}

void Renderer2D::FillGradient(const Rect& rect, float radius, const Color& top, const Color& bottom) {
    FillPanel(rect, {radius, top, bottom});
}

void Renderer2D::DrawImage(const Texture& image, const Rect& rect, const Color& tint) {
    if (image.empty()) {
        Image(rect, 1, tint, white_.id());
        return;
    }
    // At its own size it is laid on whole pixels and drawn texel for texel.
    constexpr float kSameSize = 0.01f;
    const auto w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    if (std::abs(rect.w * scale_ - w) >= kSameSize || std::abs(rect.h * scale_ - h) >= kSameSize) {
        Image(rect, 1, tint, image.id());
        return;
    }
    if (tint.a <= 0) return;
    const float left = std::round(rect.x * scale_), top = std::round(rect.y * scale_);
    Texels(left, top, w, h, 0, 0, tint, image.id());
}

void Renderer2D::DrawRendered(const Framebuffer& frame, const Rect& rect) {
    if (frame.empty() || rect.w <= 0 || rect.h <= 0) return;
    Vertex look{};
    look.top = look.bottom = {1, 1, 1, 1};
    // A render target's rows run bottom to top.
    Push(Kind::Image, rect, rect, 0, 1, 1, 0, look, frame.colour().id(), true);
}

void Renderer2D::FillHorizontal(const Rect& rect, float amount, const Color& color, const Texture* image) {
    float a = std::clamp(amount, 0.0f, 1.0f);
    const Rect part{rect.x, rect.y, rect.w * a, rect.h};
    if (image && !image->empty())
        Image(part, a, color, image->id());
    else
        FillRect(part, color);
}

int Renderer2D::PixelSize(float size) const {
    return std::clamp(static_cast<int>(std::lround(size * scale_)), kMinTextPixels, kMaxTextPixels);
}

namespace {

/// The line's coverage, one byte a pixel, from SDL_ttf's white-on-clear rendering of it.
std::vector<std::uint8_t> Coverage(SDL_Surface* rgba) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(rgba->w * rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            alpha[static_cast<std::size_t>(y * rgba->w + x)] = row[x * 4 + 3];
    }
    return alpha;
}

/// A label's texels: white glyphs over their drop shadow (or none), cropped to the pixels with
/// any ink. Colour is how much of a texel is glyph rather than shadow, so that a tint colours the
/// glyphs and leaves the shadow black.
struct LabelImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

LabelImage BakeLabel(const std::vector<std::uint8_t>& coverage, int w, int h, int pixels, TextShadow shadow) {
    // The shadow falls by a twentieth of the type's size (a pixel at least), half as far right,
    // and is a little over half dark.
    constexpr float kShadowAlpha = 0.55f;
    const float drop = shadow == TextShadow::Drop ? std::max(1.0f, static_cast<float>(pixels) * 0.05f) : 0;
    const float dx = drop * 0.5f, dy = drop;
    const int outW = w + static_cast<int>(std::ceil(dx)), outH = h + static_cast<int>(std::ceil(dy));
    // The shadow is the coverage moved by (dx, dy) and filtered linearly, as a texture gives it: at
    // every texel it mixes the same four neighbours (from `shift` on) with the same weights.
    const int shiftX = static_cast<int>(std::floor(-dx)), shiftY = static_cast<int>(std::floor(-dy));
    const float tx = -dx - static_cast<float>(shiftX), ty = -dy - static_cast<float>(shiftY);
    // The coverage with room round it for every texel either reads, so that no read needs a test:
    // texel (x, y) of the glyph is padded[(y - shiftY) * paddedW + x - shiftX].
    const int paddedW = outW - shiftX + 1, paddedH = outH - shiftY + 1;
    // Kept from label to label: a frame that makes several allocates nothing for them.
    thread_local std::vector<std::uint8_t> padded, full;
    padded.assign(static_cast<std::size_t>(paddedW * paddedH), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(coverage.begin() + static_cast<std::ptrdiff_t>(y * w), w,
                    padded.begin() + static_cast<std::ptrdiff_t>((y - shiftY) * paddedW - shiftX));
    full.assign(static_cast<std::size_t>(outW * outH * 4), 0);
    int minX = outW, minY = outH, maxX = -1, maxY = -1;
    for (int y = 0; y < outH; ++y) {
        const std::uint8_t* glyphs = &padded[static_cast<std::size_t>((y - shiftY) * paddedW - shiftX)];
        const std::uint8_t* near = &padded[static_cast<std::size_t>(y * paddedW)];
        const std::uint8_t* below = near + paddedW;
        for (int x = 0; x < outW; ++x) {
            const float g = static_cast<float>(glyphs[x]) / 255;
            float s = 0;
            if (drop > 0) {
                const float top =
                    static_cast<float>(near[x]) / 255 * (1 - tx) + static_cast<float>(near[x + 1]) / 255 * tx;
                const float bottom = static_cast<float>(below[x]) / 255 * (1 - tx) +
                                     static_cast<float>(below[x + 1]) / 255 * tx;
                s = kShadowAlpha * (top * (1 - ty) + bottom * ty);
            }
            const float a = g + s * (1 - g);
            if (a <= 0) continue;
            auto* texel = &full[static_cast<std::size_t>((y * outW + x) * 4)];
            const auto light = static_cast<std::uint8_t>(std::lround(g / a * 255));
            texel[0] = texel[1] = texel[2] = light;
            texel[3] = static_cast<std::uint8_t>(std::lround(a * 255));
            if (texel[3] == 0) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    LabelImage image;
    if (maxX < 0) return image; // nothing inked: spaces
    image.left = minX;
    image.top = minY;
    image.width = maxX - minX + 1;
    image.height = maxY - minY + 1;
    image.rgba.resize(static_cast<std::size_t>(image.width * image.height * 4));
    for (int y = 0; y < image.height; ++y)
        std::copy_n(full.begin() + static_cast<std::ptrdiff_t>(((minY + y) * outW + minX) * 4),
                    image.width * 4, image.rgba.begin() + static_cast<std::ptrdiff_t>(y * image.width * 4));
    return image;
}

} // namespace

const Renderer2D::TextEntry& Renderer2D::Text(std::string_view text, int pixels, FontWeight weight,
                                              TextShadow shadow) {
    std::string key = TextKey(text, pixels, weight, shadow);
    auto it = text_.find(key);
    if (it == text_.end()) {
        it = text_.emplace(std::move(key), TextEntry{}).first;
        // A label that cannot be drawn keeps its empty entry, so it is not retried every frame.
        TTF_Font* font = fonts_ ? fonts_->At(pixels, weight) : nullptr;
        SDL_Surface* surface =
            font ? TTF_RenderUTF8_Blended(font, std::string(text).c_str(), {255, 255, 255, 255}) : nullptr;
        SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba && SDL_LockSurface(rgba) == 0) {
            const std::vector<std::uint8_t> coverage = Coverage(rgba);
            SDL_UnlockSurface(rgba);
            const LabelImage image = BakeLabel(coverage, rgba->w, rgba->h, pixels, shadow);
            TextEntry& entry = it->second;
            entry.left = image.left;
            entry.top = image.top;
            entry.lineWidth = rgba->w;
            if (!image.rgba.empty()) entry.place = atlas_.Add(image.width, image.height, image.rgba);
            ++textMade_;
        } else if (font) {
            Log("cannot draw the label \"" + std::string(text) + "\": " + TTF_GetError());
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (surface) SDL_FreeSurface(surface);
    }
    it->second.lastFrame = frame_;
    return it->second;
}

void Renderer2D::DrawText(std::string_view text, float x, float y, float size, const Color& color,
                          float anchorX, FontWeight weight, TextShadow shadow) {
    if (text.empty() || size <= 0) return;
    const TextEntry& entry = Text(text, PixelSize(size), weight, shadow);
    const LabelAtlas::Place& place = entry.place;
    if (place.empty() || color.a <= 0) return;
    // On whole pixels, where each texel covers one pixel.
    const float left = std::round(x * scale_ - static_cast<float>(entry.lineWidth) * anchorX) +
                       static_cast<float>(entry.left);
    const float top = std::round(y * scale_) + static_cast<float>(entry.top);
    Texels(left, top, static_cast<float>(place.width), static_cast<float>(place.height),
           static_cast<float>(place.x), static_cast<float>(place.y), color, place.texture);
}

void Renderer2D::Texels(float left, float top, float width, float height, float texelX, float texelY,
                        const Color& tint, unsigned int texture) {
    Vertex look{};
    look.top = look.bottom = tint;
    const Rect rect{left / scale_, top / scale_, width / scale_, height / scale_};
    const float offsetX = texelX - left, offsetY = texelY - top;
    Push(Kind::Texel, rect, rect, offsetX, offsetY, offsetX, offsetY, look, texture, false);
}

Vec2 Renderer2D::MeasureText(std::string_view text, float size, FontWeight weight) {
    TTF_Font* font = fonts_ && !text.empty() && size > 0 ? fonts_->At(PixelSize(size), weight) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w) / scale_, static_cast<float>(h) / scale_};
}

void Renderer2D::End() {
    upload_.clear();
    for (const Batch& b : batches_)
        upload_.insert(upload_.end(), b.vertices.begin(), b.vertices.end());
    quadsDrawn_ = upload_.size() / 6;
    counts_ = {};
    if (programs_.back() && !upload_.empty()) {
        gl.Viewport(0, 0, width_, height_);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        // Colour blends over what is there; alpha stays opaque where the target was opaque. A shape
        // comes out premultiplied, the others as they are.
        const auto premultiplied = [](const Batch& b) { return b.kind == Kind::Shape; };
        gl.BlendFuncSeparate(premultiplied(batches_.front()) ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                             GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // A program keeps its uniforms: each is told the target's size when that changes, not every frame.
        if (screenSet_ != std::pair{width_, height_}) {
            for (std::size_t i = 0; i < programs_.size(); ++i) {
                gl.UseProgram(programs_[i]);
                ++counts_.programSwitches;
                gl.Uniform2f(screenUniforms_[i], static_cast<float>(width_), static_cast<float>(height_));
            }
            screenSet_ = {width_, height_};
        }
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindVertexArray(vao_);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Vertex)),
                      upload_.data(), GL_STREAM_DRAW);
        GLint first = 0;
        const Batch* last = nullptr;
        for (const Batch& b : batches_) {
            // An opaque picture replaces what is there: blending it would only cost time. Only
            // what changes from the last draw is set, since each change costs the driver.
            if (!last || last->opaque != b.opaque) {
                if (b.opaque)
                    gl.Disable(GL_BLEND);
                else
                    gl.Enable(GL_BLEND);
            }
            if (last && premultiplied(*last) != premultiplied(b))
                gl.BlendFuncSeparate(premultiplied(b) ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                     GL_ONE_MINUS_SRC_ALPHA);
            if (!last || last->kind != b.kind) {
                gl.UseProgram(programs_[static_cast<std::size_t>(b.kind)]);
                ++counts_.programSwitches;
            }
            if (!last || last->texture != b.texture) gl.BindTexture(GL_TEXTURE_2D, b.texture);
            last = &b;
            const auto count = static_cast<GLsizei>(b.vertices.size());
            gl.DrawArrays(GL_TRIANGLES, first, count);
            first += count;
            ++counts_.draws;
            counts_.triangles += static_cast<std::size_t>(count) / 3;
        }
        gl.BindVertexArray(0);
        gl.Disable(GL_BLEND);
    }
    Discard();
}

void Renderer2D::Discard() {
    batches_.clear();
    // A page past the atlas's bound gives up its labels (they are made anew when next drawn).
    const std::optional<std::uint64_t> retiring = atlas_.Retiring();
    std::erase_if(text_, [&](const auto& entry) {
        const TextEntry& label = entry.second;
        const bool goes =
            frame_ - label.lastFrame > kTextEvictFrames || (retiring && label.place.page == *retiring);
        if (goes) atlas_.Remove(label.place);
        return goes;
    });
}

void Renderer2D::AddTo(FrameDigest& digest) const {
    digest.Add(atlas_.generation());
    digest.Add(width_);
    digest.Add(height_);
    for (const Batch& b : batches_) {
        digest.Add(static_cast<int>(b.kind));
        digest.Add(static_cast<std::uint64_t>(b.texture));
        digest.Add(static_cast<std::uint64_t>(b.vertices.size()));
        digest.Add(b.opaque);
        for (const Vertex& v : b.vertices) {
            for (float f : {v.x, v.y, v.u, v.v, v.localX, v.localY, v.halfW, v.halfH, v.radius, v.rimWidth,
                            v.shadowDrop, v.shadowAlpha})
                digest.Add(f);
            digest.Add(v.top);
            digest.Add(v.bottom);
            digest.Add(v.rim);
        }
    }
}

} // namespace gh
