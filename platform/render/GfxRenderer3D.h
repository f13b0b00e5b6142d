// Renderer3D: the forward renderer for the world.
//
//   RenderCamera       - position, rotation, vertical field of view, clip planes; looks along its +Z
//   RenderEnvironment  - sky gradient, one directional light, ambient light, distance fog
//   RenderMaterial     - base colour or a vertical colour gradient, emissive colour, highlights
//   RenderGroundShadow - the ground a skinned mesh's shadow falls on, and how dark it is
//   RenderParticle     - a camera-facing, additively blended glint
//   Begin / Draw / DrawSkinned / DrawParticle / End - one frame; End draws what was submitted
//   WorldToScreen - where a world point lands in the last frame begun
//   AddTo         - folds what the frame begun would draw into a FrameDigest
//
// Meshes wholly outside the view are left out as they are submitted. Draws are queued and drawn at End in a
// fixed order: the skinned meshes (the figures: their matte triangles, then their metal ones), the other
// opaque meshes (depth tested, back faces culled), the sky where they left the frame uncovered, the ground
// shadows, soft discs on the ground (pools of light), particles. The other opaque meshes go pieces first,
// nearest first, then the big surfaces (a floor, walls, a backdrop: a mesh as large as half its distance),
// the one reaching least far first, so that what stands in front of a surface hides it before it is shaded
// and each pixel is shaded about once; within each, matte then glossy. The sky's pass skips the parts of the
// frame that the outline of a box, or of a flat mesh seen from its front, covers whole (see MeshCover): in a
// walled arena usually all of it, on open ground all below the horizon. Matte materials are lit and fogged at
// their vertices. A submitted GpuMesh must live until End. Colours are display colours and are lit as they
// are (no gamma conversion), so a flat-lit material shows its authored colour. A veil (a see-through colour
// over the whole frame, such as a menu's dim) is worked into every colour as it is drawn, so that it comes
// out as if laid over the frame without a layer of its own. Needs the GL context current (see gh::Window).
//
// Ground shadows: a skinned mesh drawn with a RenderGroundShadow is drawn once more, bent by the same pose
// (its own triangles, or those of a coarser stand-in of the same bones) and flattened onto the ground along
// the environment's light, in one see-through dark colour that fades with the fog. A light nearly level is
// taken steeper, so that no shadow reaches more than one and a half times its caster's height. Only the
// triangles that face the light are drawn, and a stencil lets each pixel be darkened once however many of
// them, or of another caster's, land on it. Nothing is drawn beyond the ground's rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Mat4.h"
#include "platform/core/Math.h"
#include "platform/core/Status.h"
#include "platform/render/FrameDigest.h"
#include "platform/render/GfxDevice.h"
#include "platform/render/GpuSkinnedMesh.h"

namespace gh {

struct RenderCamera {
    Vec3 position;
    Quat rotation;
    /// Full vertical angle in degrees.
    float fovDegrees = 60;
    float nearPlane = 0.1f;
    float farPlane = 300;
};

struct RenderEnvironment {
    Color skyTop{0.30f, 0.45f, 0.75f, 1};
    Color skyHorizon{0.78f, 0.84f, 0.92f, 1};
    /// Below the horizon, seen where no ground covers it.
    Color skyBottom{0.45f, 0.45f, 0.50f, 1};
    /// The way the light travels (need not be unit length).
    Vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    Color lightColor{1.0f, 0.96f, 0.88f, 1};
    Color ambient{0.38f, 0.40f, 0.48f, 1};
    /// Distance from the camera, world units, where fog starts and where it hides all behind
    /// fogColor. fogEnd at or before fogStart turns fog off.
    float fogStart = 40;
    float fogEnd = 160;
    /// Usually near the horizon colour, so that far things fade into the sky.
    Color fogColor{0.78f, 0.84f, 0.92f, 1};
    /// A see-through colour laid over the whole picture (a menu's dim), worked into the world's own
    /// colours so that it costs no layer of its own. Alpha 0 for none.
    Color veil{0, 0, 0, 0};
};

struct RenderMaterial {
    /// Highlights weaker than this are left out: such a surface is lit at its vertices, which
    /// costs far less than lighting each pixel.
    static constexpr float kGlossyFrom = 0.25f;

