/*
 * Takes a skinned mesh from checking through posing to the draw list. Bind refuses a mesh that
 * fails CheckSkinnedMesh, matches its bone paths to objects and sizes the pose buffers; until one
 * has been bound, AddTo adds nothing. At each AddTo the bones' local poses are chained from parent
 * to child, joined with the inverse binds and packed as matrix rows, which are copied into the
 * list. The chain needs each parent to stand before its children, an order the check enforces.
 * SkinPositions reads the same row layout to bend vertices on the CPU.
 */
#include "platform/visuals/SkinnedMesh.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/visuals/PoseHold.h"
#include "platform/visuals/WorldList.h"

namespace gh {

namespace {

// Leaves room for rounding in summed float weights: 0.9995 passes as one, 0.998 does not.
constexpr float kWeightTolerance = 1e-3f;

// Takes one name a turn: for "hips/spine" it asks the root for hips, then hips for spine. An empty
// path gives the root itself; a name not found ends the walk with null.
const Object* FindPath(const Object& root, std::string_view path) {
    const Object* at = &root;
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

} // namespace

Status CheckSkinnedMesh(const SkinnedMesh& mesh) {
    const std::size_t bones = mesh.inverseBinds.size();
    if (bones == 0) return Status::Fail("a skinned mesh needs at least one bone");
    if (bones > static_cast<std::size_t>(kMaxSkinBones))
        return Status::Fail("a skinned mesh may be bound to at most " + std::to_string(kMaxSkinBones) +
                            " bones; this one has " + std::to_string(bones));
    if (mesh.bonePaths.size() != bones || mesh.boneParents.size() != bones)
        return Status::Fail("a skinned mesh needs a path, a parent and a bind pose for each bone");
    // SkinRows places all bones in one forward pass, so a parent's index must be lower than its
    // child's. Bone 0 can therefore only have -1.
    for (std::size_t b = 0; b < bones; ++b)
        if (mesh.boneParents[b] >= static_cast<int>(b) || mesh.boneParents[b] < -1)
            return Status::Fail("bone " + mesh.bonePaths[b] + " must come after its parent");
    // The metal start may equal the index count: the mesh is then all matte.
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0 || mesh.metalIndexStart % 3 != 0 ||
        mesh.metalIndexStart > mesh.indices.size())
        return Status::Fail("a skinned mesh needs whole triangles, got " +
                            std::to_string(mesh.indices.size()) + " indices with metal from " +
                            std::to_string(mesh.metalIndexStart));
    for (std::uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size())
            return Status::Fail("skinned mesh index " + std::to_string(i) + " is past its " +
                                std::to_string(mesh.vertices.size()) + " vertices");
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        const SkinnedVertex& vertex = mesh.vertices[v];
        float sum = 0;
        for (int k = 0; k < kSkinInfluences; ++k) {
            const float bone = vertex.bones[static_cast<std::size_t>(k)];
            const float weight = vertex.weights[static_cast<std::size_t>(k)];
            // Tested even where the weight is 0, so an unused slot must still name a bone of the
            // mesh; the default 0 does.
            if (weight < 0 || bone < 0 || bone >= static_cast<float>(bones) || bone != std::floor(bone))
                return Status::Fail("vertex " + std::to_string(v) +
                                    " has an influence on no bone of the mesh");
            sum += weight;
        }
        if (std::abs(sum - 1) > kWeightTolerance)
            return Status::Fail("the weights of vertex " + std::to_string(v) + " sum to " +
                                std::to_string(sum) + ", not one");
    }
    return Status::Ok();
}

// Expands each quaternion, taken to be of unit length, into a rotation matrix with the translation
// as fourth column: no turn and position (1, 2, 3) give 1 0 0 1, 0 1 0 2, 0 0 1 3. Bones that no
// longer fit whole in `rows` are left out.
void PackSkinRows(std::span<const RigidPose> skins, std::span<float> rows) {
    for (std::size_t b = 0; b < skins.size() && (b + 1) * kSkinRowFloats <= rows.size(); ++b) {
        const Quat& q = skins[b].rotation;
        const Vec3& t = skins[b].position;
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        const float packed[kSkinRowFloats] = {1 - 2 * (yy + zz), 2 * (xy - wz),     2 * (xz + wy),     t.x,
                                              2 * (xy + wz),     1 - 2 * (xx + zz), 2 * (yz - wx),     t.y,
                                              2 * (xz - wy),     2 * (yz + wx),     1 - 2 * (xx + yy), t.z};
        std::copy(std::begin(packed), std::end(packed), rows.begin() + static_cast<std::ptrdiff_t>(b * 12));
    }
}

