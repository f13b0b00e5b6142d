/*
 * Turns capsules, ellipsoids, boxes and lofts hung on bones into one skinned mesh.
 * BuildSculptedMesh checks the input, places the pieces in the figure's space and hands them to
 * Field, whose signed distance (negative inside) Polygonise samples on a grid and turns into
 * vertices and quads, with colour and bone weights taken from the pieces near each vertex. AddLoft
 * then appends its flat-sided shapes without going through the field. Both add to the same Built,
 * whose matte and metal triangle lists are joined only at the end.
 */
#include "platform/visuals/Sculpt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gh {
namespace {

constexpr float kFar = std::numeric_limits<float>::max();
// How far out from the surface a fold is looked for, and how dark the deepest one is.
constexpr float kFoldReach = 0.12f;
constexpr float kFoldDarkest = 0.6f;
// How far past the nearest piece another still pulls on a vertex (the softness of a joint), units.
constexpr float kJointSoftness = 0.07f;
// A bone that pulls less than this (against the nearest piece's 1) is left out of a vertex's weights.
constexpr float kLeastPull = 0.03f;

Vec3 Min(const Vec3& a, const Vec3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Max(const Vec3& a, const Vec3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vec3 Abs(const Vec3& v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// An axis-aligned box of the figure's space.
struct Span {
    Vec3 min, max;
};

// A piece placed in the figure's space, ready to measure distances.
struct Placed {
    SculptShape shape;
    Vec3 a, b, axis; // capsule ends and b - a; centre and half sizes otherwise
    float axisLength2 = 0;
    float radiusA = 0, radiusB = 0;
    Quat toLocal; // figure space to the piece's own axes
    Span box;     // what the shape fills, in figure space
    int bone, material;
    float blend;
    bool carve;
};

float DistanceTo(const Placed& p, const Vec3& q) {
    switch (p.shape) {
    case SculptShape::Capsule: {
        // The nearest point on the axis sets both the distance and the radius there: with radii
        // 0.2 and 0.1, a point 0.4 off the middle has t = 0.5, radius 0.15 and distance 0.25. An
        // axis of no length would divide by zero, so t stays 0 and the shape is a ball of
        // `radiusA`.
        const float t = p.axisLength2 > 0 ? std::clamp(Dot(q - p.a, p.axis) / p.axisLength2, 0.0f, 1.0f) : 0;
        return Length(q - (p.a + p.axis * t)) - (p.radiusA + (p.radiusB - p.radiusA) * t);
    }
    case SculptShape::Ellipsoid: {
        const Vec3 l = p.toLocal.Rotate(q - p.a);
        const Vec3 s{l.x / p.b.x, l.y / p.b.y, l.z / p.b.z};
        const Vec3 s2{s.x / p.b.x, s.y / p.b.y, s.z / p.b.z};
        const float k0 = Length(s), k1 = Length(s2);
        // An estimate that is exact for a ball: with half sizes of 2 and a point 4 away, k0 = 2
        // and k1 = 1 give 2 * 1 / 1 = 2. At the centre k1 falls to zero, so the smallest half
        // size, negated, replaces the quotient.
        return k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -std::min({p.b.x, p.b.y, p.b.z});
    }
    case SculptShape::Box: {
        // The box is shrunk by its rounding radius, which is taken off the distance afterwards, so
        // corners turn round while the overall size holds: half size 0.5 and radius 0.1 leave a
        // core of 0.4, and a point 0.7 out along an axis gets 0.3 - 0.1 = 0.2.
        const Vec3 l = Abs(p.toLocal.Rotate(q - p.a)) - (p.b - Vec3{p.radiusA, p.radiusA, p.radiusA});
        const Vec3 out = Max(l, {});
        return Length(out) + std::min(std::max({l.x, l.y, l.z}), 0.0f) - p.radiusA;
    }
    }
    return kFar;
}

float BoxDistance(const Span& box, const Vec3& q) {
    return Length(Max(Max(box.min - q, q - box.max), {}));
}

// Two distances less than `k` apart give a value below both, by k / 4 where they are equal: a = b
// = 0.1 with k = 0.2 gives 0.05, so the surface swells to fill the crease. Once they differ by `k`
// or more it is the plain minimum, which the early returns in Add rely on.
float SmoothUnion(float a, float b, float k) {
    if (k <= 0) return std::min(a, b);
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

// Folds the pieces into one signed value in their list order. A carving changes only the value
// built up so far, so a piece listed after it can fill the hole again; reordering the pieces can
// change the figure.
class Field {
  public:
    explicit Field(std::vector<Placed> pieces) : pieces_(std::move(pieces)) {}
    const std::vector<Placed>& pieces() const { return pieces_; }

    float operator()(const Vec3& q) const {
        float f = kFar;
        for (const Placed& p : pieces_)
            f = Add(p, q, f);
        return f;
    }

    /// The field at every point of an `nx` x `ny` x `nz` grid of `cell` from `origin` (x fastest),
    /// as operator() gives it at each, piece by piece over only the points near each piece: a point
    /// more than two cells from every piece keeps kFar, outside all the same.
    void Fill(const Vec3& origin, float cell, int nx, int ny, int nz, std::vector<float>& values) const {
        values.assign(
            static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz), kFar);
        auto span = [&](float low, float high, float start, int count, int* first, int* last) {
            *first = std::max(0, static_cast<int>(std::floor((low - start) / cell)));
            *last = std::min(count - 1, static_cast<int>(std::ceil((high - start) / cell)));
        };
        for (const Placed& p : pieces_) {
            // Add leaves `f` alone when the box is far enough off, so a piece beyond this reach
            // could alter only values already more than two cells from zero. Those keep their sign
            // without it, so no crossing is gained or lost.
            const float reach = p.blend + 2 * cell;
            const Vec3 low = p.box.min - Vec3{reach, reach, reach},
                       high = p.box.max + Vec3{reach, reach, reach};
            int x0, x1, y0, y1, z0, z1;
            span(low.x, high.x, origin.x, nx, &x0, &x1);
            span(low.y, high.y, origin.y, ny, &y0, &y1);
            span(low.z, high.z, origin.z, nz, &z0, &z1);
            for (int z = z0; z <= z1; ++z)
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        const Vec3 q =
                            origin +
                            Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * cell;
                        float& f = values[(static_cast<std::size_t>(z) * static_cast<std::size_t>(ny) +
                                           static_cast<std::size_t>(y)) *
                                              static_cast<std::size_t>(nx) +
                                          static_cast<std::size_t>(x)];
                        f = Add(p, q, f);
                    }
        }
    }

    Vec3 Gradient(const Vec3& q, float h) const {
        const float dx = (*this)(q + Vec3{h, 0, 0}) - (*this)(q - Vec3{h, 0, 0});
        const float dy = (*this)(q + Vec3{0, h, 0}) - (*this)(q - Vec3{0, h, 0});
        const float dz = (*this)(q + Vec3{0, 0, h}) - (*this)(q - Vec3{0, 0, h});
        return Vec3{dx, dy, dz} / (2 * h);
    }

  private:
    // The field `f` at `q` with piece `p` merged in (or carved out).
    static float Add(const Placed& p, const Vec3& q, float f) {
        const float near = BoxDistance(p.box, q);
        // The early return skips the costlier distance where the carving could not change `f`:
        // with blend 0.1 and f = -0.3, a carving whose box is 0.4 away leaves the point as it is.
        if (p.carve) {
            // max(f, -d) softened: only where the carving reaches into what is there.
            if (f >= kFar || near >= p.blend - f) return f;
            // Negating both sides turns the softened minimum into a softened maximum: f = -0.1
            // inside the body and d = -0.3 inside a carving with no blend give -min(0.1, -0.3) =
            // 0.3, which is outside.
            return -SmoothUnion(-f, DistanceTo(p, q), p.blend);
        }
        if (f < kFar && near >= f + p.blend) return f;
        const float d = DistanceTo(p, q);
        return f >= kFar ? d : SmoothUnion(f, d, p.blend);
    }

    std::vector<Placed> pieces_;
};

// Smooth value noise in 0..1, from a hashed lattice.
class Grain {
  public:
    explicit Grain(unsigned int seed) : seed_(seed) {}
    float operator()(const Vec3& p) const {
        // The eight corners of the lattice cell round `p` are hashed and blended along x, then y,
        // then z. Floor rather than a bare cast keeps the cells even below zero, where -0.5
        // belongs to cell -1 and not to cell 0.
        const float x = std::floor(p.x), y = std::floor(p.y), z = std::floor(p.z);
        const float fx = Fade(p.x - x), fy = Fade(p.y - y), fz = Fade(p.z - z);
        const auto ix = static_cast<std::int32_t>(x), iy = static_cast<std::int32_t>(y),
                   iz = static_cast<std::int32_t>(z);
        auto at = [&](int dx, int dy, int dz) { return Hash(ix + dx, iy + dy, iz + dz); };
        auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
        const float x00 = lerp(at(0, 0, 0), at(1, 0, 0), fx), x10 = lerp(at(0, 1, 0), at(1, 1, 0), fx);
        const float x01 = lerp(at(0, 0, 1), at(1, 0, 1), fx), x11 = lerp(at(0, 1, 1), at(1, 1, 1), fx);
        return lerp(lerp(x00, x10, fy), lerp(x01, x11, fy), fz);
    }

  private:
    static float Fade(float t) { return t * t * (3 - 2 * t); }
    // The same seed and lattice point give the same value on every call, so a rebuilt sculpt keeps
    // its speckle. The low 16 bits are scaled to 0..1, both ends included.
    float Hash(std::int32_t x, std::int32_t y, std::int32_t z) const {
        std::uint32_t h = seed_ * 0x9E3779B9u;
        for (std::int32_t v : {x, y, z}) {
            h ^= static_cast<std::uint32_t>(v) + 0x7F4A7C15u + (h << 6) + (h >> 2);
            h *= 0x85EBCA6Bu;
            h ^= h >> 13;
        }
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    }
    unsigned int seed_;
};

struct Built {
    SkinnedMesh mesh;
    std::vector<std::uint32_t> matte, metal;
};

// With m.grain = 0.2, a `grain` from 0 to 1 moves the brightness between 0.8 and 1.2 before `fold`
// darkens it.
Color Shaded(const SculptMaterial& m, float grain, float fold) {
    const float light = (1 + m.grain * (grain * 2 - 1)) * fold;
    return {m.color.r * light, m.color.g * light, m.color.b * light, 1};
}

// Meshes by surface nets: one vertex per crossed cell, then a quad per crossed grid edge, joining
// the four cells round it. The quads need every vertex placed, so they come last. Expects at least
// one piece, as it reads the first one's box, and indices already checked by BuildSculptedMesh.
void Polygonise(const Sculpt& sculpt, const Field& field, Built& out) {
    const std::vector<Placed>& pieces = field.pieces();
    const float cell = std::max(sculpt.cell, 0.01f);
    Span span = pieces.front().box;
    for (const Placed& p : pieces)
        if (!p.carve) span = {Min(span.min, p.box.min), Max(span.max, p.box.max)};
    const Vec3 margin{2 * cell, 2 * cell, 2 * cell};
    const Vec3 origin = span.min - margin;
    const Vec3 size = span.max + margin - origin;
    // One more point than cells: a box 1 wide with cells of 0.25 grows by its margins to 2, which
    // makes 8 cells and 9 points.
    const int nx = static_cast<int>(std::ceil(size.x / cell)) + 1;
    const int ny = static_cast<int>(std::ceil(size.y / cell)) + 1;
    const int nz = static_cast<int>(std::ceil(size.z / cell)) + 1;
    auto index = [&](int x, int y, int z) {
        return (static_cast<std::size_t>(z) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(y)) *
                   static_cast<std::size_t>(nx) +
               static_cast<std::size_t>(x);
    };
    auto point = [&](int x, int y, int z) {
        return origin + Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)} * cell;
    };
    std::vector<float> values;
    field.Fill(origin, cell, nx, ny, nz, values);

    // One vertex in each cell the surface passes through, at the mean of its edges' crossings, then
    // pulled onto the surface.
    constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                   {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<std::int32_t> cellVertex(values.size(), -1);
    std::vector<Vec3> positions;
    for (int z = 0; z + 1 < nz; ++z)
        for (int y = 0; y + 1 < ny; ++y)
            for (int x = 0; x + 1 < nx; ++x) {
                float corner[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    // Bit 0 of a corner's number is its x step, bit 1 its y and bit 2 its z, so
                    // corner 5 is (1, 0, 1); the pairs in `kEdges` differ in one bit.
                    corner[c] = values[index(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1))];
                    inside += corner[c] < 0;
                }
                if (inside == 0 || inside == 8) continue;
                Vec3 sum;
                int crossings = 0;
                for (const auto& e : kEdges) {
                    const float a = corner[e[0]], b = corner[e[1]];
                    if ((a < 0) == (b < 0)) continue;
                    // The signs differ, so a - b is never zero: a = -0.1 and b = 0.3 put the
                    // crossing a quarter of the way from a to b.
                    const float t = a / (a - b);
                    const Vec3 pa{static_cast<float>(e[0] & 1), static_cast<float>((e[0] >> 1) & 1),
                                  static_cast<float>((e[0] >> 2) & 1)};
                    const Vec3 pb{static_cast<float>(e[1] & 1), static_cast<float>((e[1] >> 1) & 1),
                                  static_cast<float>((e[1] >> 2) & 1)};
                    sum += pa + (pb - pa) * t;
                    ++crossings;
                }
                Vec3 p = point(x, y, z) + sum / static_cast<float>(crossings) * cell;
                // Kept a little inside its cell, so that no two cells' vertices ever meet.
                const Vec3 inset{cell * 0.02f, cell * 0.02f, cell * 0.02f};
                const Vec3 low = point(x, y, z) + inset, high = point(x + 1, y + 1, z + 1) - inset;
                for (int step = 0; step < 2; ++step) {
                    const Vec3 g = field.Gradient(p, cell * 0.25f);
                    // A Newton step along the gradient: a field of 0.02 with a gradient 2 long
                    // moves the point 0.01. Where the gradient is nearly zero the step would blow
                    // up, so the loop stops.
                    const float g2 = Dot(g, g);
                    if (g2 < 1e-8f) break;
                    p = Min(Max(p - g * (field(p) / g2), low), high); // stays in its cell
                }
                cellVertex[index(x, y, z)] = static_cast<std::int32_t>(positions.size());
                positions.push_back(p);
            }

    // Colour and weights from the pieces near each vertex.
    SkinnedMesh& mesh = out.mesh;
    // Vertices already in the mesh shift this batch's indices; `metalVertex` counts from zero, so
    // `first` is taken off again when it is read.
    const std::size_t first = mesh.vertices.size();
    const Grain grain(sculpt.seed);
    std::vector<bool> metalVertex;
    std::vector<float> boneWeight(sculpt.bones.size());
    std::vector<float> distances(pieces.size());
    for (const Vec3& p : positions) {
        const Vec3 normal = Normalized(field.Gradient(p, cell * 0.5f));
        float nearest = kFar, nearestOwn = kFar;
        int owner = 0;
        // A piece counts only where no carving after it took it away.
        float carved = -kFar;
        // Going backwards, `carved` holds the deepest cut among the carvings listed later,
        // matching the order in Field. A piece at -0.05 that a later carving cuts by 0.1 ends up
        // at 0.1. Carvings themselves get kFar, so the loops below pass over them.
        for (std::size_t i = pieces.size(); i-- > 0;) {
            if (pieces[i].carve) {
                carved = std::max(carved, -DistanceTo(pieces[i], p));
                distances[i] = kFar;
            } else {
                distances[i] = std::max(DistanceTo(pieces[i], p), carved);
            }
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const float d = distances[i];
            nearest = std::min(nearest, d);
            // `nearest` is signed and is the base for the bone weights, while the owner, which
            // gives the material and the main bone, is the piece whose own surface is closest from
            // either side. A tie keeps the earlier piece.
            if (std::abs(d) < nearestOwn) {
                nearestOwn = std::abs(d);
                owner = static_cast<int>(i);
            }
        }
        const int bone = pieces[static_cast<std::size_t>(owner)].bone;
        std::fill(boneWeight.begin(), boneWeight.end(), 0.0f);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const int b = pieces[i].bone;
            // Only the owner's bone, its parent and its children may pull, so a hand resting
            // against a thigh does not drag the leg's surface along when it moves.
            const bool nextTo = b == bone || sculpt.bones[static_cast<std::size_t>(b)].parent == bone ||
                                sculpt.bones[static_cast<std::size_t>(bone)].parent == b;
            if (!nextTo || distances[i] >= kFar) continue;
            // The pull falls off with the extra distance past the nearest piece: 0.07 further
            // gives 0.37, and 0.25 further gives 0.028, which is under kLeastPull.
            const float w = std::exp(-std::max(distances[i] - nearest, 0.0f) / kJointSoftness);
            // The strongest piece speaks for its bone; a sum would favour bones built of many
            // pieces.
            boneWeight[static_cast<std::size_t>(b)] = std::max(boneWeight[static_cast<std::size_t>(b)], w);
        }
        SkinnedVertex v;
        v.position = p;
        v.normal = normal;
        v.weights = {};
        // The four strongest bones, weighed to sum to one.
        float total = 0;
        for (int k = 0; k < kSkinInfluences; ++k) {
            const auto strongest = std::max_element(boneWeight.begin(), boneWeight.end());
            if (*strongest <= kLeastPull) break;
            v.bones[static_cast<std::size_t>(k)] = static_cast<float>(strongest - boneWeight.begin());
            v.weights[static_cast<std::size_t>(k)] = *strongest;
            total += *strongest;
            *strongest = 0;
        }
        for (float& w : v.weights)
            w /= total;
        const SculptMaterial& material =
            sculpt.materials[static_cast<std::size_t>(pieces[static_cast<std::size_t>(owner)].material)];
        // Reads the field a short way out along the normal: over open ground it is about
        // kFoldReach and gives 1, while in a crease another surface is close. A reading of 0.06
        // gives 0.5 and a brightness of 0.6 + 0.4 * 0.5 = 0.8.
        const float open = std::clamp(field(p + normal * kFoldReach) / kFoldReach, 0.0f, 1.0f);
        const float texture = 0.6f * grain(p * 5.0f) + 0.4f * grain(p * 17.0f + Vec3{31, 7, 3});
        v.color = Shaded(material, texture, kFoldDarkest + (1 - kFoldDarkest) * open);
        metalVertex.push_back(material.metal);
        mesh.vertices.push_back(v);
    }

