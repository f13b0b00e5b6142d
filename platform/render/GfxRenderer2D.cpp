#include "platform/render/GfxRenderer2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/core/Trace.h"
#include "platform/render/GfxGl.h"
#include "platform/services/AppFiles.h"

namespace gh {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aLocalHalf;
layout(location = 4) in float aRadius;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vLocalHalf;
out float vRadius;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocalHalf = aLocalHalf;
    vRadius = aRadius;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vLocalHalf;
in float vRadius;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (vRadius > 0.0) {
        // Signed distance to the rounded rectangle, in pixels: one pixel of soft edge.
        vec2 q = abs(vLocalHalf.xy) - (vLocalHalf.zw - vec2(vRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    oColor = c;
}
)";

constexpr int kMinTextPixels = 4, kMaxTextPixels = 512;

constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";

std::string TextKey(std::string_view text, int pixels, FontWeight weight) {
    return std::to_string(pixels) + (weight == FontWeight::Bold ? 'b' : 'r') + '\n' + std::string(text);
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
    text_.clear();
    white_ = Texture();
    if (GlReady()) {
        if (program_) gl.DeleteProgram(program_);
        if (vao_) gl.DeleteVertexArrays(1, &vao_);
        if (vbo_) gl.DeleteBuffers(1, &vbo_);
    }
    program_ = vao_ = vbo_ = 0;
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
    program_ = BuildProgram("UI", kVertex, kFragment, &status);
    if (!program_) return status;
    screenUniform_ = gl.GetUniformLocation(program_, "uScreen");
    textureUniform_ = gl.GetUniformLocation(program_, "uTexture");
    const std::uint8_t white[4] = {255, 255, 255, 255};
    if (auto s = white_.Create(1, 1, white, false); !s) return s;

    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
        gl.EnableVertexAttribArray(index);
        gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, x));
    attribute(1, 2, offsetof(Vertex, u));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 4, offsetof(Vertex, localX));
    attribute(4, 1, offsetof(Vertex, radius));
    gl.BindVertexArray(0);
    return Status::Ok();
}

void Renderer2D::Begin(int width, int height, float scale) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    scale_ = std::max(scale, 0.1f);
    vertices_.clear();
    batches_.clear();
    ++frame_;
}

void Renderer2D::Quad(const Rect& rect, float u1, float radius, const Color& top, const Color& bottom,
                      unsigned int texture) {
    if (rect.w <= 0 || rect.h <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, vertices_.size(), 0});
    float x0 = rect.x * scale_, y0 = rect.y * scale_, x1 = (rect.x + rect.w) * scale_,
          y1 = (rect.y + rect.h) * scale_;
    float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    float r = std::min({radius * scale_, hw, hh});
    auto corner = [&](float x, float y, float u, float v) {
        return Vertex{x, y, u, v, v == 0 ? top : bottom, x - (x0 + hw), y - (y0 + hh), hw, hh, r};
    };
    Vertex a = corner(x0, y0, 0, 0), b = corner(x1, y0, u1, 0), c = corner(x1, y1, u1, 1),
           d = corner(x0, y1, 0, 1);
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
    batches_.back().count += 6;
}

void Renderer2D::FillRect(const Rect& rect, const Color& color) {
    Quad(rect, 1, 0, color, color, white_.id());
}

void Renderer2D::FillRoundedRect(const Rect& rect, float radius, const Color& color) {
    Quad(rect, 1, std::max(radius, 0.0f), color, color, white_.id());
}

void Renderer2D::FillGradient(const Rect& rect, float radius, const Color& top, const Color& bottom) {
    Quad(rect, 1, std::max(radius, 0.0f), top, bottom, white_.id());
}

void Renderer2D::DrawImage(const Texture& image, const Rect& rect, const Color& tint) {
    Quad(rect, 1, 0, tint, tint, image.empty() ? white_.id() : image.id());
}

void Renderer2D::FillHorizontal(const Rect& rect, float amount, const Color& color, const Texture* image) {
    float a = std::clamp(amount, 0.0f, 1.0f);
    Quad({rect.x, rect.y, rect.w * a, rect.h}, a, 0, color, color,
         image && !image->empty() ? image->id() : white_.id());
}

int Renderer2D::PixelSize(float size) const {
    return std::clamp(static_cast<int>(std::lround(size * scale_)), kMinTextPixels, kMaxTextPixels);
}

const Renderer2D::TextEntry& Renderer2D::Text(std::string_view text, int pixels, FontWeight weight) {
    std::string key = TextKey(text, pixels, weight);
    auto it = text_.find(key);
    if (it == text_.end()) {
        it = text_.emplace(std::move(key), TextEntry{}).first;
        // A label that cannot be drawn keeps its empty entry, so it is not retried every frame.
        TTF_Font* font = fonts_ ? fonts_->At(pixels, weight) : nullptr;
        SDL_Surface* surface =
            font ? TTF_RenderUTF8_Blended(font, std::string(text).c_str(), {255, 255, 255, 255}) : nullptr;
        SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba && SDL_LockSurface(rgba) == 0) {
            std::vector<std::uint8_t> pixelsRgba(static_cast<std::size_t>(rgba->w * rgba->h * 4));
            for (int y = 0; y < rgba->h; ++y)
                std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                            pixelsRgba.begin() + static_cast<std::ptrdiff_t>(y * rgba->w * 4));
            SDL_UnlockSurface(rgba);
            if (auto s = it->second.texture.Create(rgba->w, rgba->h, pixelsRgba); !s)
                Log("cannot make a label: " + s.reason());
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
                          float anchorX, FontWeight weight) {
    if (text.empty() || size <= 0) return;
    const TextEntry& entry = Text(text, PixelSize(size), weight);
    if (entry.texture.empty()) return;
    float w = static_cast<float>(entry.texture.width()) / scale_;
    float h = static_cast<float>(entry.texture.height()) / scale_;
    Quad({x - w * anchorX, y, w, h}, 1, 0, color, color, entry.texture.id());
}

Vec2 Renderer2D::MeasureText(std::string_view text, float size, FontWeight weight) {
    TTF_Font* font = fonts_ && !text.empty() && size > 0 ? fonts_->At(PixelSize(size), weight) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h) != 0) return {};
    return {static_cast<float>(w) / scale_, static_cast<float>(h) / scale_};
}

void Renderer2D::End() {
    if (program_ && !vertices_.empty()) {
        gl.Viewport(0, 0, width_, height_);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Enable(GL_BLEND);
        // Colour blends over what is there; alpha stays opaque where the target was opaque.
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(program_);
        gl.Uniform2f(screenUniform_, static_cast<float>(width_), static_cast<float>(height_));
        gl.Uniform1i(textureUniform_, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindVertexArray(vao_);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                      vertices_.data(), GL_STREAM_DRAW);
        for (const Batch& b : batches_) {
            gl.BindTexture(GL_TEXTURE_2D, b.texture);
            gl.DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        }
        gl.BindVertexArray(0);
        gl.Disable(GL_BLEND);
    }
    vertices_.clear();
    batches_.clear();
    std::erase_if(text_,
                  [&](const auto& entry) { return frame_ - entry.second.lastFrame > kTextEvictFrames; });
}

} // namespace gh
