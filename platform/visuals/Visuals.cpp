#include "platform/visuals/Visuals.h"

#include "platform/visuals/WorldList.h"

namespace gh {

void MeshRenderer::AddTo(WorldList& list, const Mat4& world) const {
    list.meshes.push_back({shape, size, world, offset, material});
}

void BlobShadow::AddTo(WorldList& list, const Mat4& /*world*/) const {
    // Under the object's own place, not its held pose: a shadow stays with the figure.
    list.shadows.push_back({list.GroundBelow(transform().position()), radius, opacity});
}

void LightPool::AddTo(WorldList& list, const Mat4& /*world*/) const {
    list.shadows.push_back({transform().position(), radius, color.a, {color.r, color.g, color.b, 1}});
}

} // namespace gh