    // A quad round each grid edge the surface crosses, between the four cells that share it.
    for (int z = 1; z + 1 < nz; ++z)
        for (int y = 1; y + 1 < ny; ++y)
            for (int x = 1; x + 1 < nx; ++x) {
                // Each point looks only along its three positive axes, so an edge is visited once.
                // The loops start at 1 because the cells round an edge reach back one step.
                const float here = values[index(x, y, z)];
                for (int axis = 0; axis < 3; ++axis) {
                    const int dx = axis == 0, dy = axis == 1, dz = axis == 2;
                    const float there = values[index(x + dx, y + dy, z + dz)];
                    if ((here < 0) == (there < 0)) continue;
                    // The cells round the edge, in order about it.
                    int cells[4][3];
                    // The two directions across the edge: for an x edge `u` is z and `w` is y, so
                    // its four cells lie at y or y - 1 and z or z - 1. Swapping them would reverse
                    // the ring and turn the quads inside out.
                    const int u[3] = {axis == 1, axis == 2, axis == 0};
                    const int w[3] = {axis == 2, axis == 0, axis == 1};
                    const int ring[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    bool whole = true;
                    std::uint32_t quad[4];
                    for (int c = 0; c < 4; ++c) {
                        for (int k = 0; k < 3; ++k)
                            cells[c][k] = (k == 0   ? x
                                           : k == 1 ? y
                                                    : z) -
                                          u[k] * ring[c][0] - w[k] * ring[c][1];
                        const std::int32_t v = cellVertex[index(cells[c][0], cells[c][1], cells[c][2])];
                        if (v < 0) whole = false;
                        quad[c] =
                            static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(v < 0 ? 0 : v);
                    }
                    if (!whole) continue;
                    // The ring of cells runs counter-clockwise about -axis; the quad faces out
                    // toward the outside end of the edge.
                    if (here < 0) std::swap(quad[1], quad[3]);
                    // Split along the shorter diagonal.
                    auto at = [&](int c) { return mesh.vertices[quad[c]].position; };
                    constexpr int kSplit[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {1, 2, 3}}};
                    const bool across13 = Length(at(1) - at(3)) < Length(at(0) - at(2));
                    for (const auto& t : kSplit[across13 ? 1 : 0]) {
                        const std::uint32_t a = quad[t[0]], b = quad[t[1]], c = quad[t[2]];
                        // A triangle on the border between materials goes with the majority of its
                        // corners.
                        const int metal =
                            metalVertex[a - first] + metalVertex[b - first] + metalVertex[c - first];
                        (metal >= 2 ? out.metal : out.matte)
                            .insert((metal >= 2 ? out.metal : out.matte).end(), {a, b, c});
                    }
                }
            }
}

