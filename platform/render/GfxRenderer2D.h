// Renderer2D: the UI layer drawn over the world — rectangles, images, fills and text.
//
//   Begin / End          - one frame into the bound target; End draws everything in order
//   Draw                 - a resolved UIDrawList, as it stands
//   Discard              - ends the frame drawing nothing
//   AddTo                - folds what the frame would draw into a FrameDigest
//   FillRect             - a solid rectangle
//   FillRoundedRect      - with round corners (anti-aliased edges)
//   FillGradient         - a rectangle, rounded or not, shaded from one colour at the top to another
//   FillPanel            - a rounded gradient with a rim and a drop shadow, drawn as one quad
//   DrawRendered         - a render target's picture (the world drawn at a lower resolution), opaque
//   DrawImage            - a texture stretched over a rectangle, tinted; at its own size, texel
//                        for texel
//   FillHorizontal       - the left part of a rectangle or image, as a bar or fill image shows
//   DrawText, MeasureText - one line of UTF-8 text in the DejaVu Sans font, regular or bold, with
//                        or without a soft drop shadow
//
// Coordinates are UI units from the top-left, y down; Begin's `scale` (the window's DPI scale)
// turns them into pixels, and text is rasterised at the pixel size so it stays sharp. Each
// label's image is cached by its text, pixel size and shadow and tinted when drawn, so a label
// that changes colour or fades reuses it; an image unused for kTextEvictFrames frames is let go.
// A label is one quad: its shadow is in its image, which is cropped to the inked pixels, kept in
// a LabelAtlas page with the other labels and drawn texel for texel on whole pixels, each pixel
// fetching its texel without a filter (what costs
// on a software GPU is the pixels a quad covers, sampling a texture most of all, and each draw
// call). Quads are drawn in the order given, but a quad joins an earlier draw of its kind when
// nothing drawn between overlaps it, which draws the same picture with fewer calls. Needs the GL
// context current (see gh::Window).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Status.h"
#include "platform/render/FrameDigest.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/LabelAtlas.h"
#include "platform/ui/UIDrawList.h"

namespace gh {

/// Its MeasureText is the UI layout's TextMetrics (at Begin's scale).
class Renderer2D final : public TextMetrics {
  public:
    static constexpr int kTextEvictFrames = 180;

    Renderer2D();
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    /// Builds the shader and opens the font; fails with a reason (no GL context, font missing).
    Status Init();

    /// `width` x `height` is the target in pixels; `scale` pixels a UI unit (at least 0.1).
    void Begin(int width, int height, float scale = 1);
    void FillRect(const Rect& rect, const Color& color);
    /// `radius` in UI units, at most half the shorter side.
    void FillRoundedRect(const Rect& rect, float radius, const Color& color);
    /// `radius` as for FillRoundedRect (0 for square corners).
    void FillGradient(const Rect& rect, float radius, const Color& top, const Color& bottom);
    void FillPanel(const Rect& rect, const PanelStyle& style);
    /// The texture must live until End. Drawn at its own size, it is laid on whole pixels, each
    /// texel on one pixel.
    void DrawImage(const Texture& image, const Rect& rect, const Color& tint = {});
    /// Stretched over `rect`; the target must live until End.
    void DrawRendered(const Framebuffer& frame, const Rect& rect);
    /// The left `amount` (clamped to 0..1) of the rectangle, and of the image when one is given.
    void FillHorizontal(const Rect& rect, float amount, const Color& color, const Texture* image = nullptr);
    /// `size` is the font's pixel height in UI units; y is the top of the line and x the point
    /// `anchorX` of the way along it (0 its left end, 0.5 its centre, 1 its right end).
    void DrawText(std::string_view text, float x, float y, float size, const Color& color, float anchorX = 0,
                  FontWeight weight = FontWeight::Regular, TextShadow shadow = TextShadow::None);
    /// Width and height of the line in UI units.
    Vec2 MeasureText(std::string_view text, float size, FontWeight weight = FontWeight::Regular);
    Vec2 Measure(std::string_view text, float pixels, FontWeight weight) override {
        return MeasureText(text, pixels, weight);
    }
    void End();
    /// Ends the frame without drawing it (it would show what the target shows already).
    void Discard();
    /// Folds in what End would draw. Label textures never change once made; any other texture
    /// counts by its name only, so a texture whose pixels change must not be drawn in a frame
    /// that is compared with the last.
    void AddTo(FrameDigest& digest) const;

