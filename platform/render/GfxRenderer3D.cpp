#include "platform/render/GfxRenderer3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>
#include <utility>

#include "platform/render/GfxGl.h"
#include "platform/render/GpuSkinnedMesh.h"

namespace gh {
namespace {

// A mesh at least this share of its distance across is a surface (see the top of the header).
constexpr float kSurfaceShare = 0.5f;

// The light both lit shaders share: the sun, the ambient light, a highlight the caller has worked
// out (none for matte surfaces), the emissive glow and the rim.
const char* kLighting = R"(
precision highp float;
uniform vec3 uCamera;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec4 uVeil;
// The picture's colours end at 1 when written; a glow brighter than that is cut there first.
vec3 Veiled(vec3 color) {
    return mix(min(color, 1.0), uVeil.rgb, uVeil.a);
}
vec3 Lit(vec3 color, vec3 n, vec3 toCamera, vec3 highlight, vec3 emissive, vec3 rim) {
    float edge = 1.0 - max(dot(n, toCamera), 0.0);
    return color * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0)) + highlight + emissive + rim * (edge * edge);
}
)";

// One source for both lit shaders. The matte one lights and fogs each vertex and only passes the
// colour on: on a phone-class GPU (or a software one) the pixels are what costs, and a directional
// light on flat faces and smooth, finely made shapes looks the same either way. The glossy one
// lights each pixel, for materials whose highlight must stay tight (blades, metal, eyes). Fog
// follows the depth along the view, which varies linearly across a triangle, so taken at the
// vertices it is exact wherever a face lies within the fog's range (a face that reaches past the
// fog's end is fogged a little thin between its corners).
// Every opaque mesh of a frame is one stream of vertices already placed in the world, each carrying
// its material: a draw for the matte ones and one for the glossy ones, however many meshes there
// are (each draw costs a software GPU as much as a few hundred small triangles).
const char* kLitVertexBody = R"(
#ifdef SKINNED
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor; // times uBase
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform vec3 uRim;
uniform vec2 uSpecular; // strength, exponent
#else
layout(location = 0) in vec3 aWorld;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
layout(location = 3) in vec3 aEmissive;
layout(location = 4) in vec3 aRim;
layout(location = 5) in vec2 aSpecular; // strength, exponent
#endif
uniform mat4 uViewProjection;
uniform vec3 uViewForward;
uniform vec2 uFog; // start, 1 / (end - start), or 0 for none
out float vFog;
#ifdef GLOSSY
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
out vec3 vEmissive;
out vec3 vRim;
out vec2 vSpecular;
#else
out vec3 vLit;
#endif
void main() {
#ifdef SKINNED
    vec4 r0, r1, r2;
    SkinRows(r0, r1, r2);
    vec4 p = vec4(aPosition, 1.0), d = vec4(aNormal, 0.0);
    vec3 world = (uModel * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0)).xyz;
    vec3 n = normalize(uNormalMatrix * vec3(dot(r0, d), dot(r1, d), dot(r2, d)));
    vec3 color = uBase.rgb * aColor.rgb, emissive = uEmissive, rim = uRim;
    vec2 specular = uSpecular;
#else
    vec3 world = aWorld, n = normalize(aNormal), color = aColor, emissive = aEmissive, rim = aRim;
    vec2 specular = aSpecular;
#endif
    float fog = clamp((dot(world - uCamera, uViewForward) - uFog.x) * uFog.y, 0.0, 1.0);
#ifdef GLOSSY
    vWorld = world;
    vNormal = n;
    vColor = color;
    vEmissive = emissive;
    vRim = rim;
    vSpecular = specular;
    vFog = fog;
#else
    vLit = Veiled(mix(Lit(color, n, normalize(uCamera - world), vec3(0.0), emissive, rim), uFogColor, fog));
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kLitFragmentBody = R"(
#ifdef GLOSSY
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
in vec3 vEmissive;
in vec3 vRim;
in vec2 vSpecular;
in float vFog;
#else
in vec3 vLit;
#endif
out vec4 oColor;
void main() {
#ifdef GLOSSY
    vec3 n = normalize(vNormal);
    vec3 toCamera = normalize(uCamera - vWorld);
    float highlight = dot(n, uToLight) > 0.0 ? pow(max(dot(n, normalize(uToLight + toCamera)), 0.0), vSpecular.y) : 0.0;
    oColor = vec4(Veiled(mix(Lit(vColor, n, toCamera, uLightColor * highlight * vSpecular.x, vEmissive, vRim), uFogColor, vFog)), 1.0);
#else
    oColor = vec4(vLit, 1.0);
#endif
}
)";

// A skinned mesh (see GpuSkinnedMesh) takes its vertices through its bones first, and its colour from
// its vertices times the material's.
std::string LitSource(bool glossy, bool skinned, const char* body) {
    const bool vertex = body == kLitVertexBody;
    return std::string("#version 300 es\n") + (glossy ? "#define GLOSSY 1\n" : "") +
           (skinned ? "#define SKINNED 1\n" : "") + kLighting + (skinned && vertex ? kSkinningGlsl : "") +
           body;
}

// The sky's gradient follows the height of the view ray, which changes smoothly across a cell of
// the sky: its colour is worked out at the cells' corners and blended between them, and each pixel
// only takes the blend. Per pixel, the ray and the gradient's curve cost a phone-class (or
// software) GPU several times a flat colour.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aNdc;
uniform vec3 uForward;
uniform vec3 uRight; // scaled to the frame's half width at unit distance
uniform vec3 uUp;    // scaled to its half height
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec4 uVeil;
out vec3 vColor;
void main() {
    float e = normalize(uForward + aNdc.x * uRight + aNdc.y * uUp).y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uTop, sqrt(min(e, 1.0))) : mix(uHorizon, uBottom, min(-e * 3.0, 1.0));
    vColor = mix(c, uVeil.rgb, uVeil.a);
    // On the far plane: drawn after the meshes, it shades only the pixels they left uncovered.
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor, 1.0);
}
)";