// Sweeps the section along the stations as flat faces tied to a single bone. Fewer than three
// section points or two stations enclose nothing, so such a loft adds nothing and raises no error.
void AddLoft(const Sculpt& sculpt, const SculptLoft& loft, const std::vector<RigidPose>& binds, Built& out) {
    const std::size_t n = loft.section.size();
    if (n < 3 || loft.stations.size() < 2) return;
    const RigidPose place = binds[static_cast<std::size_t>(loft.bone)] * loft.place;
    const SculptMaterial& material = sculpt.materials[static_cast<std::size_t>(loft.material)];
    const SculptMaterial& edge =
        sculpt
            .materials[static_cast<std::size_t>(loft.edgeMaterial >= 0 ? loft.edgeMaterial : loft.material)];
    const Grain grain(sculpt.seed + 17);
    SkinnedMesh& mesh = out.mesh;
    auto listOf = [&](const SculptMaterial& m) -> std::vector<std::uint32_t>& {
        return m.metal ? out.metal : out.matte;
    };
    auto ring = [&](std::size_t s, std::size_t j) {
        const SculptLoft::Station& st = loft.stations[s];
        const Vec2& q = loft.section[j % n];
        return place.Apply({st.offset.x + q.x * st.halfSize.x, st.offset.y + q.y * st.halfSize.y, st.z});
    };
    auto vertex = [&](const Vec3& p, const Vec3& normal, const SculptMaterial& m) {
        SkinnedVertex v;
        v.position = p;
        v.normal = normal;
        v.bones = {static_cast<float>(loft.bone), 0, 0, 0};
        v.color = Shaded(m, grain(p * 9.0f), 1);
        mesh.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    // The sides, each face flat: a blade's edges stay sharp. The section runs counter-clockwise
    // about +Z and the stations along it, so each side's corners in this order face outward.
    for (std::size_t s = 0; s + 1 < loft.stations.size(); ++s) {
        for (std::size_t j = 0; j < n; ++j) {
            const Vec3 p0 = ring(s, j), p1 = ring(s, j + 1), p2 = ring(s + 1, j + 1), p3 = ring(s + 1, j);
            // The cross product of the diagonals still gives a direction when one end of the side
            // shrinks to a point, where an edge would have no length. It points outward given the
            // winding described above.
            const Vec3 normal = Normalized(Cross(p2 - p0, p3 - p1));
            // The two sides that meet at section point 0 take the edge material, so the section's
            // first point marks where that edge runs.
            const SculptMaterial& m = j == 0 || j + 1 == n ? edge : material;
            const std::uint32_t a = vertex(p0, normal, m), b = vertex(p1, normal, m),
                                c = vertex(p2, normal, m), d = vertex(p3, normal, m);
            listOf(m).insert(listOf(m).end(), {a, b, c, a, c, d});
        }
    }
    // The ends, flat, unless they close in a point.
    for (std::size_t s : {std::size_t{0}, loft.stations.size() - 1}) {
        const SculptLoft::Station& st = loft.stations[s];
        if (st.halfSize.x == 0 && st.halfSize.y == 0) continue;
        const Vec3 normal = place.rotation.Rotate({0, 0, s == 0 ? -1.0f : 1.0f});
        // The cap is a fan round the section's own origin, so it expects every rim point to be in
        // plain view from there.
        const std::uint32_t centre = vertex(place.Apply({st.offset.x, st.offset.y, st.z}), normal, material);
        std::vector<std::uint32_t> rim;
        for (std::size_t j = 0; j < n; ++j)
            rim.push_back(vertex(ring(s, j), normal, material));
        std::vector<std::uint32_t>& into = listOf(material);
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t next = rim[(j + 1) % n];
            // The first cap faces back along the loft, so its triangles run the other way round.
            into.insert(into.end(), {centre, s == 0 ? next : rim[j], s == 0 ? rim[j] : next});
        }
    }
}

} // namespace

