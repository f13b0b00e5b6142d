// What dresses an arena beyond its walls and floor, built from its look (Stages.h): the painted
// ground, the backdrop's layers of skyline, the props behind the fighting line and the sun or moon.
// All of it is seen only: nothing here collides with anything, so the fight is the same whatever
// an arena looks like.
#pragma once

#include <memory>
#include <vector>

#include "common/Stages.h"
#include "platform/core/Mat4.h"
#include "platform/core/Object.h"
#include "platform/visuals/ShapedMesh.h"
#include "platform/visuals/Visuals.h"

/// Lights `place` as `look` says: its sky, its light and shade, its fog.
gh::Environment& LightFrom(gh::Object& place, const ArenaLook& look);

/// The arena's floor, a slab `halfWidth` x `halfDepth` units either side of its middle whose top
/// lies at `top` in `floor`'s space: slabs painted on its top and an edge along its front, under
/// them the seams where the look has any.
void PaintGround(gh::Object& floor, const ArenaLook& look, float halfWidth, float halfDepth, float top,
                 unsigned seed);

/// Masonry on an end wall's inner face, which lies at `innerX` in `wall`'s space and faces away from
/// its middle, `halfDepth` along Z and `halfHeight` up and down either side of the wall's middle, in
/// `stone`; the wall's own colour shows in the joints.
void DressEndWall(gh::Object& wall, const gh::Material& stone, float innerX, float halfDepth,
                  float halfHeight, unsigned seed);

/// Under `arena`, an object "Scenery" holding the backdrop's layers beyond the floor's back edge
/// at `backEdge` (arena space), the props in front of it and the sky's mark, as `look` says.
gh::Object& AddScenery(gh::Object& arena, const ArenaLook& look, float backEdge, unsigned seed);

/// The outline of a skyline from `left` to `right`: points left to right, x and height over the
/// ground, none higher than `height`. The same `seed` gives the same outline.
std::vector<gh::Vec2> SkylineOutline(Skyline skyline, float height, float left, float right, unsigned seed);

/// A ring of `sides` points round the Y axis at height `y`, `radius` from it, the first `turn`
/// radians round from +X.
std::vector<gh::Vec3> Ring(int sides, float radius, float y, float turn);

/// A faceted frustum from the ring `bottom` to the ring `top` (as many points each), placed by `place`,
/// each face its own shade between `foot` and `crest`; closed on top when `capped`.
void AddFrustum(gh::ShapedMesh& mesh, const gh::Mat4& place, const std::vector<gh::Vec3>& bottom,
                const std::vector<gh::Vec3>& top, const gh::Color& foot, const gh::Color& crest, bool capped,
                unsigned seed);