const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uViewForward;
uniform vec2 uFog; // start, 1 / (end - start), or 0 for none
uniform vec4 uVeil;
uniform int uKind; // 0 a soft disc on the ground (a pool of light), 1 particle, 2 the ceiling of glows under a veil
out vec2 vLocal;
out vec4 vColor;
void main() {
    vLocal = aLocal;
    // Discs fade with the fog like the ground they lie on (taken at the corners, as the ground's is).
    float fog = clamp((dot(aPosition - uCamera, uViewForward) - uFog.x) * uFog.y, 0.0, 1.0);
    // Under a veil, a disc is laid over as the veil would be, and a glow only adds what shows
    // through it, so that both come out as if the veil were laid over them. Glows add up, and
    // where they pass white the veil would be laid over white: the ceiling, drawn over them with
    // the smaller of the two colours kept, is white as the veil shows it.
    if (uKind == 0)
        vColor = vec4(aColor.rgb * (1.0 - uVeil.a) + uVeil.rgb * uVeil.a, aColor.a * (1.0 - fog));
    else if (uKind == 1)
        vColor = vec4(aColor.rgb * (1.0 - uVeil.a), aColor.a);
    else
        vColor = vec4(mix(vec3(1.0), uVeil.rgb, uVeil.a), 1.0);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A figure's shadow: its skinned mesh flattened onto the ground along the light, one dark,
// see-through colour. Only the triangles that face the light are kept (they alone cover the
// outline), and the stencil lets each pixel be darkened once however many of them land on it.
// Beyond the ground's rectangle there is no ground to fall on: nothing is drawn there. A shadow that
// falls within it whole is drawn by a program that does not look (a fragment that may be thrown
// away costs a software GPU more, even where none is).
const char* kGroundShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCamera;
uniform vec3 uViewForward;
uniform vec2 uFog; // start, 1 / (end - start), or 0 for none
uniform vec3 uLight; // the way the light travels, downwards
uniform float uGround;
out vec2 vGround;
out float vFog;
void main() {
    vec4 r0, r1, r2;
    SkinRows(r0, r1, r2);
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = (uModel * vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0)).xyz;
    vec3 onGround = world - uLight * ((world.y - uGround) / uLight.y);
    vGround = onGround.xz;
    vFog = clamp((dot(onGround - uCamera, uViewForward) - uFog.x) * uFog.y, 0.0, 1.0);
    gl_Position = uViewProjection * vec4(onGround, 1.0);
}
)";
const char* kGroundShadowFragment = R"(
precision highp float;
in vec2 vGround;
in float vFog;
uniform vec4 uBounds; // the ground's lowest x and z, then its highest
uniform vec4 uVeil;
uniform float uOpacity;
out vec4 oColor;
void main() {
#ifdef CUT
    if (any(lessThan(vGround, uBounds.xy)) || any(greaterThan(vGround, uBounds.zw))) discard;
#endif
    // Dark, and under a veil the veil's part of the colour; faded with the fog like the ground.
    oColor = vec4(uVeil.rgb * uVeil.a, uOpacity * (1.0 - vFog));
}
)";

// Counting fragments: each one adds 1/255 to its pixel's red.
const char* kCountVertex = R"(#version 300 es
layout(location = 0) in vec3 aWorld;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * vec4(aWorld, 1.0);
}
)";
const char* kCountFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0 / 255.0, 0.0, 0.0, 1.0);
}
)";

const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal; // -1..1 across the quad
in vec4 vColor;
uniform highp int uKind;
out vec4 oColor;
void main() {
    float r = length(vLocal);
    if (uKind == 0) {
        oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.35, 1.0, r)));
    } else if (uKind == 2) {
        oColor = vColor;
    } else {
        // A soft round glow with a cross of light, so that a turned particle looks turned.
        float glow = 1.0 - smoothstep(0.0, 1.0, r);
        float streak = 1.0 - smoothstep(0.0, 0.18, min(abs(vLocal.x), abs(vLocal.y)));
        oColor = vec4(vColor.rgb, vColor.a * glow * (0.55 + 0.45 * streak));
    }
}
)";

// Uniform names, in the order the locations are kept.
enum Lit {
    LModel,
    LViewProjection,
    LNormalMatrix,
    LBase,
    LCamera,
    LFogColor,
    LFog,
    LToLight,
    LLightColor,
    LAmbient,
    LEmissive,
    LSpecular,
    LViewForward,
    LRim,
    LVeil,
    LBones
};
// The skinned programs take their model and material as uniforms, the others have them in their vertices.
const char* const kLitNames[] = {
    "uModel",   "uViewProjection", "uNormalMatrix", "uBase",     "uCamera",   "uFogColor",    "uFog",
    "uToLight", "uLightColor",     "uAmbient",      "uEmissive", "uSpecular", "uViewForward", "uRim",
    "uVeil",    "uBones"};
enum Sky { SForward, SRight, SUp, STop, SHorizon, SBottom, SVeil };
const char* const kSkyNames[] = {"uForward", "uRight", "uUp", "uTop", "uHorizon", "uBottom", "uVeil"};
enum QuadUniform { QViewProjection, QCamera, QViewForward, QFog, QKind, QVeil };
const char* const kQuadNames[] = {"uViewProjection", "uCamera", "uViewForward", "uFog", "uKind", "uVeil"};
enum GroundShadowUniform {
    GModel,
    GViewProjection,
    GCamera,
    GViewForward,
    GFog,
    GLight,
    GGround,
    GBones,
    GBounds,
    GVeil,
    GOpacity
};
const char* const kGroundShadowNames[] = {"uModel",  "uViewProjection", "uCamera", "uViewForward",
                                          "uFog",    "uLight",          "uGround", "uBones",
                                          "uBounds", "uVeil",           "uOpacity"};

template <std::size_t N> std::vector<int> Locations(GLuint program, const char* const (&names)[N]) {
    std::vector<int> locations;
    for (const char* name : names)
        locations.push_back(gl.GetUniformLocation(program, name));
    return locations;
}

void SetColor3(int location, const Color& c) {
    gl.Uniform3f(location, c.r, c.g, c.b);
}
void SetColor4(int location, const Color& c) {
    gl.Uniform4f(location, c.r, c.g, c.b, c.a);
}
void SetVec3(int location, const Vec3& v) {
    gl.Uniform3f(location, v.x, v.y, v.z);
}

// Fog follows the depth along the camera's view.
void SetFog(int camera, int viewForward, int fog, const RenderCamera& cam, const RenderEnvironment& env) {
    SetVec3(camera, cam.position);
    SetVec3(viewForward, cam.rotation.Rotate(Vec3::Forward()));
    bool on = env.fogEnd > env.fogStart;
    gl.Uniform2f(fog, env.fogStart, on ? 1.0f / (env.fogEnd - env.fogStart) : 0.0f);
}

// ---- Where the sky can show ----------------------------------------------------------------------
// The sky is drawn where the meshes left the frame uncovered. The depth test finds those pixels,
// but only by visiting every pixel of the frame once more, which costs a software GPU as much as
// a mesh that filled the screen. A box (or a ground plane seen from above) hides all that lies
// behind its outline, so the frame is cut into cells and the sky is drawn only over the cells that
// no one such outline covers whole: the floor, the walls and the backdrop of an arena usually
// leave none.

