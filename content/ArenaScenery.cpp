#include "content/ArenaScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Mat4.h"
#include "platform/core/Random.h"
#include "platform/visuals/WorldList.h"

namespace {

using gh::Color;
using gh::Vec2;
using gh::Vec3;

Color Scaled(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color NotBelowBlack(const Color& c) {
    return {std::max(c.r, 0.0f), std::max(c.g, 0.0f), std::max(c.b, 0.0f), c.a};
}

// A value in -1..1 for each lattice point and seed, the same on every machine.
float Hash(int i, int j, unsigned seed) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u ^
                      (seed + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1;
}

// Smooth value noise in -1..1 over the ground, `cell` units between its lattice points.
float Noise(float x, float z, float cell, unsigned seed) {
    const float fx = x / cell, fz = z / cell;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float sx = tx * tx * (3 - 2 * tx), sz = tz * tz * (3 - 2 * tz);
    const float a = std::lerp(Hash(ix, iz, seed), Hash(ix + 1, iz, seed), sx);
    const float b = std::lerp(Hash(ix, iz + 1, seed), Hash(ix + 1, iz + 1, seed), sx);
    return std::lerp(a, b, sz);
}

gh::Material Painted(const Color& glow = {0, 0, 0, 1}) {
    return {{1, 1, 1, 1}, glow, 0.1f};
}

gh::Object& Show(gh::Object& parent, const std::string& name, const Vec3& at,
                 std::shared_ptr<const gh::ShapedMesh> mesh, const gh::Material& material) {
    gh::Object& o = parent.AddChild(name);
    o.transform().SetLocalPosition(at);
    o.AddComponent<gh::ShapedMeshRenderer>(std::move(mesh), material);
    return o;
}

// ---- The ground ---------------------------------------------------------------------------------

// One slab's corners in turn round it, each with its colour, wound so that its front faces `normal`.
void AddSlab(gh::ShapedMesh& mesh, const std::array<Vec3, 4>& corners, const std::array<Color, 4>& colors,
             const Vec3& normal) {
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::size_t k = 0; k < 4; ++k)
        mesh.Add({corners[k], normal, colors[k]});
    const bool turned = Dot(Cross(corners[1] - corners[0], corners[2] - corners[0]), normal) < 0;
    mesh.Triangle(first, first + (turned ? 3 : 1), first + 2);
    mesh.Triangle(first, first + 2, first + (turned ? 1 : 3));
}

// Slabs of `g` in `color` over a rectangle `halfU` x `halfV` either side of its middle, `place`
// taking a point of it into the mesh's space, their fronts facing `normal`.
void PaintSlabs(gh::ShapedMesh& mesh, const GroundLook& g, const Color& color, float halfU, float halfV,
                const std::function<Vec3(Vec2)>& place, const Vec3& normal, unsigned seed) {
    const float tile = std::max(g.tile, 0.5f);
    const int columns = std::max(1, static_cast<int>(std::ceil(2 * halfU / tile)));
    const int rows = std::max(1, static_cast<int>(std::ceil(2 * halfV / tile)));
    const float width = 2 * halfU / static_cast<float>(columns);
    const float depth = 2 * halfV / static_cast<float>(rows);
    // A lattice corner, moved by the jitter unless it lies on the edge (the outline stays whole).
    const auto lattice = [&](int i, int j) {
        Vec2 p{-halfU + static_cast<float>(i) * width, -halfV + static_cast<float>(j) * depth};
        if (g.stagger == 0 && i > 0 && i < columns && j > 0 && j < rows) {
            p.x += Hash(i, j, seed) * g.jitter * width;
            p.y += Hash(j, i, seed + 1) * g.jitter * depth;
        }
        return p;
    };
    for (int j = 0; j < rows; ++j) {
        const float shift = j % 2 ? g.stagger * width : 0.0f;
        for (int i = shift > 0 ? -1 : 0; i < columns; ++i) {
            std::array<Vec2, 4> c{lattice(i, j), lattice(i + 1, j), lattice(i + 1, j + 1), lattice(i, j + 1)};
            if (shift > 0)
                for (Vec2& p : c)
                    p.x = std::clamp(p.x + shift, -halfU, halfU);
            if (c[1].x - c[0].x < 1e-3f) continue;
            Vec2 centre{};
            for (const Vec2& p : c)
                centre = {centre.x + p.x / 4, centre.y + p.y / 4};
            const float shade = 1 + g.slabShade * Hash(i, j, seed + 2) + ((i + j) % 2 ? g.checker : 0);
            std::array<Vec3, 4> corners;
            std::array<Color, 4> colors;
            for (std::size_t k = 0; k < 4; ++k) {
                // The seams: each slab drawn in from its neighbours.
                Vec2& p = c[k];
                p.x += std::copysign(std::min(g.seam / 2, std::abs(centre.x - p.x)), centre.x - p.x);
                p.y += std::copysign(std::min(g.seam / 2, std::abs(centre.y - p.y)), centre.y - p.y);
                corners[k] = place(p);
                colors[k] = Scaled(color, shade + g.cornerShade * Noise(p.x, p.y, tile * 2.5f, seed + 3));
            }
            AddSlab(mesh, corners, colors, normal);
        }
    }
}

} // namespace

