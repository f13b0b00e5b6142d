/*
 * Flattens a scene into draw lists in one depth-first walk. Build picks the view and light, then
 * Visit descends from each root, multiplying local matrices into world ones and letting each
 * enabled WorldElement append itself. What children inherit (matrix, pose hold, shadow) travels as
 * Visit's arguments, so it ends with the subtree. Elements can reach the ground probe through the
 * list while Build runs.
 */
#include "platform/visuals/WorldList.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/visuals/PoseHold.h"

namespace gh {
namespace {

// The walk has no early exit, so later objects are skipped once one is found. A disabled component
// is passed over and the search goes on; null means none qualified.
template <class T> const T* FirstActive(const Scene& scene) {
    const T* found = nullptr;
    scene.ForEachObject([&](Object& o) {
        if (found || !o.activeInHierarchy()) return;
        if (const T* c = o.GetComponent<T>(); c && c->IsEnabled()) found = c;
    });
    return found;
}

// The shadow `caster` places under its object, in the list's groundShadows.
std::size_t PlaceShadow(const GroundShadow& caster, WorldList& list) {
    const Vec3 origin = caster.transform().position();
    const GroundHit ground = list.GroundBelow(origin);
    // An origin below the ground counts as height 0, so its shadow is not faded.
    const float height = std::max(origin.y - ground.point.y, 0.0f);
    // With fadeHeight 4, a height of 1 gives 0.75, and an opacity of 0.5 ends as 0.375. A
    // fadeHeight of zero or less turns fading off and avoids the division.
    const float fade = caster.fadeHeight > 0 ? std::clamp(1 - height / caster.fadeHeight, 0.0f, 1.0f) : 1;
    list.groundShadows.push_back(
        {ground.point, ground.low, ground.high, std::clamp(caster.opacity, 0.0f, 1.0f) * fade});
    // An index, since later shadows may reallocate the vector.
    return list.groundShadows.size() - 1;
}

// `hold` is the nearest ancestor's pose hold under way, if any (it poses the descendants); `shadow`
// the nearest ancestor's ground shadow, if any (its descendants' skinned meshes cast it).
void Visit(const Object& object, const Mat4& parent, const PoseHold* hold, std::optional<std::size_t> shadow,
           WorldList& list) {
    // Returning here drops the whole subtree, so activeSelf is enough.
    if (!object.activeSelf()) return;
    const Transform& t = object.transform();
    const PoseHold::Pose* held = hold ? hold->HeldPoseOf(object) : nullptr;
    const Mat4 world = parent * Mat4::Compose(held ? held->position : t.localPosition(),
                                              held ? held->rotation : t.localRotation(), t.localScale());
    // Replaced after `world` is made: a hold poses the object's descendants, not the object
    // itself.
    if (const auto* own = object.GetComponent<PoseHold>(); own && own->IsEnabled() && own->holding())
        hold = own;
    if (const auto* caster = object.GetComponent<GroundShadow>(); caster && caster->IsEnabled())
        shadow = PlaceShadow(*caster, list);
    // Elements append without knowing their shadow. The entries added from here on are this
    // object's own, and are given it below, before the children add theirs.
    const std::size_t skinnedBefore = list.skinnedMeshes.size();
    for (const auto& component : object.components())
        if (component->IsEnabled())
            if (const auto* element = dynamic_cast<const WorldElement*>(component.get()))
                element->AddTo(list, world);
    for (std::size_t i = skinnedBefore; i < list.skinnedMeshes.size(); ++i)
        list.skinnedMeshes[i].shadow = shadow;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        Visit(*object.Child(i), world, hold, shadow, list);
}

} // namespace

// Vectors keep their capacity when cleared; `backdrop` is left as set.
void WorldList::Clear() {
    view.reset();
    light.reset();
    meshes.clear();
    skinnedMeshes.clear();
    shapedMeshes.clear();
    skinRows.clear();
    shadows.clear();
    groundShadows.clear();
    particles.clear();
}

// Clearing first means a scene without a camera leaves empty lists, not the last frame's.
void WorldList::Build(const Scene& scene, const GroundProbe& ground) {
    Clear();
    const Camera* camera = FirstActive<Camera>(scene);
    if (!camera) return;
    view = WorldView{camera->transform().position() + camera->viewOffset, camera->transform().rotation(),
                     camera->fieldOfView, camera->nearPlane, camera->farPlane};
    if (const Environment* e = FirstActive<Environment>(scene))
        light = WorldLight{e->skyTop,  e->skyBottom, e->lightDirection, e->lightColor,
                           e->ambient, e->fogColor,  e->fogDensity};
    // Borrowed from the caller for this call, hence the reset below; an empty function counts as
    // no probe.
    ground_ = ground ? &ground : nullptr;
    for (const auto& root : scene.roots())
        Visit(*root, Mat4::Identity(), nullptr, std::nullopt, *this);
    ground_ = nullptr;
}

// When nothing is found the point is `from` itself, so PlaceShadow sees height 0 and does not fade
// the shadow.
GroundHit WorldList::GroundBelow(const Vec3& from) const {
    if (ground_)
        if (auto hit = (*ground_)(from, kShadowReach)) return *hit;
    return {from};
}

} // namespace gh