// How a mesh's material looks, into a digest of what is drawn.
void AddLook(FrameDigest& digest, const RenderMaterial& m) {
    for (const Color& c : {m.baseColor, m.emissive, m.rim, m.gradientBottom, m.gradientTop})
        digest.Add(c);
    for (float f : {m.specular, m.shininess, m.gradientBottomY, m.gradientTopY})
        digest.Add(f);
    digest.Add(m.gradient);
}

struct ClipPoint {
    float x, y, z, w;
};

ClipPoint ToClip(const Mat4& m, const Vec3& p) {
    auto row = [&](int r) { return m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3); };
    return {row(0), row(1), row(2), row(3)};
}

// Corner `i` (0-7) of a box: bit 0 picks its x, bit 1 its y, bit 2 its z.
Vec3 BoxCorner(const MeshBounds& box, int i) {
    return {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y, i & 4 ? box.max.z : box.min.z};
}

float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A convex outline on screen, counter-clockwise. A box cut by the near plane has at most its 8
// corners and a point on each of its 12 edges.
struct Outline {
    std::array<Vec2, 20> points;
    std::size_t size = 0;
};

// Replaces the points by their convex hull (Andrew's monotone chain); none are left when they
// enclose no area.
void MakeConvexHull(Outline& outline) {
    const std::size_t n = outline.size;
    auto* points = outline.points.data();
    std::sort(points, points + n,
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<Vec2, 2 * std::tuple_size_v<decltype(outline.points)>> hull;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = n - 1, lower = k + 1; n > 1 && i-- > 0;) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    outline.size = k >= 4 ? k - 1 : 0; // the chain ends where it began
    std::copy_n(hull.begin(), outline.size, outline.points.begin());
}

// The outline in pixels (origin bottom-left) of the box `bounds` seen through `clipFromLocal`,
// cut by the near plane; empty when the box reaches past the far plane, which would cut it open.
Outline BoxOutline(const Mat4& clipFromLocal, const MeshBounds& bounds, float width, float height) {
    ClipPoint corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = ToClip(clipFromLocal, BoxCorner(bounds, i));
    Outline outline;
    auto project = [&](const ClipPoint& c) {
        outline.points[outline.size++] = {(c.x / c.w * 0.5f + 0.5f) * width,
                                          (c.y / c.w * 0.5f + 0.5f) * height};
    };
    for (int i = 0; i < 8; ++i) {
        const ClipPoint& c = corners[i];
        // Past the far plane, or not a number (a degenerate transform): no outline to trust.
        if (!std::isfinite(c.x + c.y + c.z + c.w) || c.w - c.z < 0) return {};
        const float inFront = c.z + c.w;
        if (inFront > 0) project(c);
        // Where an edge passes through the near plane the cut box has a corner.
        for (int axis : {1, 2, 4}) {
            if (i & axis) continue;
            const ClipPoint& d = corners[i | axis];
            const float otherInFront = d.z + d.w;
            if ((inFront > 0) == (otherInFront > 0)) continue;
            const float t = inFront / (inFront - otherInFront);
            project(
                {c.x + (d.x - c.x) * t, c.y + (d.y - c.y) * t, c.z + (d.z - c.z) * t, c.w + (d.w - c.w) * t});
        }
    }
    MakeConvexHull(outline);
    return outline;
}

// Whether points lie inside an outline by a pixel at least, so that a cell whose corners pass
// has all its pixel centres inside.
class InsideTest {
  public:
    explicit InsideTest(const Outline& outline) : outline_(outline) {
        for (std::size_t i = 0; i < outline.size; ++i) {
            const Vec2& a = outline.points[i];
            const Vec2& b = outline.points[(i + 1) % outline.size];
            const float length = std::max(std::hypot(b.x - a.x, b.y - a.y), 1e-6f);
            along_[i] = {(b.x - a.x) / length, (b.y - a.y) / length};
        }
    }
    bool WellInside(const Vec2& p) const {
        for (std::size_t i = 0; i < outline_.size; ++i) {
            const Vec2& a = outline_.points[i];
            if (along_[i].x * (p.y - a.y) - along_[i].y * (p.x - a.x) < 1) return false;
        }
        return true;
    }

  private:
    const Outline& outline_;
    std::array<Vec2, std::tuple_size_v<decltype(Outline::points)>> along_;
};

// Whether `mesh`, placed by `model`, hides what lies behind its outline from a camera at `eye`.
bool Hides(const GpuMesh& mesh, const Mat4& model, const Vec3& eye) {
    switch (mesh.cover()) {
    case MeshCover::None:
        return false;
    case MeshCover::Outline:
        return true;
    case MeshCover::OutlineFromFront: {
        // A flat mesh faces its own +Y; from behind, its culled faces show nothing.
        const std::array<float, 9> normals = NormalMatrix(model);
        const Vec3 facing{normals[3], normals[4], normals[5]};
        const Vec3 at = model.TransformPoint((mesh.bounds().min + mesh.bounds().max) * 0.5f);
        return Dot(eye - at, facing) > 0;
    }
    }
    return false;
}

// Whether a box of a mesh's own space lies wholly beyond one of the planes that bound the view,
// `clip` taking it to clip space: then none of the mesh can show.
bool OutsideView(const Mat4& clip, const MeshBounds& box) {
    std::array<int, 6> beyond{}; // corners past the left, right, bottom, top, near and far planes
    for (int corner = 0; corner < 8; ++corner) {
        const auto [x, y, z, w] = ToClip(clip, BoxCorner(box, corner));
        beyond[0] += x < -w;
        beyond[1] += x > w;
        beyond[2] += y < -w;
        beyond[3] += y > w;
        beyond[4] += z < -w;
        beyond[5] += z > w;
    }
    return std::ranges::any_of(beyond, [](int n) { return n == 8; });
}

// The frame cut into cells of kCell pixels, each known to be covered by an outline or not. It
// keeps its flags in buffers it is lent, so that a frame allocates nothing.
class SkyCells {
  public:
    static constexpr int kCell = 32;

    SkyCells(int width, int height, std::vector<char>& covered, std::vector<char>& inside)
        : width_(width), height_(height), columns_((width + kCell - 1) / kCell),
          rows_((height + kCell - 1) / kCell), covered_(covered), inside_(inside) {
        covered_.assign(static_cast<std::size_t>(columns_ * rows_), 0);
        inside_.assign(static_cast<std::size_t>((columns_ + 1) * (rows_ + 1)), 0);
    }

