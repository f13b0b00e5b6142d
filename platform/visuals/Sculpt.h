// Sculpted figures: a skinned mesh made from soft shapes hung on a figure's bones.
//
//   SculptMaterial - a surface's colour, its grain (a little variation) and whether it is metal
//   SculptBone     - a bone the figure bends by: its path, its parent and its place as sculpted
//   SculptPiece    - a soft shape on a bone (a tapered capsule, an ellipsoid, a rounded box), merged
//                    with the others into one smooth closed surface, or carved out of it
//   SculptLoft     - a hard-edged shape of its own on one bone (a blade, a guard, a brow): a cross
//                    section swept along the bone's Z and scaled station by station, closed at both ends
//   Sculpt         - the figure: bones, materials, pieces, lofts, and the fineness of its surface
//   BuildSculptedMesh - the SkinnedMesh of a sculpt
//
// The pieces are one distance field (smooth unions of their distances, each piece as soft as its
// `blend`), polygonised by surface nets on a grid of `cell` units: each grid cell the surface passes
// through gets one vertex, pulled onto the surface, and each grid edge it crosses a quad, so the
// surface is always closed (where two sheets pass through one cell it is pinched at an edge that
// four triangles share, still closed). A vertex takes its colour from
// the piece whose own surface lies nearest, darkened where the surface folds in on itself, and its
// weights from the pieces of its bone and of the bones next to it (parent and children) by how near
// each lies: joints bend smoothly, and no bone pulls at the flesh of a bone it does not touch. Lofts
// follow their bone alone. A bone's pieces and lofts are placed in its own space.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Status.h"
#include "platform/visuals/SkinnedMesh.h"

namespace gh {

struct SculptMaterial {
    Color color{0.8f, 0.8f, 0.8f, 1};
    /// How much the brightness wanders over the surface, 0..1 (cloth weave, leather, skin).
    float grain = 0.05f;
    /// Metal is lit with a highlight per pixel; everything else is matte.
    bool metal = false;
};

struct SculptBone {
    std::string path; // names from the figure's root, joined by '/'
    int parent = -1;  // an earlier bone, or -1 for one directly under the root
    /// Its place as sculpted, relative to its parent (or to the root).
    RigidPose local;
};

enum class SculptShape {
    Capsule,   // from `a` (radius `radiusA`) to `b` (radius `radiusB`)
    Ellipsoid, // centre `a`, half axes `b`, turned by `rotation`
    Box        // centre `a`, half sizes `b`, turned by `rotation`, edges rounded by `radiusA`
};

struct SculptPiece {
    SculptShape shape = SculptShape::Ellipsoid;
    int bone = 0;
    Vec3 a, b;
    float radiusA = 0, radiusB = 0;
    Quat rotation;
    int material = 0;
    /// How far, in units, it flows into what it meets; 0 leaves a crisp crease.
    float blend = 0.05f;
    /// Cut away from the pieces before it instead of added.
    bool carve = false;
};

struct SculptLoft {
    int bone = 0;
    /// Where the loft's own frame sits in the bone's space; the loft runs along that frame's +Z.
    RigidPose place;
    /// The cross section, counter-clockwise seen from +Z, in units of each station's half size.
    std::vector<Vec2> section;
    struct Station {
        float z = 0;
        Vec2 halfSize{1, 1}; // the section's scale across (x) and up (y); 0 and 0 end in a point
        Vec2 offset;         // the section's centre, shifted
    };
    std::vector<Station> stations; // at least two, along +Z
    int material = 0;
    /// When set, the two faces either side of the section's first point take this material
    /// instead (a blade's honed edge).
    int edgeMaterial = -1;
};

struct Sculpt {
    std::vector<SculptBone> bones;
    std::vector<SculptMaterial> materials;
    std::vector<SculptPiece> pieces;
    std::vector<SculptLoft> lofts;
    /// Grid spacing of the surface, units: the finer, the more triangles.
    float cell = 0.07f;
    /// Seed of the grain.
    unsigned int seed = 1;
};

/// The sculpt's mesh, bound to its bones (inverse binds from their sculpted places), matte
/// triangles first. Fails when it has no bones or pieces, names a bone or material it lacks, or
/// makes a mesh that does not pass CheckSkinnedMesh.
Result<SkinnedMesh> BuildSculptedMesh(const Sculpt& sculpt);

} // namespace gh