    Color baseColor{0.8f, 0.8f, 0.8f, 1};
    /// Added after lighting: glows, flashes.
    Color emissive{0, 0, 0, 1};
    /// Added where the surface turns away from the camera: a rim of light that lifts a figure
    /// off what is behind it.
    Color rim{0, 0, 0, 1};
    /// Strength of the highlight, 0..1, and its tightness (Blinn exponent).
    float specular = 0.15f;
    float shininess = 24;
    bool glossy() const { return specular >= kGlossyFrom; }
    /// When set, colour runs from gradientBottom to gradientTop along the mesh's own Y between
    /// the two heights, in place of baseColor.
    bool gradient = false;
    Color gradientBottom{0, 0, 0, 1};
    Color gradientTop{1, 1, 1, 1};
    float gradientBottomY = -1;
    float gradientTopY = 1;
};

/// What a count of fragments counts: those the depth test lets through, which a GPU shades, or
/// every one the meshes' triangles cover, hidden or not, each of which a software GPU pays for
/// nearly as much.
enum class FragmentCount { Shaded, Rasterised };

/// Where a skinned mesh's shadow falls: flat on the ground at the height `groundY`, along the
/// environment's light, within the ground's rectangle (its lowest x and z, then its highest).
struct RenderGroundShadow {
    float groundY = 0;
    Vec2 low{-1e30f, -1e30f}, high{1e30f, 1e30f};
    /// How dark, 0..1.
    float opacity = 0.5f;
    /// A coarser mesh of the same bones that casts it in the mesh's place; none for the mesh itself.
    /// It must live until End.
    const GpuSkinnedMesh* caster = nullptr;
};

struct RenderParticle {
    Vec3 position;
    /// Edge length in world units.
    float size = 0.25f;
    Color color{1, 1, 1, 1};
    /// Turn about the view axis, degrees.
    float rotationDegrees = 0;
};

class Renderer3D {
  public:
    Renderer3D() = default;
    ~Renderer3D();
    Renderer3D(const Renderer3D&) = delete;
    Renderer3D& operator=(const Renderer3D&) = delete;

    /// Builds the shaders; fails with the compiler's log or when there is no GL context.
    Status Init();

    /// Starts a frame into the bound target, `width` x `height` pixels. A field of view outside
    /// 1..179 degrees or clip planes out of order are brought into range.
    void Begin(int width, int height, const RenderCamera& camera, const RenderEnvironment& environment);
    void Draw(const GpuMesh& mesh, const Mat4& model, const RenderMaterial& material);
    /// `mesh` bent by packed `rows` (one pose a bone, see PackSkinRows), then placed by `model`; its
    /// matte triangles lit at their vertices, its metal ones with `material`'s highlight. Ignored
    /// when `rows` does not hold a pose for each of its bones. The rows are copied. With `shadow`, it
    /// also casts its shadow on the ground (see the top of this file).
    void DrawSkinned(const GpuSkinnedMesh& mesh, const Mat4& model, std::span<const float> rows,
                     const RenderMaterial& material, const std::optional<RenderGroundShadow>& shadow = {});
    /// A soft disc lying at `ground`: a pool of light of `color`, `opacity` strong at its centre.
    void DrawShadow(const Vec3& ground, float radius, float opacity = 0.5f,
                    const Color& color = {0, 0, 0, 1});
    void DrawParticle(const RenderParticle& particle);
    /// Lays `veil` over the frame begun, as its environment's veil.
    void SetVeil(const Color& veil) { environment_.veil = veil; }
    /// End starts the frame from `picture` (the frame's size, drawn earlier: a backdrop kept while it
    /// stays as it was), copied in place of its clear colour and its sky, and draws everything queued
    /// over it. It must live until End; Begin forgets it.
    void ShowPicture(const Framebuffer* picture) { picture_ = picture; }
    void End();
    /// In End's place, for measuring: draws only the opaque meshes, in End's order and with its
    /// depth test (or none, for the fragments rasterised), each fragment counting one at its pixel,
    /// and returns how many fragments were counted. The bound target must be the frame's size, with
    /// a depth buffer; it is left holding the counts.
    std::uint64_t EndCountingFragments(FragmentCount count = FragmentCount::Shaded);
    /// What the last End asked of the GPU.
    const DrawCounts& counts() const { return counts_; }
    /// How often the stream of opaque meshes was placed in the world and uploaded since Init: not
    /// again for a frame whose meshes stand as they stood in the frame before.
    std::size_t batchUploads() const { return batchUploads_; }
    /// Everything queued since Begin that End would draw with, and the frame's size, camera and
    /// environment: two frames of equal digests come out alike.
    void AddTo(FrameDigest& digest) const;