    /// Marks the cells that the outline of `box` covers whole.
    void Cover(const Mat4& clipFromLocal, const MeshBounds& box) {
        const Outline outline =
            BoxOutline(clipFromLocal, box, static_cast<float>(width_), static_cast<float>(height_));
        if (outline.size == 0) return;
        Vec2 low = outline.points[0], high = low;
        for (std::size_t i = 0; i < outline.size; ++i) {
            const Vec2& p = outline.points[i];
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        if (high.x - low.x < kCell || high.y - low.y < kCell) return; // covers no cell whole
        // Only the cell corners within the outline's bounds can be inside it.
        const int c0 = FirstCornerFrom(low.x), c1 = LastCornerTo(high.x, width_, columns_);
        const int r0 = FirstCornerFrom(low.y), r1 = LastCornerTo(high.y, height_, rows_);
        const InsideTest test(outline);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                inside_[Index(c, r, columns_ + 1)] = test.WellInside(Corner(c, r));
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c)
                if (inside_[Index(c, r, columns_ + 1)] && inside_[Index(c + 1, r, columns_ + 1)] &&
                    inside_[Index(c, r + 1, columns_ + 1)] && inside_[Index(c + 1, r + 1, columns_ + 1)])
                    covered_[Index(c, r, columns_)] = 1;
    }

    /// Calls `f(left, bottom, right, top)` in pixels for each run of uncovered cells along a row.
    template <class F> void ForEachUncoveredRun(F&& f) const {
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_;) {
                if (covered_[Index(c, r, columns_)]) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < columns_ && !covered_[Index(c, r, columns_)])
                    ++c;
                const Vec2 low = Corner(start, r), high = Corner(c, r + 1);
                f(low.x, low.y, high.x, high.y);
            }
    }

  private:
    static int FirstCornerFrom(float low) {
        return std::max(0, static_cast<int>(std::ceil(low / static_cast<float>(kCell))));
    }
    // The last corner is the frame's edge, which need not fall on a whole cell.
    static int LastCornerTo(float high, int size, int cells) {
        if (high >= static_cast<float>(size)) return cells;
        return std::min(cells, static_cast<int>(std::floor(high / static_cast<float>(kCell))));
    }
    static std::size_t Index(int column, int row, int perRow) {
        return static_cast<std::size_t>(row * perRow + column);
    }
    Vec2 Corner(int column, int row) const {
        return {static_cast<float>(std::min(column * kCell, width_)),
                static_cast<float>(std::min(row * kCell, height_))};
    }

    int width_, height_, columns_, rows_;
    std::vector<char>&covered_, &inside_;
};

// A light nearly level would stretch a shadow far over the ground: the shadow's light falls at
// least this steeply, reaching at most this many times its caster's height to the side. A light
// from below casts it straight down.
constexpr float kLongestShadow = 1.5f;

// Where the index `first` starts in the bound index buffer: GL takes its byte offset as a pointer.
const void* IndexOffset(std::size_t first) {
    return reinterpret_cast<const void*>(first * sizeof(std::uint32_t)); // NOLINT(performance-no-int-to-ptr)
}

Vec3 ShadowLight(const Vec3& travel) {
    const Vec3 down = Normalized(travel);
    if (!(down.y < -1e-3f)) return {0, -1, 0};
    const float side = std::hypot(down.x, down.z), longest = -down.y * kLongestShadow;
    if (side <= longest) return down;
    return Normalized(Vec3{down.x * longest / side, down.y, down.z * longest / side});
}

} // namespace

Renderer3D::~Renderer3D() {
    Release();
}

void Renderer3D::Release() {
    if (!GlReady()) return;
    for (LitProgram* lit : {&lit_[0], &lit_[1], &lit_[2], &lit_[3], &countSkinned_})
        if (lit->id) gl.DeleteProgram(std::exchange(lit->id, 0));
    for (GLuint* program :
         {&skyProgram_, &quadProgram_, &countProgram_, &groundShadow_[0].id, &groundShadow_[1].id})
        if (*program) gl.DeleteProgram(std::exchange(*program, 0));
    for (GLuint* vao : {&skyVao_, &quadVao_, &batchVao_})
        if (*vao) gl.DeleteVertexArrays(1, vao);
    for (GLuint* buffer : {&skyVbo_, &quadVbo_, &quadIbo_, &batchVbo_, &batchIbo_})
        if (*buffer) gl.DeleteBuffers(1, buffer);
    skyVao_ = skyVbo_ = quadVao_ = quadVbo_ = quadIbo_ = batchVao_ = batchVbo_ = batchIbo_ = 0;
    quadCapacity_ = 0;
    batched_.reset();
}

Status Renderer3D::Init() {
    if (!GlReady()) return Status::Fail("no GL context for the 3D renderer");
    Release();
    Status status = Status::Ok();
    const char* const names[] = {"matte mesh", "glossy mesh", "skinned matte mesh", "skinned glossy mesh"};
    bool built = true;
    for (int i = 0; i < 4 && built; ++i) {
        const bool glossy = i & 1, skinned = i & 2;
        LitProgram& lit = lit_[static_cast<std::size_t>(i)];
        lit.id = BuildProgram(names[i], LitSource(glossy, skinned, kLitVertexBody).c_str(),
                              LitSource(glossy, skinned, kLitFragmentBody).c_str(), &status);
        built = lit.id != 0;
        if (built) lit.uniforms = Locations(lit.id, kLitNames);
    }
    if (built) skyProgram_ = BuildProgram("sky", kSkyVertex, kSkyFragment, &status);
    if (skyProgram_) quadProgram_ = BuildProgram("shadow and particle", kQuadVertex, kQuadFragment, &status);
    if (quadProgram_) countProgram_ = BuildProgram("fragment count", kCountVertex, kCountFragment, &status);
    if (countProgram_)
        countSkinned_.id =
            BuildProgram("skinned fragment count", LitSource(false, true, kLitVertexBody).c_str(),
                         kCountFragment, &status);
    const std::string shadowVertex =
        std::string("#version 300 es\nprecision highp float;\n") + kSkinningGlsl + kGroundShadowVertex;
    for (bool cut : {false, true})
        if (countSkinned_.id && (!cut || groundShadow_[0].id))
            groundShadow_[cut].id = BuildProgram(
                cut ? "ground shadow at the ground's edge" : "ground shadow", shadowVertex.c_str(),
                (std::string("#version 300 es\n") + (cut ? "#define CUT 1\n" : "") + kGroundShadowFragment)
                    .c_str(),
                &status);
    if (!groundShadow_[1].id) {
        Release();
        return status;
    }
    skyUniforms_ = Locations(skyProgram_, kSkyNames);
    quadUniforms_ = Locations(quadProgram_, kQuadNames);
    for (LitProgram& shadow : groundShadow_)
        shadow.uniforms = Locations(shadow.id, kGroundShadowNames);
    countViewProjection_ = gl.GetUniformLocation(countProgram_, "uViewProjection");
    countSkinned_.uniforms = Locations(countSkinned_.id, kLitNames);

    MakeVertexArray(&skyVao_, &skyVbo_);
    SetFloatAttributes(sizeof(Vec2), {{2, 0}});
    MakeVertexArray(&batchVao_, &batchVbo_, &batchIbo_);
    SetFloatAttributes(sizeof(BatchVertex), {{3, offsetof(BatchVertex, world)},
                                             {3, offsetof(BatchVertex, normal)},
                                             {3, offsetof(BatchVertex, color)},
                                             {3, offsetof(BatchVertex, emissive)},
                                             {3, offsetof(BatchVertex, rim)},
                                             {2, offsetof(BatchVertex, specular)}});
    MakeVertexArray(&quadVao_, &quadVbo_, &quadIbo_);
    SetFloatAttributes(sizeof(QuadVertex), {{3, offsetof(QuadVertex, position)},
                                            {2, offsetof(QuadVertex, u)},
                                            {4, offsetof(QuadVertex, color)}});
    gl.BindVertexArray(0);
    return Status::Ok();
}