std::vector<Vec3> Ring(int sides, float radius, float y, float turn) {
    std::vector<Vec3> ring;
    for (int s = 0; s < sides; ++s) {
        const float a = turn + 2 * gh::kPi * static_cast<float>(s) / static_cast<float>(sides);
        ring.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    }
    return ring;
}

void AddFrustum(gh::ShapedMesh& mesh, const gh::Mat4& place, const std::vector<Vec3>& bottom,
                const std::vector<Vec3>& top, const Color& foot, const Color& crest, bool capped,
                unsigned seed) {
    const std::size_t n = bottom.size();
    for (std::size_t s = 0; s < n; ++s) {
        const std::size_t t = (s + 1) % n;
        const float shade = 1 + 0.12f * Hash(static_cast<int>(s), 7, seed);
        const Vec3 b0 = place.TransformPoint(bottom[s]), b1 = place.TransformPoint(bottom[t]);
        const Vec3 t0 = place.TransformPoint(top[s]), t1 = place.TransformPoint(top[t]);
        const Vec3 normal = Normalized(Cross(t1 - b0, b1 - t0));
        const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.Add({b0, normal, Scaled(foot, shade)});
        mesh.Add({t0, normal, Scaled(crest, shade)});
        mesh.Add({t1, normal, Scaled(crest, shade)});
        mesh.Add({b1, normal, Scaled(foot, shade)});
        mesh.Triangle(first, first + 1, first + 2);
        mesh.Triangle(first, first + 2, first + 3);
    }
    if (!capped) return;
    const Vec3 up = Normalized(place.TransformPoint({0, 1, 0}) - place.TransformPoint({}));
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Vec3& p : top)
        mesh.Add({place.TransformPoint(p), up, Scaled(crest, 1.08f)});
    for (std::uint32_t s = 1; s + 1 < n; ++s)
        mesh.Triangle(first, first + s + 1, first + s);
}

gh::Environment& LightFrom(gh::Object& place, const ArenaLook& look) {
    auto& env = place.AddComponent<gh::Environment>();
    env.skyTop = look.skyTop;
    env.skyBottom = look.skyBottom;
    env.ambient = look.ambient;
    env.lightColor = look.light;
    env.fogColor = look.fog;
    env.lightDirection = look.lightDirection;
    env.fogDensity = look.fogDensity;
    return env;
}

