// GPU resources: meshes, textures and offscreen render targets, and reading pixels back.
//
//   GpuMesh      - a gh::Mesh checked for drawing (the 3D renderer streams its vertices)
//   Texture      - an RGBA8 image on the GPU
//   Framebuffer  - an offscreen target (colour texture + depth and stencil) to draw into and read back
//   BindWindowFramebuffer - draw into the window again
//   BoundFramebuffer / BindFramebuffer - the target draws go to now, to come back to it
//   ReadPixels   - the bound target's pixels as RGBA8, rows top to bottom
//
// All but GpuMesh need the window's GL context to be current (gh::Window::Open makes it so) and
// must be destroyed before the window closes. They are move-only; a default-made one is empty.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Status.h"
#include "platform/render/Mesh.h"

namespace gh {

/// A mesh checked and ready to draw: the 3D renderer lays the frame's meshes into one stream of
/// vertices placed in the world (see Renderer3D), so it keeps the vertices as they are.
class GpuMesh {
  public:
    /// Replaces the contents; fails on an empty mesh or an index past the vertices.
    Status Upload(const Mesh& mesh);
    bool empty() const { return indexCount_ == 0; }
    int indexCount() const { return indexCount_; }
    /// What it hides behind the outline of its bounds (see MeshCover), and those bounds.
    MeshCover cover() const { return cover_; }
    const MeshBounds& bounds() const { return bounds_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    /// Tells this upload from every other of any mesh: what was made of the mesh's data before
    /// holds while it is unchanged.
    std::uint64_t revision() const { return revision_; }

  private:
    std::vector<MeshVertex> vertices_;
    std::uint64_t revision_ = 0;
    std::vector<std::uint32_t> indices_;
    int indexCount_ = 0;
    MeshCover cover_ = MeshCover::None;
    MeshBounds bounds_;
};

class Texture {
  public:
    Texture() = default;
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    /// `rgba` holds width * height * 4 bytes, rows top to bottom, or nothing for storage to
    /// render into. `smooth` filters linearly
    /// when scaled, else takes the nearest texel (pixel art, masks).
    Status Create(int width, int height, std::span<const std::uint8_t> rgba, bool smooth = true);
    /// Replaces the `width` x `height` texels from (x, y) (rows top to bottom, as Create takes them).
    Status Update(int x, int y, int width, int height, std::span<const std::uint8_t> rgba);
    bool empty() const { return id_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned int id() const { return id_; }

  private:
    friend class Framebuffer;
    void Release();
    unsigned int id_ = 0;
    int width_ = 0, height_ = 0;
};

class Framebuffer {
  public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(Framebuffer&& other) noexcept;
    Framebuffer& operator=(Framebuffer&& other) noexcept;

    Status Create(int width, int height);
    bool empty() const { return fbo_ == 0; }
    int width() const { return colour_.width(); }
    int height() const { return colour_.height(); }
    /// The colour image, to draw elsewhere (rows bottom to top, as GL renders them).
    const Texture& colour() const { return colour_; }

    /// Makes this the target of the draws that follow.
    void Bind() const;
    /// Binds this target and reads it whole.
    std::vector<std::uint8_t> ReadPixels() const;
    /// Copies its colour, pixel for pixel, into the target named `target` (of the same size), which is
    /// left bound.
    void CopyColourTo(unsigned int target) const;

  private:
    void Release();
    unsigned int fbo_ = 0, depth_ = 0;
    Texture colour_;
};

/// What a renderer asked of the GPU in its last frame.
struct DrawCounts {
    std::size_t draws = 0;
    std::size_t triangles = 0;
    /// Programs made current.
    std::size_t programSwitches = 0;

    DrawCounts& operator+=(const DrawCounts& o) {
        draws += o.draws;
        triangles += o.triangles;
        programSwitches += o.programSwitches;
        return *this;
    }
};

void BindWindowFramebuffer();
/// The id of the target draws go to now (0 for the window's).
unsigned int BoundFramebuffer();
void BindFramebuffer(unsigned int id);
/// The bottom-left width x height pixels of the bound target as RGBA8, rows top to bottom
/// (the order PNG files and images use). Waits for the GPU to finish drawing them.
std::vector<std::uint8_t> ReadPixels(int width, int height);

} // namespace gh