void Renderer3D::Begin(int width, int height, const RenderCamera& camera,
                       const RenderEnvironment& environment) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    camera_ = camera;
    camera_.fovDegrees = std::clamp(camera.fovDegrees, 1.0f, 179.0f);
    camera_.nearPlane = std::max(camera.nearPlane, 0.001f);
    camera_.farPlane = std::max(camera.farPlane, camera_.nearPlane * 2);
    environment_ = environment;
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    viewProjection_ = Mat4::Perspective(camera_.fovDegrees, aspect, camera_.nearPlane, camera_.farPlane) *
                      Mat4::View(camera_.position, camera_.rotation);
    meshes_.clear();
    skinned_.clear();
    skinRows_.clear();
    shadows_.clear();
    particles_.clear();
    skyPixels_ = 0;
    meshesOutOfView_ = 0;
    picture_ = nullptr;
}

void Renderer3D::Draw(const GpuMesh& mesh, const Mat4& model, const RenderMaterial& material) {
    if (mesh.empty()) return;
    // Each triangle costs the GPU its setup wherever it lands, and most of an arena's props
    // (braziers, sconces, rocks) are off to the sides of the shot.
    const Mat4 clipFromLocal = viewProjection_ * model;
    if (OutsideView(clipFromLocal, mesh.bounds())) {
        ++meshesOutOfView_;
        return;
    }
    // How far it reaches and how large it is, from its bounds' corners in the world.
    const MeshBounds& b = mesh.bounds();
    const Vec3 eye = camera_.position;
    Vec3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    float farthest = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p = model.TransformPoint(
            {corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z});
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        farthest = std::max(farthest, Length(p - eye));
    }
    const Vec3 centre = (low + high) * 0.5f;
    const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    const float origin = Length(Vec3{model.at(0, 3), model.at(1, 3), model.at(2, 3)} - eye);
    const bool surface = extent >= kSurfaceShare * Length(centre - eye);
    meshes_.push_back({&mesh, model, clipFromLocal, material, (surface ? 2 : 0) + (material.glossy() ? 1 : 0),
                       surface ? farthest : origin});
}

void Renderer3D::DrawSkinned(const GpuSkinnedMesh& mesh, const Mat4& model, std::span<const float> rows,
                             const RenderMaterial& material,
                             const std::optional<RenderGroundShadow>& shadow) {
    if (mesh.empty() || rows.size() != static_cast<std::size_t>(mesh.boneCount()) * kSkinRowFloats) return;
    const Mat4 clipFromLocal = viewProjection_ * model;
    if (OutsideView(clipFromLocal, mesh.PosedBounds(rows))) {
        ++meshesOutOfView_;
        return;
    }
    bool cut = false;
    if (shadow) {
        // Where the caster's posed box falls on the ground along the light.
        const GpuSkinnedMesh& caster =
            shadow->caster && shadow->caster->boneCount() == mesh.boneCount() ? *shadow->caster : mesh;
        const MeshBounds box = caster.PosedBounds(rows);
        const Vec3 light = ShadowLight(environment_.lightDirection);
        for (int corner = 0; corner < 8 && !cut; ++corner) {
            const Vec3 p = model.TransformPoint(BoxCorner(box, corner));
            const Vec3 q = p - light * ((p.y - shadow->groundY) / light.y);
            cut = q.x < shadow->low.x || q.z < shadow->low.y || q.x > shadow->high.x || q.z > shadow->high.y;
        }
    }
    skinned_.push_back({&mesh, model, material, skinRows_.size(), shadow, cut});
    skinRows_.insert(skinRows_.end(), rows.begin(), rows.end());
}

void Renderer3D::AddQuad(const Vec3& centre, const Vec3& halfU, const Vec3& halfV, const Color& color,
                         std::vector<QuadVertex>& into) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners)
        into.push_back({centre + halfU * c[0] + halfV * c[1], c[0], c[1], color});
}

void Renderer3D::DrawShadow(const Vec3& ground, float radius, float opacity, const Color& color) {
    if (radius <= 0 || opacity <= 0) return;
    // Lifted a hair (and depth-offset when drawn) so that it never fights the ground.
    AddQuad(ground + Vec3{0, 0.01f, 0}, {radius, 0, 0}, {0, 0, radius},
            {color.r, color.g, color.b, std::min(opacity, 1.0f)}, shadows_);
}

void Renderer3D::DrawParticle(const RenderParticle& particle) {
    if (particle.size <= 0) return;
    float turn = particle.rotationDegrees * kDegToRad, half = particle.size * 0.5f;
    Vec3 right = camera_.rotation.Rotate(Vec3::Right()), up = camera_.rotation.Rotate(Vec3::Up());
    Vec3 u = (right * std::cos(turn) + up * std::sin(turn)) * half;
    Vec3 v = (up * std::cos(turn) - right * std::sin(turn)) * half;
    AddQuad(particle.position, u, v, particle.color, particles_);
}