void PaintGround(gh::Object& floor, const ArenaLook& look, float halfWidth, float halfDepth, float top,
                 unsigned seed) {
    const GroundLook& g = look.ground;
    const Vec3 up{0, 1, 0};
    auto slabs = std::make_shared<gh::ShapedMesh>();
    slabs->flatGround = true;
    PaintSlabs(
        *slabs, g, look.floor, halfWidth, halfDepth,
        [top](Vec2 p) {
            return Vec3{p.x, top, p.y};
        },
        up, seed);
    // The front edge, seen when the camera stands back.
    slabs->Face({-halfWidth, top, -halfDepth}, {halfWidth, top, -halfDepth}, {halfWidth, top - 1, -halfDepth},
                {-halfWidth, top - 1, -halfDepth}, Scaled(look.floor, 0.55f));
    floor.AddComponent<gh::ShapedMeshRenderer>(std::move(slabs), Painted());
    if (g.seam <= 0) return;
    // Under the slabs, showing only between them: drawn after them, it is shaded only there.
    auto seams = std::make_shared<gh::ShapedMesh>();
    seams->flatGround = true;
    const float y = top - 0.03f;
    AddSlab(*seams,
            {Vec3{-halfWidth, y, -halfDepth}, Vec3{halfWidth, y, -halfDepth},
             Vec3{halfWidth, y, halfDepth + 0.2f}, Vec3{-halfWidth, y, halfDepth + 0.2f}},
            {g.seamColor, g.seamColor, g.seamColor, g.seamColor}, up);
    Show(floor, "Seams", {}, std::move(seams), Painted(g.seamGlow));
}

void DressEndWall(gh::Object& wall, const gh::Material& stone, float innerX, float halfDepth,
                  float halfHeight, unsigned seed) {
    // Courses of dressed blocks, each row set half a block on from the one below; the wall behind them
    // shows in the joints.
    static constexpr GroundLook kMasonry{1.45f, 0.5f, 0, 0.1f, 0.14f, 0.06f, 0, {}, {}};
    const Vec3 normal{innerX > 0 ? 1.0f : -1.0f, 0, 0};
    const float x = innerX + normal.x * 0.02f;
    auto blocks = std::make_shared<gh::ShapedMesh>();
    PaintSlabs(
        *blocks, kMasonry, stone.color, halfDepth, halfHeight,
        [x](Vec2 p) {
            return Vec3{x, p.y, p.x};
        },
        normal, seed);
    wall.AddChild("Masonry").AddComponent<gh::ShapedMeshRenderer>(
        std::move(blocks), gh::Material{{1, 1, 1, 1}, stone.emissive, stone.shininess});
}

// ---- Skylines -----------------------------------------------------------------------------------

