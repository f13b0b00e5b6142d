/*
 * Keeps checked mesh data in ordinary memory and owns GL textures and framebuffers by id, where 0
 * means there is nothing to delete. Upload and the Create methods check their arguments before
 * they touch the old contents, so a refused argument leaves the object as it was. A Framebuffer
 * draws into a Texture it owns, beside a depth and stencil renderbuffer. Bindings are GL's shared
 * state: the texture calls leave their texture bound, while Framebuffer::Create puts the
 * framebuffer binding back.
 */
#include "platform/render/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>

#include "platform/render/GfxGl.h"

namespace gh {

// ---- GpuMesh -----------------------------------------------------------------------------------

Status GpuMesh::Upload(const Mesh& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        return Status::Fail("a mesh needs whole triangles, got " + std::to_string(mesh.indices.size()) +
                            " indices");
    // Checked once here so that later users of indices() can look up vertices() without a range
    // test.
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size())
            return Status::Fail("mesh index " + std::to_string(i) + " is past its " +
                                std::to_string(mesh.vertices.size()) + " vertices");
    indexCount_ = static_cast<int>(mesh.indices.size());
    // There is at least one vertex to start from: the index list is not empty and each index is
    // below the vertex count.
    bounds_ = {mesh.vertices.front().position, mesh.vertices.front().position};
    for (const MeshVertex& v : mesh.vertices) {
        bounds_.min = {std::min(bounds_.min.x, v.position.x), std::min(bounds_.min.y, v.position.y),
                       std::min(bounds_.min.z, v.position.z)};
        bounds_.max = {std::max(bounds_.max.x, v.position.x), std::max(bounds_.max.y, v.position.y),
                       std::max(bounds_.max.z, v.position.z)};
    }
    cover_ = mesh.cover;
    vertices_ = mesh.vertices;
    indices_ = mesh.indices;
    // One counter serves all meshes, and is atomic so that uploads on different threads still get
    // different numbers. It hands out 1 first, leaving 0 for a mesh never uploaded.
    static std::atomic<std::uint64_t> uploads{0};
    revision_ = ++uploads;
    return Status::Ok();
}

// ---- Texture -----------------------------------------------------------------------------------

Texture::~Texture() {
    Release();
}

// The source is left with id 0, so its destructor does not delete the texture that has moved here.
Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The texture held so far is deleted first, as overwriting its id would leak it. The
        // self-assignment test keeps this from deleting the very texture being moved.
        Release();
        id_ = std::exchange(other.id_, 0);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

void Texture::Release() {
    if (id_) gl.DeleteTextures(1, &id_);
    id_ = 0;
    width_ = height_ = 0;
}

Status Texture::Create(int width, int height, std::span<const std::uint8_t> rgba, bool smooth) {
    if (!GlReady()) return Status::Fail("no GL context for a texture");
    if (width <= 0 || height <= 0)
        return Status::Fail("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is not positive");
    // An empty span asks for uninitialised storage (a render target).
    std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A 2x2 image must hold exactly 16 bytes, since GL is given only a pointer and would read past
    // the end of a shorter span.
    if (!rgba.empty() && rgba.size() != expected)
        return Status::Fail("texture data holds " + std::to_string(rgba.size()) + " bytes, not " +
                            std::to_string(expected));
    Release();
    gl.GenTextures(1, &id_);
    gl.BindTexture(GL_TEXTURE_2D, id_);
    // Rows are packed without padding. With an alignment of 8, GL would take a 3-texel row of 12
    // bytes to occupy 16 and shear the image.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.empty() ? nullptr : rgba.data());
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which
    // the texture would be incomplete and not sample properly.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    width_ = width;
    height_ = height;
    return Status::Ok();
}