void Renderer3D::DrawQuads(const std::vector<QuadVertex>& quads, int kind) {
    if (quads.empty()) return;
    std::size_t count = quads.size() / 4;
    gl.BindVertexArray(quadVao_);
    if (count > quadCapacity_) {
        quadCapacity_ = std::max(count, quadCapacity_ * 2);
        std::vector<std::uint32_t> indices;
        for (std::uint32_t q = 0; q < quadCapacity_; ++q)
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(q * 4 + i);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                      GL_STATIC_DRAW);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(QuadVertex)), quads.data(),
                  GL_STREAM_DRAW);
    gl.Uniform1i(quadUniforms_[QKind], kind);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    ++counts_.draws;
    counts_.triangles += count * 2;
}

// The widest piece of sky that takes its colours from its corners alone, in pixels.
constexpr float kSkyPieceWidth = 4 * SkyCells::kCell;
// Above the horizon the gradient follows the square root of the height, steep at first: within
// this many pixels of it, rows of vertices every kSkyFineRow pixels keep the blend on the curve.
constexpr float kSkyFineReach = 2 * SkyCells::kCell, kSkyFineRow = 8;

void Renderer3D::DrawSky() {
    SkyCells cells(width_, height_, skyCellsCovered_, skyCornersInside_);
    for (const MeshDraw& d : meshes_)
        if (Hides(*d.mesh, d.model, camera_.position)) cells.Cover(d.clipFromLocal, d.mesh->bounds());
    skyVertices_.clear();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const float tanY = std::tan(camera_.fovDegrees * kDegToRad * 0.5f), tanX = tanY * w / h;
    const Vec3 forward = camera_.rotation.Rotate(Vec3::Forward()),
               up = camera_.rotation.Rotate(Vec3::Up()) * tanY;
    // The horizon's row at the frame's middle (pixels from the bottom), where the gradient bends
    // sharpest: rows of vertices lie on it and close together just above it.
    const float horizon = std::abs(up.y) > 1e-6f ? (1 - forward.y / up.y) * 0.5f * h : -1e9f;
    std::vector<float>& rows = skyRows_;
    cells.ForEachUncoveredRun([&](float left, float bottom, float right, float top) {
        skyPixels_ += static_cast<std::size_t>((right - left) * (top - bottom));
        rows.assign({bottom});
        if (horizon < top && horizon + kSkyFineReach > bottom) {
            float y = horizon;
            if (y <= bottom) y += std::ceil((bottom - y) / kSkyFineRow) * kSkyFineRow;
            for (; y < std::min(top, horizon + kSkyFineReach); y += kSkyFineRow)
                if (y > bottom) rows.push_back(y);
        }
        rows.push_back(top);
        // A long run is cut into pieces a few cells wide, each with its own colours at its corners.
        const int pieces = std::max(1, static_cast<int>(std::ceil((right - left) / kSkyPieceWidth)));
        for (int i = 0; i < pieces; ++i) {
            const float x0 = std::lerp(left, right, static_cast<float>(i) / static_cast<float>(pieces));
            const float x1 = std::lerp(left, right, static_cast<float>(i + 1) / static_cast<float>(pieces));
            for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
                const Vec2 a{x0 / w * 2 - 1, rows[r] / h * 2 - 1}, b{x1 / w * 2 - 1, rows[r + 1] / h * 2 - 1};
                skyVertices_.insert(skyVertices_.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
            }
        }
    });
    if (skyVertices_.empty()) return;

    // The camera's view ray at each corner picks the gradient, so it tilts with the camera.
    const RenderEnvironment& env = environment_;
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_CULL_FACE);
    gl.DepthMask(GL_FALSE);
    UseProgram(skyProgram_);
    SetVec3(skyUniforms_[SForward], forward);
    SetVec3(skyUniforms_[SRight], camera_.rotation.Rotate(Vec3::Right()) * tanX);
    SetVec3(skyUniforms_[SUp], up);
    SetColor3(skyUniforms_[STop], env.skyTop);
    SetColor3(skyUniforms_[SHorizon], env.skyHorizon);
    SetColor3(skyUniforms_[SBottom], env.skyBottom);
    SetColor4(skyUniforms_[SVeil], env.veil);
    gl.BindVertexArray(skyVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyVertices_.size() * sizeof(Vec2)),
                  skyVertices_.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyVertices_.size()));
    ++counts_.draws;
    counts_.triangles += skyVertices_.size() / 3;
}

void Renderer3D::SetMaterial(const std::vector<int>& L, const Mat4& model, const RenderMaterial& m) {
    gl.UniformMatrix4fv(L[LModel], 1, GL_FALSE, model.m.data());
    gl.UniformMatrix3fv(L[LNormalMatrix], 1, GL_FALSE, NormalMatrix(model).data());
    gl.Uniform4f(L[LBase], m.baseColor.r, m.baseColor.g, m.baseColor.b, m.baseColor.a);
    SetColor3(L[LEmissive], m.emissive);
    SetColor3(L[LRim], m.rim);
    gl.Uniform2f(L[LSpecular], std::clamp(m.specular, 0.0f, 1.0f), std::max(m.shininess, 1.0f));
    // The view mirrors Z, so outward faces wind clockwise on screen; a mirroring model
    // matrix turns them back.
    gl.FrontFace(model.Determinant3() < 0 ? GL_CCW : GL_CW);
}

void Renderer3D::DrawSkinnedMeshes(const std::vector<int>& L, bool metal) {
    for (const SkinnedDraw& d : skinned_) {
        const int count = metal ? d.mesh->metalIndexCount() : d.mesh->matteIndexCount();
        if (count == 0) continue;
        SetMaterial(L, d.model, d.material);
        gl.Uniform4fv(L[LBones], d.mesh->boneCount() * 3, skinRows_.data() + d.rowsStart);
        gl.BindVertexArray(d.mesh->vertexArray());
        const std::size_t first = metal ? static_cast<std::size_t>(d.mesh->matteIndexCount()) : 0;
        gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, IndexOffset(first));
        ++counts_.draws;
        counts_.triangles += static_cast<std::size_t>(count) / 3;
    }
}