std::vector<Vec2> SkylineOutline(Skyline skyline, float height, float left, float right, unsigned seed) {
    gh::Random random(seed + 11);
    std::vector<Vec2> points;
    const auto at = [&](float x, float y) {
        points.push_back({std::min(x, right), std::clamp(y, 0.0f, height)});
    };
    float x = left;
    switch (skyline) {
    case Skyline::Peaks:
        // Summits and saddles, a shoulder on each flank.
        at(x, height * random.Range(0.2f, 0.5f));
        while (x < right) {
            const float run = height * random.Range(0.9f, 2.0f);
            const float summit = height * random.Range(0.5f, 1.0f),
                        saddle = height * random.Range(0.12f, 0.45f);
            // One draw at a time: the order of a call's arguments is the compiler's to choose.
            const float shoulder = random.Range(0.2f, 0.35f), rise = random.Range(0.4f, 0.7f);
            const float flank = random.Range(0.65f, 0.8f), fall = random.Range(0.3f, 0.6f);
            at(x + run * shoulder, std::lerp(points.back().y, summit, rise));
            at(x + run * 0.5f, summit);
            at(x + run * flank, std::lerp(summit, saddle, fall));
            x += run;
            at(x, saddle);
        }
        break;
    case Skyline::Hills: {
        // Rounded ridges: heights at wide steps, eased between them.
        float from = height * random.Range(0.4f, 1.0f);
        at(x, from);
        while (x < right) {
            const float run = height * random.Range(1.6f, 3.0f), to = height * random.Range(0.35f, 1.0f);
            for (int k = 1; k <= 4; ++k) {
                const float t = static_cast<float>(k) / 4;
                at(x + run * t, std::lerp(from, to, t * t * (3 - 2 * t)));
            }
            x += run;
            from = to;
        }
        break;
    }
    case Skyline::Forest:
        // The points of firs, each standing a little apart from the next.
        at(x, height * 0.3f);
        while (x < right) {
            const float across = height * random.Range(0.22f, 0.4f);
            at(x + across * 0.5f, height * random.Range(0.55f, 1.0f));
            x += across;
            at(x, height * random.Range(0.2f, 0.45f));
        }
        break;
    case Skyline::Battlements: {
        // A wall with merlons, broken by towers under pointed roofs.
        const float wall = height * 0.42f, merlon = height * 0.07f;
        at(x, wall);
        while (x < right) {
            const int merlons = random.RangeInt(4, 9);
            for (int m = 0; m < merlons && x < right; ++m) {
                at(x, wall + merlon);
                x += merlon * 1.4f;
                at(x, wall + merlon);
                at(x, wall);
                x += merlon * 1.2f;
                at(x, wall);
            }
            const float tower = height * random.Range(0.65f, 0.85f),
                        across = height * random.Range(0.18f, 0.3f);
            at(x, tower);
            at(x + across * 0.5f, height);
            x += across;
            at(x, tower);
            at(x, wall);
        }
        break;
    }
    case Skyline::Ruins: {
        // A curtain wall worn ragged, broken by breaches, and now and then a keep with its top torn away.
        const float wall = height * 0.38f;
        at(x, wall * random.Range(0.3f, 0.8f));
        while (x < right) {
            const int stones = random.RangeInt(3, 7);
            for (int s = 0; s < stones && x < right; ++s) {
                x += height * random.Range(0.05f, 0.12f);
                at(x, wall * random.Range(0.6f, 1.0f));
            }
            const float breach = random.Range(0.1f, 0.35f);
            x += height * 0.04f;
            at(x, wall * breach);
            x += height * random.Range(0.08f, 0.25f);
            at(x, wall * breach);
            if (random.Range(0, 1) > 0.4f) continue;
            const float across = height * random.Range(0.28f, 0.42f), top = height * random.Range(0.8f, 1.0f);
            const float notch = random.Range(0.3f, 0.6f);
            at(x, top * 0.92f);
            at(x + across * 0.2f, top);
            at(x + across * notch, top * 0.72f);
            at(x + across * (notch + 0.15f), top * 0.86f);
            x += across;
            at(x, top * 0.8f);
            at(x, wall * 0.7f);
        }
        break;
    }
    }
    return points;
}

namespace {

// How far below the ground a skyline reaches, `distance` beyond the floor: far enough down to close
// the gap to whatever stands in front of it wherever the camera goes.
float SkylineFoot(float distance) {
    return -std::min(6.0f, 0.5f + 0.12f * distance);
}

// A skyline's colour at height `y`.
Color SkylineShade(const BackdropLayer& layer, float y) {
    return NotBelowBlack(Lerp(layer.foot, layer.crest, std::min(y / std::max(layer.height, 1.0f), 1.0f)));
}

// A stretch of skyline above `base` as a wall facing the camera (-Z), up to its outline.
std::shared_ptr<gh::ShapedMesh> SkylineMesh(std::span<const Vec2> outline, const BackdropLayer& layer,
                                            float base) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    const Vec3 normal = Normalized(Vec3{0, 0.35f, -1});
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec2& p = outline[i];
        mesh->Add({{p.x, base, 0}, normal, SkylineShade(layer, base)});
        mesh->Add({{p.x, p.y, 0}, normal, SkylineShade(layer, p.y)});
        if (i == 0) continue;
        const auto top = static_cast<std::uint32_t>(mesh->vertices.size() - 1);
        // This point's foot and top, the last point's foot and top.
        mesh->Triangle(top - 3, top - 2, top);
        mesh->Triangle(top - 3, top, top - 1);
    }
    return mesh;
}