    /// Lets go of every label texture (the system is short of memory); they are made again when drawn.
    void DropTextCache() {
        text_.clear();
        atlas_.Clear();
    }
    /// Label textures alive now, and made since Init (a steady UI stops adding to the latter).
    std::size_t cachedTextCount() const { return text_.size(); }
    /// Pages of the label atlas alive now.
    std::size_t labelPages() const { return atlas_.pages(); }
    std::size_t textTexturesMade() const { return textMade_; }
    /// Rectangles the last End drew, and the draw calls it drew them in.
    std::size_t quadsDrawn() const { return quadsDrawn_; }
    std::size_t drawsMade() const { return counts_.draws; }
    /// What the last End asked of the GPU.
    const DrawCounts& counts() const { return counts_; }

  private:
    struct Vertex {
        float x, y, u, v;
        Color top, bottom;
        // The pixel's offset from the shape's centre and the shape's half size, in pixels.
        float localX, localY, halfW, halfH;
        Color rim;
        float radius, rimWidth, shadowDrop, shadowAlpha;
    };
    /// Which fragment shader draws a quad.
    enum class Kind { Image, Plain, Shape, Texel };
    /// One draw: quads of one kind, texture and blending.
    struct Batch {
        Kind kind;
        unsigned int texture;
        bool opaque;
        std::vector<Vertex> vertices;
        /// The pixels each quad covers (left, top, right, bottom), to tell which later quads may
        /// join an earlier draw.
        std::vector<std::array<float, 4>> areas;
    };
    struct TextEntry {
        LabelAtlas::Place place;
        /// Where the texture's top-left sits from the line's, and the line's width, in pixels.
        int left = 0, top = 0, lineWidth = 0;
        std::int64_t lastFrame = 0;
    };
    /// A quad over `area` for a shape whose own rectangle is `shape` (both in UI units), with
    /// texture coordinates from (u0, v0) at the top-left to (u1, v1) at the bottom-right.
    void Push(Kind kind, const Rect& area, const Rect& shape, float u0, float v0, float u1, float v1,
              const Vertex& look, unsigned int texture, bool opaque);
    void Image(const Rect& rect, float u1, const Color& tint, unsigned int texture);
    /// A `width` x `height` block of texels from (texelX, texelY) of `texture`, drawn on the pixels
    /// from (left, top), one for one (all in pixels).
    void Texels(float left, float top, float width, float height, float texelX, float texelY,
                const Color& tint, unsigned int texture);
    /// When the quad drawn last under the pixels `covers` is a plain one that holds them all,
    /// lays `look`'s colours over it (so the two layers are drawn as one) and cuts that much out
    /// of it; false, changing nothing, otherwise.
    bool LayOverPlain(const std::array<float, 4>& covers, Vertex* look);
    const TextEntry& Text(std::string_view text, int pixels, FontWeight weight, TextShadow shadow);
    int PixelSize(float size) const;
    void Release();

    // One program a Kind, in its order.
    std::array<unsigned int, 4> programs_{};
    std::array<int, 4> screenUniforms_{-1, -1, -1, -1};
    /// The target size the programs were last told, if any.
    std::optional<std::pair<int, int>> screenSet_;
    unsigned int vao_ = 0, vbo_ = 0;
    Texture white_;
    struct Fonts; // the open font at each pixel size and weight
    std::unique_ptr<Fonts> fonts_;
    std::map<std::string, TextEntry, std::less<>> text_;
    LabelAtlas atlas_;
    std::size_t textMade_ = 0, quadsDrawn_ = 0;
    DrawCounts counts_;
    std::int64_t frame_ = 0;

    int width_ = 1, height_ = 1;
    float scale_ = 1;
    std::vector<Batch> batches_;
    std::vector<Vertex> upload_; // the batches' vertices end to end, as End hands them to GL
};

} // namespace gh