void Renderer3D::DrawGroundShadows() {
    if (std::ranges::none_of(skinned_, [](const SkinnedDraw& d) { return d.shadow.has_value(); })) return;
    const RenderEnvironment& env = environment_;
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1, -1);
    gl.Enable(GL_STENCIL_TEST);
    gl.StencilFunc(GL_EQUAL, 0, 0xff);
    gl.StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    for (bool cut : {false, true}) {
        if (std::ranges::none_of(skinned_, [cut](const SkinnedDraw& d) { return d.shadow && d.cut == cut; }))
            continue;
        const std::vector<int>& G = groundShadow_[cut].uniforms;
        UseProgram(groundShadow_[cut].id);
        gl.UniformMatrix4fv(G[GViewProjection], 1, GL_FALSE, viewProjection_.m.data());
        SetFog(G[GCamera], G[GViewForward], G[GFog], camera_, env);
        SetColor4(G[GVeil], env.veil);
        SetVec3(G[GLight], ShadowLight(env.lightDirection));
        for (const SkinnedDraw& d : skinned_) {
            if (!d.shadow || d.cut != cut) continue;
            const RenderGroundShadow& shadow = *d.shadow;
            const GpuSkinnedMesh& caster =
                shadow.caster && shadow.caster->boneCount() == d.mesh->boneCount() ? *shadow.caster : *d.mesh;
            gl.UniformMatrix4fv(G[GModel], 1, GL_FALSE, d.model.m.data());
            gl.Uniform4fv(G[GBones], d.mesh->boneCount() * 3, skinRows_.data() + d.rowsStart);
            // Lifted a hair (and depth-offset) so that it never fights the ground.
            gl.Uniform1f(G[GGround], shadow.groundY + 0.01f);
            if (cut) gl.Uniform4f(G[GBounds], shadow.low.x, shadow.low.y, shadow.high.x, shadow.high.y);
            gl.Uniform1f(G[GOpacity], std::clamp(shadow.opacity, 0.0f, 1.0f));
            // Flattened along a light from above, a triangle that faces the light faces up: the camera
            // sees it wound as it sees the triangles that face it (see SetMaterial).
            gl.FrontFace(d.model.Determinant3() < 0 ? GL_CCW : GL_CW);
            gl.BindVertexArray(caster.vertexArray());
            const int count = caster.matteIndexCount() + caster.metalIndexCount();
            gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
            ++counts_.draws;
            counts_.triangles += static_cast<std::size_t>(count) / 3;
        }
    }
    gl.FrontFace(GL_CCW);
    gl.Disable(GL_STENCIL_TEST);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
}

void Renderer3D::End() {
    if (!lit_[0].id) return;
    const RenderEnvironment& env = environment_;
    gl.Viewport(0, 0, width_, height_);
    const Color clear = Lerp(env.skyHorizon, env.veil, env.veil.a);
    gl.ClearColor(clear.r, clear.g, clear.b, 1);
    // Depth and stencil share their buffer: cleared together, they are cleared in one sweep. A picture
    // to start from is copied over the colour whole.
    if (picture_) picture_->CopyColourTo(BoundFramebuffer());
    gl.Clear((picture_ ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    counts_ = {};
    SortMeshes();
    gl.Disable(GL_BLEND);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    // The figures first: they stand in front of most of the arena.
    const auto use = [&](const LitProgram& lit) -> const std::vector<int>& {
        const std::vector<int>& L = lit.uniforms;
        UseProgram(lit.id);
        gl.UniformMatrix4fv(L[LViewProjection], 1, GL_FALSE, viewProjection_.m.data());
        SetFog(L[LCamera], L[LViewForward], L[LFog], camera_, env);
        SetColor3(L[LFogColor], env.fogColor);
        SetVec3(L[LToLight], Normalized(-env.lightDirection));
        SetColor3(L[LLightColor], env.lightColor);
        SetColor3(L[LAmbient], env.ambient);
        SetColor4(L[LVeil], env.veil);
        return L;
    };
    for (bool metal : {false, true})
        if (!skinned_.empty()) DrawSkinnedMeshes(use(lit_[metal ? 3 : 2]), metal);
    const std::array<std::size_t, 4> ends = BatchMeshes();
    // The view mirrors Z, so outward faces wind clockwise on screen (a mirroring model matrix's
    // triangles were turned round as they were placed).
    gl.FrontFace(GL_CW);
    for (std::size_t group = 0; group < ends.size(); ++group) {
        const std::size_t first = group == 0 ? 0 : ends[group - 1], end = ends[group];
        if (first == end) continue;
        use(lit_[group % 2]);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), GL_UNSIGNED_INT, IndexOffset(first));
        ++counts_.draws;
        counts_.triangles += (end - first) / 3;
    }
    gl.FrontFace(GL_CCW);

    if (!picture_) DrawSky();

    // Pools of light lie on the ground, shadows darken it (a pool too), particles add light. None
    // writes depth, and all keep the target's alpha at 1 so that a read-back frame is opaque.
    const auto useQuads = [&] {
        gl.DepthFunc(GL_LEQUAL);
        gl.Disable(GL_CULL_FACE);
        gl.DepthMask(GL_FALSE);
        gl.Enable(GL_BLEND);
        UseProgram(quadProgram_);
        gl.UniformMatrix4fv(quadUniforms_[QViewProjection], 1, GL_FALSE, viewProjection_.m.data());
        SetFog(quadUniforms_[QCamera], quadUniforms_[QViewForward], quadUniforms_[QFog], camera_, env);
        SetColor4(quadUniforms_[QVeil], env.veil);
    };
    if (!shadows_.empty()) {
        useQuads();
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(-1, -1);
        DrawQuads(shadows_, 0);
        gl.Disable(GL_POLYGON_OFFSET_FILL);
    }
    DrawGroundShadows();
    useQuads();
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    DrawQuads(particles_, 1);
    if (env.veil.a > 0) {
        gl.BlendEquation(GL_MIN);
        DrawQuads(particles_, 2);
        gl.BlendEquation(GL_FUNC_ADD);
    }

    FinishPass();
}

// Leaves the GL state as a pass found it and empties the queues for the next frame.
void Renderer3D::FinishPass() {
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
    meshes_.clear();
    skinned_.clear();
    skinRows_.clear();
    shadows_.clear();
    particles_.clear();
}

void Renderer3D::SortMeshes() {
    std::stable_sort(meshes_.begin(), meshes_.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return a.group != b.group ? a.group < b.group : a.far < b.far;
    });
}