// The solid band under a stretch of skyline, from its foot up to `base` between `left` and `right`:
// made flat and facing its own +Y, and stood up toward the camera by its object, it tells the sky's
// pass that nothing behind it shows.
std::shared_ptr<gh::ShapedMesh> SkylineBase(float left, float right, const BackdropLayer& layer, float base) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    mesh->flatGround = true;
    const Vec3 normal = Normalized(Vec3{0, 1, 0.35f});
    const float below = SkylineFoot(layer.distance);
    const Color foot = SkylineShade(layer, below), top = SkylineShade(layer, base);
    const std::uint32_t a = mesh->Add({{left, 0, below}, normal, foot});
    mesh->Add({{left, 0, base}, normal, top});
    mesh->Add({{right, 0, base}, normal, top});
    mesh->Add({{right, 0, below}, normal, foot});
    mesh->Triangle(a, a + 1, a + 2);
    mesh->Triangle(a, a + 2, a + 3);
    return mesh;
}

// ---- Props --------------------------------------------------------------------------------------

// One spire of `shape`, `height` tall and `radius` round its foot, placed by `place`.
void AddSpire(gh::ShapedMesh& mesh, const gh::Mat4& place, const PropShape& shape, float height, float radius,
              const PropsLook& look, unsigned seed) {
    const int sides = std::max(shape.sides, 3);
    const float turn = Hash(static_cast<int>(seed), 3, seed) * gh::kPi;
    const float tierShare = 1.0f / static_cast<float>(std::max(shape.tiers, 1));
    float base = 0;
    if (shape.trunk) {
        static constexpr Color kBark{0.3f, 0.21f, 0.14f, 1};
        base = height * 0.22f;
        AddFrustum(mesh, place, Ring(5, radius * 0.18f, -0.4f, turn),
                   Ring(5, radius * 0.14f, base + 0.3f, turn), Scaled(kBark, 0.7f), kBark, false, seed);
    }
    for (int tier = 0; tier < std::max(shape.tiers, 1); ++tier) {
        const float t = static_cast<float>(tier) * tierShare;
        const float from = std::lerp(base, height * 0.62f, t),
                    to = shape.tiers > 1 ? std::min(from + height * 0.45f, height) : height;
        const float wide = radius * (1 - 0.25f * static_cast<float>(tier));
        const Color foot = Lerp(look.foot, look.crest, from / height),
                    crest = Lerp(look.foot, look.crest, to / height);
        AddFrustum(mesh, place, Ring(sides, wide, shape.trunk ? from : from - 0.5f, turn),
                   Ring(sides, wide * shape.topShare, to, turn), foot, crest, shape.topShare > 0,
                   seed + static_cast<unsigned>(tier));
    }
}

// A spot's spires: a single fir, or a cluster of a tall one and two smaller ones leaning from it.
std::shared_ptr<gh::ShapedMesh> PropMesh(const PropsLook& look, gh::Random& random, unsigned seed) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    const int members = look.shape.tiers > 1 ? 1 : 2;
    const float lean = 14 * (1 - look.shape.topShare);
    for (int m = 0; m < members; ++m) {
        const float size = m == 0 ? random.Range(0.7f, 1.0f) : random.Range(0.35f, 0.6f);
        const float side = m == 0 ? 0 : (m == 1 ? -1.0f : 1.0f);
        const Vec3 at{side * look.width * random.Range(0.5f, 0.8f), 0,
                      random.Range(-0.3f, 0.3f) * look.width};
        const float forward = random.Range(-0.4f, 0.4f), turn = random.Range(0, 360);
        const float outward = m == 0 ? random.Range(-0.3f, 0.3f) : -side;
        const gh::Quat tilt = gh::Quat::FromEuler(forward * lean, turn, outward * lean);
        AddSpire(*mesh, gh::Mat4::Compose(at, tilt, {1, 1, 1}), look.shape, look.height * size,
                 look.width * 0.5f * (m == 0 ? 1 : 0.7f), look, seed + static_cast<unsigned>(m) * 5);
    }
    return mesh;
}