// Bone, piece and loft indices are checked before the field is built, because the later stages use
// them without looking again.
Result<SkinnedMesh> BuildSculptedMesh(const Sculpt& sculpt) {
    if (sculpt.bones.empty() || sculpt.pieces.empty()) return Status::Fail("a sculpt needs bones and pieces");
    const auto bones = static_cast<int>(sculpt.bones.size());
    const auto materials = static_cast<int>(sculpt.materials.size());
    std::vector<RigidPose> binds;
    Built out;
    for (int b = 0; b < bones; ++b) {
        const SculptBone& bone = sculpt.bones[static_cast<std::size_t>(b)];
        if (bone.parent >= b || bone.parent < -1)
            return Status::Fail("the sculpt's bone " + bone.path + " comes before its parent");
        // Parents come first, so one pass can build each bone's pose in the figure's space from
        // its parent's finished one.
        binds.push_back(bone.parent < 0 ? bone.local
                                        : binds[static_cast<std::size_t>(bone.parent)] * bone.local);
        out.mesh.bonePaths.push_back(bone.path);
        out.mesh.boneParents.push_back(bone.parent);
        out.mesh.inverseBinds.push_back(binds.back().Inverse());
    }
    std::vector<Placed> placed;
    for (const SculptPiece& piece : sculpt.pieces) {
        if (piece.bone < 0 || piece.bone >= bones || piece.material < 0 || piece.material >= materials)
            return Status::Fail("a sculpt's piece names a bone or a material it lacks");
        const RigidPose& bind = binds[static_cast<std::size_t>(piece.bone)];
        Placed p{piece.shape, bind.Apply(piece.a), piece.b,        {},
                 0,           piece.radiusA,       piece.radiusB,  {},
                 {},          piece.bone,          piece.material, std::max(piece.blend, 0.0f),
                 piece.carve};
        if (piece.shape == SculptShape::Capsule) {
            p.b = bind.Apply(piece.b);
            p.axis = p.b - p.a;
            p.axisLength2 = Dot(p.axis, p.axis);
            const float r = std::max(piece.radiusA, piece.radiusB);
            p.box = {Min(p.a, p.b) - Vec3{r, r, r}, Max(p.a, p.b) + Vec3{r, r, r}};
        } else {
            // Half sizes are kept off zero because DistanceTo divides by them for an ellipsoid.
            p.b = Max(Abs(piece.b), {1e-3f, 1e-3f, 1e-3f});
            p.toLocal = (bind.rotation * piece.rotation).Conjugate();
            // The half diagonal bounds the shape however it is turned: half sizes (1, 2, 2) give
            // 3.
            const float r = Length(p.b);
            p.box = {p.a - Vec3{r, r, r}, p.a + Vec3{r, r, r}};
        }
        placed.push_back(p);
    }
    for (const SculptLoft& loft : sculpt.lofts)
        if (loft.bone < 0 || loft.bone >= bones || loft.material < 0 || loft.material >= materials ||
            loft.edgeMaterial >= materials)
            return Status::Fail("a sculpt's loft names a bone or a material it lacks");
    const Field field(std::move(placed));
    Polygonise(sculpt, field, out);
    for (const SculptLoft& loft : sculpt.lofts)
        AddLoft(sculpt, loft, binds, out);
    out.mesh.indices = std::move(out.matte);
    // Taken before the metal list is appended: 300 matte and 60 metal indices put the start at
    // 300, and everything from there on is metal.
    out.mesh.metalIndexStart = out.mesh.indices.size();
    out.mesh.indices.insert(out.mesh.indices.end(), out.metal.begin(), out.metal.end());
    if (Status s = CheckSkinnedMesh(out.mesh); !s) return s;
    // A member of a local is not moved from by itself on return, so without the move the whole
    // mesh would be copied.
    return std::move(out.mesh);
}

} // namespace gh