    /// Pixels from the top-left of the frame; false for a point behind the camera.
    bool WorldToScreen(const Vec3& world, float* x, float* y) const;
    /// The pixels the last frame drew its sky over: those no hiding outline covered (see MeshCover).
    std::size_t skyPixels() const { return skyPixels_; }
    /// The meshes submitted since Begin that lay wholly outside the view, and were left out.
    std::size_t meshesOutOfView() const { return meshesOutOfView_; }

  private:
    struct MeshDraw {
        const GpuMesh* mesh;
        Mat4 model;
        Mat4 clipFromLocal; // the view's projection times the model
        RenderMaterial material;
        /// Where it is drawn among the others: pieces before surfaces, matte before glossy, then by `far`.
        int group;
        float far;
    };
    struct SkinnedDraw {
        const GpuSkinnedMesh* mesh;
        Mat4 model;
        RenderMaterial material;
        std::size_t rowsStart; // in skinRows_
        std::optional<RenderGroundShadow> shadow;
        /// Its shadow reaches past the ground's rectangle and is cut at its edges.
        bool cut;
    };
    struct LitProgram {
        unsigned int id = 0;
        std::vector<int> uniforms; // locations, in the order the source file lists their names
    };
    // Discs on the ground and particles are quads of four of these.
    struct QuadVertex {
        Vec3 position;
        float u, v;
        Color color;
    };
    void AddQuad(const Vec3& centre, const Vec3& halfU, const Vec3& halfV, const Color& color,
                 std::vector<QuadVertex>& into);
    void DrawQuads(const std::vector<QuadVertex>& quads, int kind);
    /// Opaque meshes in the order they are drawn (see the top of this file).
    void FinishPass();
    void SortMeshes();
    /// The sorted meshes as one stream placed in the world, bound, and uploaded unless the buffers
    /// hold it from an earlier frame; where each group's indices end.
    std::array<std::size_t, 4> BatchMeshes();
    void UseProgram(unsigned int program);
    void DrawSky();
    void SetMaterial(const std::vector<int>& L, const Mat4& model, const RenderMaterial& m);
    /// The skinned meshes' matte triangles, or their metal ones, with the program bound.
    void DrawSkinnedMeshes(const std::vector<int>& L, bool metal);
    /// The shadows of the skinned meshes that cast one (see the top of this file).
    void DrawGroundShadows();
    void Release();

    // Matte, glossy, skinned matte, skinned glossy; and the skinned meshes' fragment count.
    std::array<LitProgram, 4> lit_;
    LitProgram countSkinned_;
    // Ground shadows that fall within the ground whole, and those cut at its edges.
    std::array<LitProgram, 2> groundShadow_;
    unsigned int skyProgram_ = 0, quadProgram_ = 0, countProgram_ = 0;
    int countViewProjection_ = -1;
    const Framebuffer* picture_ = nullptr;
    struct BatchVertex {
        Vec3 world, normal;
        float color[3], emissive[3], rim[3];
        float specular, shininess;
    };
    unsigned int batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    std::vector<BatchVertex> batchVertices_;
    std::vector<std::uint32_t> batchIndices_;
    /// The digest of the meshes the batch's buffers hold (see BatchMeshes), and where their groups end.
    std::optional<std::uint64_t> batched_;
    std::array<std::size_t, 4> batchEnds_{};
    std::size_t batchUploads_ = 0;
    DrawCounts counts_;
    // Uniform locations of each program, in the order the source file lists their names.
    std::vector<int> skyUniforms_, quadUniforms_;
    unsigned int skyVao_ = 0, skyVbo_ = 0, quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
    std::size_t quadCapacity_ = 0;

    int width_ = 0, height_ = 0;
    RenderCamera camera_;
    RenderEnvironment environment_;
    Mat4 viewProjection_;
    std::vector<MeshDraw> meshes_;
    std::vector<SkinnedDraw> skinned_;
    // The poses of the skinned draws queued, kept from frame to frame so that a frame allocates nothing.
    std::vector<float> skinRows_;
    std::vector<QuadVertex> shadows_, particles_;
    std::vector<Vec2> skyVertices_;
    std::vector<float> skyRows_;
    std::vector<char> skyCellsCovered_, skyCornersInside_;
    std::size_t skyPixels_ = 0;
    std::size_t meshesOutOfView_ = 0;
};

} // namespace gh