// ---- The sky's mark -----------------------------------------------------------------------------

// Where a camera of the fight usually stands, in the arena's space.
constexpr Vec3 kUsualEye{0, 5, -17};

// The disc, facing back along its own -Z toward the eye.
std::shared_ptr<gh::ShapedMesh> DiscMesh(float radius) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    const Vec3 normal{0, 0, -1};
    mesh->Add({{}, normal});
    constexpr int kSegments = 18;
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2 * gh::kPi * static_cast<float>(s) / kSegments;
        mesh->Add({{radius * std::cos(a), radius * std::sin(a), 0}, normal});
        if (s > 0) mesh->Triangle(0, static_cast<std::uint32_t>(s + 1), static_cast<std::uint32_t>(s));
    }
    return mesh;
}

// The soft light round a sun or moon: two still glows, drawn as particles are (added over the sky).
class Halo final : public gh::Component, public gh::WorldElement {
  public:
    float size = 1;
    Color color;
    void AddTo(gh::WorldList& list, const gh::Mat4& world) const override {
        const Vec3 at = world.TransformPoint({});
        list.particles.push_back({at, size, color, 45});
        list.particles.push_back({at, size * 0.45f, Scaled(color, 1.4f), 0});
    }
};

// The sky as one painted wall beyond everything, facing back toward the eye: from the horizon's
// colour up to the zenith's, as a sky overhead runs, worked back through the light and the fog it
// is drawn under so that it comes out in those colours. Made flat and facing its own +Y, and stood
// up toward the camera by its object, it tells the sky's pass that nothing need be drawn behind it.
std::shared_ptr<gh::ShapedMesh> SkyWall(const ArenaLook& look, float half, float distance) {
    auto mesh = std::make_shared<gh::ShapedMesh>();
    mesh->flatGround = true;
    const Vec3 toLight = Normalized(-look.lightDirection);
    const Color lit{look.ambient.r + look.light.r, look.ambient.g + look.light.g,
                    look.ambient.b + look.light.b, 1};
    const float fog = std::min(distance * look.fogDensity / 1.6f, 0.9f);
    // Its local +Y faces the eye once stood up: the world's normal taken back into its own space.
    const Vec3 normal{toLight.x, -toLight.z, toLight.y};
    constexpr float kElevations[] = {-8, 0, 1, 2.5f, 4.5f, 7, 10, 14, 20, 32};
    for (float degrees : kElevations) {
        const float e = std::sin(std::max(degrees, 0.0f) * gh::kDegToRad);
        const Color wanted = Lerp(look.skyBottom, look.skyTop, std::sqrt(e));
        const auto channel = [&](float c, float f, float l) {
            return std::max((c - fog * f) / ((1 - fog) * l), 0.0f);
        };
        const Color tint{channel(wanted.r, look.fog.r, lit.r), channel(wanted.g, look.fog.g, lit.g),
                         channel(wanted.b, look.fog.b, lit.b), 1};
        const float y = kUsualEye.y + distance * std::tan(degrees * gh::kDegToRad);
        const std::uint32_t left = mesh->Add({{-half, 0, y}, normal, tint});
        mesh->Add({{half, 0, y}, normal, tint});
        if (left == 0) continue;
        mesh->Triangle(left - 2, left, left + 1);
        mesh->Triangle(left - 2, left + 1, left - 1);
    }
    return mesh;
}

} // namespace