std::array<std::size_t, 4> Renderer3D::BatchMeshes() {
    // The world's meshes mostly stand still from frame to frame: the stream the buffers hold is
    // used again while the same meshes are drawn in the same places and order with the same looks.
    FrameDigest batch;
    for (const MeshDraw& d : meshes_) {
        batch.Add(d.mesh->revision());
        batch.Add(d.model);
        AddLook(batch, d.material);
        batch.Add(d.group);
    }
    gl.BindVertexArray(batchVao_);
    if (batched_ && *batched_ == batch.value()) return batchEnds_;
    batchVertices_.clear();
    batchIndices_.clear();
    std::array<std::size_t, 4> ends{};
    for (const MeshDraw& d : meshes_) {
        const RenderMaterial& m = d.material;
        const std::array<float, 9> n = NormalMatrix(d.model);
        const float bottomY = m.gradientBottomY, span = std::max(m.gradientTopY, bottomY + 1e-4f) - bottomY;
        const auto base = static_cast<std::uint32_t>(batchVertices_.size());
        for (const MeshVertex& v : d.mesh->vertices()) {
            Color color = m.baseColor;
            if (m.gradient)
                color = Lerp(m.gradientBottom, m.gradientTop,
                             std::clamp((v.position.y - bottomY) / span, 0.0f, 1.0f));
            color = {color.r * v.color.r, color.g * v.color.g, color.b * v.color.b, color.a};
            const Vec3& p = v.position;
            const Vec3 normal{n[0] * v.normal.x + n[3] * v.normal.y + n[6] * v.normal.z,
                              n[1] * v.normal.x + n[4] * v.normal.y + n[7] * v.normal.z,
                              n[2] * v.normal.x + n[5] * v.normal.y + n[8] * v.normal.z};
            batchVertices_.push_back({d.model.TransformPoint(p),
                                      normal,
                                      {color.r, color.g, color.b},
                                      {m.emissive.r, m.emissive.g, m.emissive.b},
                                      {m.rim.r, m.rim.g, m.rim.b},
                                      std::clamp(m.specular, 0.0f, 1.0f),
                                      std::max(m.shininess, 1.0f)});
        }
        const std::vector<std::uint32_t>& indices = d.mesh->indices();
        // A mirroring matrix turns a triangle's winding round: turn it back.
        const bool mirrored = d.model.Determinant3() < 0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            batchIndices_.push_back(base + indices[i]);
            batchIndices_.push_back(base + indices[mirrored ? i + 2 : i + 1]);
            batchIndices_.push_back(base + indices[mirrored ? i + 1 : i + 2]);
        }
        for (std::size_t g = static_cast<std::size_t>(d.group); g < ends.size(); ++g)
            ends[g] = batchIndices_.size();
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchVertices_.size() * sizeof(BatchVertex)),
                  batchVertices_.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(batchIndices_.size() * sizeof(std::uint32_t)), batchIndices_.data(),
                  GL_STATIC_DRAW);
    batched_ = batch.value();
    batchEnds_ = ends;
    ++batchUploads_;
    return ends;
}

void Renderer3D::UseProgram(unsigned int program) {
    gl.UseProgram(program);
    ++counts_.programSwitches;
}

std::uint64_t Renderer3D::EndCountingFragments(FragmentCount count) {
    if (!countProgram_) return 0;
    SortMeshes();
    gl.Viewport(0, 0, width_, height_);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    const bool shaded = count == FragmentCount::Shaded;
    gl.DepthFunc(shaded ? GL_LESS : GL_ALWAYS);
    gl.DepthMask(shaded ? GL_TRUE : GL_FALSE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.Enable(GL_BLEND);
    gl.BlendEquation(GL_FUNC_ADD);
    gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    if (!skinned_.empty()) {
        const std::vector<int>& L = countSkinned_.uniforms;
        gl.UseProgram(countSkinned_.id);
        gl.UniformMatrix4fv(L[LViewProjection], 1, GL_FALSE, viewProjection_.m.data());
        for (bool metal : {false, true})
            DrawSkinnedMeshes(L, metal);
    }
    gl.UseProgram(countProgram_);
    gl.UniformMatrix4fv(countViewProjection_, 1, GL_FALSE, viewProjection_.m.data());
    const std::array<std::size_t, 4> ends = BatchMeshes();
    gl.FrontFace(GL_CW);
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(ends.back()), GL_UNSIGNED_INT, nullptr);
    gl.FrontFace(GL_CCW);
    FinishPass();
    std::uint64_t fragments = 0;
    const std::vector<std::uint8_t> pixels = ReadPixels(width_, height_);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        fragments += pixels[i];
    return fragments;
}

bool Renderer3D::WorldToScreen(const Vec3& world, float* x, float* y) const {
    const Mat4& m = viewProjection_;
    float cx = m.at(0, 0) * world.x + m.at(0, 1) * world.y + m.at(0, 2) * world.z + m.at(0, 3);
    float cy = m.at(1, 0) * world.x + m.at(1, 1) * world.y + m.at(1, 2) * world.z + m.at(1, 3);
    float cw = m.at(3, 0) * world.x + m.at(3, 1) * world.y + m.at(3, 2) * world.z + m.at(3, 3);
    if (cw <= 1e-6f) return false;
    *x = (cx / cw * 0.5f + 0.5f) * static_cast<float>(width_);
    *y = (0.5f - cy / cw * 0.5f) * static_cast<float>(height_);
    return true;
}

void Renderer3D::AddTo(FrameDigest& digest) const {
    digest.Add(width_);
    digest.Add(height_);
    digest.Add(camera_.position);
    digest.Add(camera_.rotation);
    for (float f : {camera_.fovDegrees, camera_.nearPlane, camera_.farPlane})
        digest.Add(f);
    const RenderEnvironment& e = environment_;
    for (const Color& c : {e.skyTop, e.skyHorizon, e.skyBottom, e.lightColor, e.ambient, e.fogColor, e.veil})
        digest.Add(c);
    digest.Add(e.lightDirection);
    digest.Add(e.fogStart);
    digest.Add(e.fogEnd);
    for (const MeshDraw& d : meshes_) {
        digest.Add(d.mesh);
        digest.Add(d.model);
        AddLook(digest, d.material);
    }
    for (const SkinnedDraw& d : skinned_) {
        digest.Add(d.mesh);
        digest.Add(d.model);
        for (const Color& c : {d.material.baseColor, d.material.emissive, d.material.rim})
            digest.Add(c);
        digest.Add(d.material.specular);
        digest.Add(d.material.shininess);
        digest.Add(std::span<const float>(skinRows_).subspan(
            d.rowsStart, static_cast<std::size_t>(d.mesh->boneCount()) * kSkinRowFloats));
        digest.Add(d.shadow.has_value());
        if (d.shadow) {
            for (float f : {d.shadow->groundY, d.shadow->low.x, d.shadow->low.y, d.shadow->high.x,
                            d.shadow->high.y, d.shadow->opacity})
                digest.Add(f);
            digest.Add(d.shadow->caster);
        }
    }
    for (const auto* quads : {&shadows_, &particles_}) {
        digest.Add(static_cast<std::uint64_t>(quads->size()));
        for (const QuadVertex& v : *quads) {
            digest.Add(v.position);
            digest.Add(v.u);
            digest.Add(v.v);
            digest.Add(v.color);
        }
    }
}

} // namespace gh