Status Texture::Update(int x, int y, int width, int height, std::span<const std::uint8_t> rgba) {
    if (empty()) return Status::Fail("no texture to update");
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_)
        return Status::Fail("texels " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                            std::to_string(x) + "," + std::to_string(y) + " fall outside the texture");
    // Unlike Create, this refuses an empty span, because there must be texels to copy.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return Status::Fail("texture data holds " + std::to_string(rgba.size()) + " bytes, not " +
                            std::to_string(width * height * 4));
    gl.BindTexture(GL_TEXTURE_2D, id_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return Status::Ok();
}

// ---- Framebuffer -------------------------------------------------------------------------------

Framebuffer::~Framebuffer() {
    Release();
}

Framebuffer::Framebuffer(Framebuffer&& other) noexcept
    : fbo_(std::exchange(other.fbo_, 0)), depth_(std::exchange(other.depth_, 0)),
      colour_(std::move(other.colour_)) {}

Framebuffer& Framebuffer::operator=(Framebuffer&& other) noexcept {
    if (this != &other) {
        Release();
        fbo_ = std::exchange(other.fbo_, 0);
        depth_ = std::exchange(other.depth_, 0);
        colour_ = std::move(other.colour_);
    }
    return *this;
}

void Framebuffer::Release() {
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    fbo_ = depth_ = 0;
    colour_.Release();
}

Status Framebuffer::Create(int width, int height) {
    // The colour texture comes first: if its size is refused, the old framebuffer is still whole.
    if (auto s = colour_.Create(width, height, {}); !s) return s;
    // Made in the middle of a frame (the world's target at a lower scale): the draws that follow
    // still go where they went.
    const unsigned int bound = BoundFramebuffer();
    // This has to be worked out before the deletion, because deleting the bound framebuffer makes
    // GL fall back to 0 and its old id no longer names this target.
    const bool remade = fbo_ != 0 && bound == fbo_;
    if (fbo_) gl.DeleteFramebuffers(1, &fbo_);
    if (depth_) gl.DeleteRenderbuffers(1, &depth_);
    gl.GenRenderbuffers(1, &depth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl.GenFramebuffers(1, &fbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.id(), 0);
    // The packed format serves depth and stencil from one renderbuffer, so a single attachment
    // covers both.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // The check looks at the framebuffer that is bound, so it must come before the earlier binding
    // is restored.
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // If this target was the bound one, its new id takes the old one's place; otherwise the
    // caller's target returns.
    gl.BindFramebuffer(GL_FRAMEBUFFER, remade ? fbo_ : bound);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return Status::Fail("the GL driver cannot render into a " + std::to_string(width) + "x" +
                            std::to_string(height) + " target (status " + std::to_string(status) + ")");
    }
    return Status::Ok();
}

void Framebuffer::Bind() const {
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void Framebuffer::CopyColourTo(unsigned int target) const {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    gl.BlitFramebuffer(0, 0, width(), height(), 0, 0, width(), height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit needed separate read and draw targets; this joins them again, so later reads also
    // come from the target.
    gl.BindFramebuffer(GL_FRAMEBUFFER, target);
}

std::vector<std::uint8_t> Framebuffer::ReadPixels() const {
    if (empty()) return {};
    Bind();
    // The gh:: is needed, as the plain name would find this member, which takes no arguments.
    return gh::ReadPixels(width(), height());
}

void BindWindowFramebuffer() {
    BindFramebuffer(0);
}

unsigned int BoundFramebuffer() {
    GLint id = 0;
    // Asks for the draw binding, which can differ from the read binding, whereas BindFramebuffer
    // sets both.
    gl.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &id);
    return static_cast<unsigned int>(id);
}

void BindFramebuffer(unsigned int id) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, id);
}

std::vector<std::uint8_t> ReadPixels(int width, int height) {
    if (!GlReady() || width <= 0 || height <= 0) return {};
    auto stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(stride * static_cast<std::size_t>(height));
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, output
    // row 0 comes from row 2 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(
            bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(height - 1 - y)),
            stride, topDown.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)));
    return topDown;
}

} // namespace gh