gh::Object& AddScenery(gh::Object& arena, const ArenaLook& look, float backEdge, unsigned seed) {
    gh::Object& scenery = arena.AddChild("Scenery");
    // Each layer reaches past the sides of the widest shot, the camera at either end and stood far
    // back, and comes in pieces so that those out of the shot are left out.
    constexpr int kPieces = 6;
    float farthest = backEdge;
    for (std::size_t k = 0; k < look.backdrop.size(); ++k) {
        const BackdropLayer& layer = look.backdrop[k];
        const float z = backEdge + layer.distance, half = 60 + 1.2f * (z + 60);
        farthest = std::max(farthest, z);
        const std::vector<Vec2> outline =
            SkylineOutline(layer.skyline, layer.height, -half, half, seed * 7 + static_cast<unsigned>(k));
        std::size_t start = 0;
        for (int piece = 0; piece < kPieces && start + 1 < outline.size(); ++piece) {
            const float end = -half + 2 * half * static_cast<float>(piece + 1) / kPieces;
            std::size_t last = start + 1;
            while (last + 1 < outline.size() && (outline[last].x < end || piece == kPieces - 1))
                ++last;
            const auto stretch = std::span<const Vec2>(outline).subspan(start, last - start + 1);
            float base = layer.height;
            for (const Vec2& p : stretch)
                base = std::min(base, p.y);
            const std::string name = "Skyline" + std::to_string(k) + "_" + std::to_string(piece);
            Show(scenery, name, {0, 0, z}, SkylineMesh(stretch, layer, base), Painted());
            Show(scenery, name + "Base", {0, 0, z},
                 SkylineBase(stretch.front().x, stretch.back().x, layer, base), Painted())
                .transform()
                .SetLocalRotation(gh::Quat::FromEuler(-90, 0, 0));
            start = last;
        }
    }

    const PropsLook& props = look.props;
    gh::Random random(seed * 13 + 5);
    for (int n = 0; n < props.count; ++n) {
        const float share =
            (static_cast<float>(n) + random.Range(0.25f, 0.75f)) / static_cast<float>(props.count);
        const Vec3 at{std::lerp(-27.0f, 27.0f, share), 0, random.Range(props.nearZ, props.farZ)};
        Show(scenery, "Prop" + std::to_string(n), at,
             PropMesh(props, random, seed * 31 + static_cast<unsigned>(n)), Painted(props.glow));
    }

    // The sun or moon, beyond the farthest layer, so that the skylines stand in front of it.
    const SkyMark& mark = look.mark;
    const float elevation = mark.elevation * gh::kDegToRad, bearing = mark.bearing * gh::kDegToRad;
    const Vec3 toward{std::sin(bearing) * std::cos(elevation), std::sin(elevation),
                      std::cos(bearing) * std::cos(elevation)};
    const float distance = farthest + 40 - kUsualEye.z;
    const float skyZ = farthest + 70;
    Show(scenery, "Sky", {0, 0, skyZ}, SkyWall(look, 60 + 1.2f * (skyZ + 60), skyZ - kUsualEye.z), Painted())
        .transform()
        .SetLocalRotation(gh::Quat::FromEuler(-90, 0, 0));
    const float radius = distance * std::tan(mark.size * 0.5f * gh::kDegToRad);
    // Its glow is fogged as everything at its distance is: made brighter by as much, it shows its own colour.
    const float fog = look.fogDensity > 0 ? std::min(distance * look.fogDensity / 1.6f, 0.9f) : 0;
    const Color glow{(mark.color.r - fog * look.fog.r) / (1 - fog),
                     (mark.color.g - fog * look.fog.g) / (1 - fog),
                     (mark.color.b - fog * look.fog.b) / (1 - fog), 1};
    gh::Object& disc = Show(scenery, "SkyMark", kUsualEye + toward * distance, DiscMesh(radius),
                            {{0, 0, 0, 1}, NotBelowBlack(glow), 0});
    disc.transform().SetLocalRotation(gh::Quat::FromEuler(-mark.elevation, mark.bearing, 0));
    auto& halo = disc.AddComponent<Halo>();
    halo.size = radius * 3.2f;
    halo.color = {mark.halo.r, mark.halo.g, mark.halo.b, 0.35f};
    return scenery;
}
