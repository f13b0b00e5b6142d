/*
 * Each component here adds one entry to the world list, built afresh from its current fields
 * whenever it is asked.
 */
#include "platform/visuals/Visuals.h"

#include "platform/visuals/WorldList.h"

namespace gh {

void MeshRenderer::AddTo(WorldList& list, const Mat4& world) const {
    list.meshes.push_back({shape, size, world, offset, material});
}

void LightPool::AddTo(WorldList& list, const Mat4& /*world*/) const {
    list.shadows.push_back({transform().position(), radius, color.a, {color.r, color.g, color.b, 1}});
}

} // namespace gh