std::vector<Vec3> SkinPositions(const SkinnedMesh& mesh, std::span<const float> rows) {
    std::vector<Vec3> out;
    out.reserve(mesh.vertices.size());
    for (const SkinnedVertex& v : mesh.vertices) {
        Vec3 p;
        for (int k = 0; k < kSkinInfluences; ++k) {
            const float w = v.weights[static_cast<std::size_t>(k)];
            if (w == 0) continue;
            const std::size_t at = static_cast<std::size_t>(v.bones[static_cast<std::size_t>(k)]) * 12;
            // A bone beyond the rows given adds nothing, rather than being read past their end.
            if (at + 12 > rows.size()) continue;
            const float* r = rows.data() + at;
            p += Vec3{r[0] * v.position.x + r[1] * v.position.y + r[2] * v.position.z + r[3],
                      r[4] * v.position.x + r[5] * v.position.y + r[6] * v.position.z + r[7],
                      r[8] * v.position.x + r[9] * v.position.y + r[10] * v.position.z + r[11]} *
                 w;
        }
        out.push_back(p);
    }
    return out;
}

Status SkinnedMeshRenderer::Bind(std::shared_ptr<const SkinnedMesh> mesh,
                                 std::shared_ptr<const SkinnedMesh> shadow) {
    if (!mesh) return Status::Fail("no skinned mesh to bind");
    if (Status s = CheckSkinnedMesh(*mesh); !s) return s;
    if (shadow) {
        if (Status s = CheckSkinnedMesh(*shadow); !s) return s;
        if (shadow->bonePaths != mesh->bonePaths || shadow->boneParents != mesh->boneParents)
            return Status::Fail("the skinned mesh's shadow is not bound to the mesh's bones");
    }
    // Gathered in a local list and stored only once every bone is found, so a failed Bind leaves
    // the earlier binding as it was.
    std::vector<const Object*> bones;
    for (const std::string& path : mesh->bonePaths) {
        const Object* bone = FindPath(object(), path);
        if (!bone)
            return Status::Fail("the skinned mesh's bone " + path + " is not under " + object().name());
        // The bone in hand is pushed last, so the list's size is still its index here.
        const int parent = mesh->boneParents[bones.size()];
        const Object* expected = parent < 0 ? &object() : bones[static_cast<std::size_t>(parent)];
        // SkinRows multiplies local poses along boneParents alone; an object standing between two
        // bones would have its own pose left out.
        if (bone->parent() != expected)
            return Status::Fail("the skinned mesh's bone " + path + " does not hang from its parent bone");
        bones.push_back(bone);
    }
    // Counted before the move below empties the list.
    const std::size_t n = bones.size();
    bones_ = std::move(bones);
    mesh_ = std::move(mesh);
    shadow_ = std::move(shadow);
    places_.assign(n, {});
    skins_.assign(n, {});
    rows_.assign(n * kSkinRowFloats, 0);
    return Status::Ok();
}

void SkinnedMeshRenderer::AddTo(WorldList& list, const Mat4& world) const {
    if (!mesh_) return;
    const PoseHold* hold = nullptr;
    // The search starts at this object and climbs, so the nearest hold in force wins.
    for (const Object* o = &object(); o && !hold; o = o->parent())
        if (const auto* h = o->GetComponent<PoseHold>(); h && h->IsEnabled() && h->holding()) hold = h;
    const std::span<const float> rows = SkinRows(hold);
    // The list's size before the insert is where this mesh's rows begin: after one figure of 20
    // bones, the next starts at 240.
    list.skinnedMeshes.push_back({mesh_, world, list.skinRows.size(), material, shadow_, std::nullopt});
    list.skinRows.insert(list.skinRows.end(), rows.begin(), rows.end());
}

// The span returned views rows_, so the next call overwrites what it shows.
std::span<const float> SkinnedMeshRenderer::SkinRows(const PoseHold* hold) const {
    if (!mesh_) return {};
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        const Transform& t = bones_[b]->transform();
        const PoseHold::Pose* held = hold ? hold->HeldPoseOf(*bones_[b]) : nullptr;
        const RigidPose local{held ? held->rotation : t.localRotation(),
                              held ? held->position : t.localPosition()};
        const int parent = mesh_->boneParents[b];
        places_[b] = parent < 0 ? local : places_[static_cast<std::size_t>(parent)] * local;
        // The inverse bind carries a vertex into the bone's space, the place carries it out again
        // as posed. For an unturned bone sculpted at height 1 and now at 1.5, a vertex at 1.2 goes
        // to 0.2, then to 1.7.
        skins_[b] = places_[b] * mesh_->inverseBinds[b];
    }
    PackSkinRows(skins_, rows_);
    return rows_;
}

} // namespace gh
