// Skinned meshes: what makes one drawable, how a pose bends it on the CPU and on the GPU, and how a
// sculpt becomes one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/render/GpuSkinnedMesh.h"
#include "platform/visuals/PoseHold.h"
#include "platform/visuals/Sculpt.h"
#include "platform/visuals/SkinnedMesh.h"
#include "tests/support/OffscreenGpu.h"
#include "tests/support/SculptedArm.h"
#include "tests/support/SurfaceCheck.h"

namespace {

using gh::Quat;
using gh::RigidPose;
using gh::Vec3;

// A failed build is recorded with EXPECT and yields an empty mesh, because ASSERT can't be used in
// a function that returns a value. The calling test therefore keeps running, and one that reads
// vertices by index relies on the build having succeeded.
gh::SkinnedMesh Arm() {
    auto made = gh::BuildSculptedMesh(SculptedArm());
    EXPECT_TRUE(made) << made.reason();
    return made ? *made : gh::SkinnedMesh{};
}

// Packed rows for `places` (each bone's posed place in the figure) over `mesh`'s inverse binds.
std::vector<float> Rows(const gh::SkinnedMesh& mesh, const std::vector<RigidPose>& places) {
    // Entry b must be the place of the mesh's bone b, given in the figure's space and not relative
    // to its parent. The inverse bind is applied first, taking a vertex from the rest figure into
    // the bone's own space, and the posed place then carries it back out. A bone still at its rest
    // place so leaves its vertices where they were.
    std::vector<RigidPose> skins;
    for (std::size_t b = 0; b < places.size(); ++b)
        skins.push_back(places[b] * mesh.inverseBinds[b]);
    std::vector<float> rows(skins.size() * gh::kSkinRowFloats);
    gh::PackSkinRows(skins, rows);
    return rows;
}

// Angles are in degrees; `at` is the bone's origin in the figure.
RigidPose Turn(float x, float y, float z, Vec3 at) {
    return {Quat::FromEuler(x, y, z), at};
}

// The poses of the arm: at rest, the elbow bent, the whole arm raised and turned, the hand twisted
// and moved off its joint.
const std::map<std::string, std::vector<RigidPose>> kPoses = {
    {"rest", {Turn(0, 0, 0, {0, 1, 0}), Turn(0, 0, 0, {0, 0.4f, 0})}},
    {"elbow bent", {Turn(0, 0, 0, {0, 1, 0}), Turn(-120, 0, 0, {0, 0.4f, 0})}},
    {"arm raised", {Turn(0, 30, 160, {0.5f, 1.2f, -0.3f}), Turn(0, 30, 100, {0.8f, 1.6f, -0.2f})}},
    {"hand twisted", {Turn(10, 0, 0, {0, 1, 0}), Turn(20, 80, -40, {0.1f, 0.45f, 0.1f})}},
};

TEST(Skinning, AMeshIsRefusedWithTheReasonWhenItsWeightsBonesOrTrianglesAreWrong) {
    const gh::SkinnedMesh good = Arm();
    // The starting mesh has to pass first, or a case below could be refused for a fault it didn't
    // introduce.
    ASSERT_TRUE(gh::CheckSkinnedMesh(good)) << gh::CheckSkinnedMesh(good).reason();
    struct Case {
        const char* what;
        std::function<void(gh::SkinnedMesh&)> spoil;
        const char* reason;
    };
    // Each case breaks one rule and names a fragment of the reason expected for it. The arm has
    // bones 0 and 1, so bone 2 is the first it lacks. Dropping one index leaves a count that three
    // doesn't divide.
    const Case cases[] = {
        {"weights short of one",
         [](gh::SkinnedMesh& m) {
             m.vertices[3].weights = {0.5f, 0.3f, 0, 0};
         },
         "sum to"},
        {"a negative weight",
         [](gh::SkinnedMesh& m) {
             // These still sum to 1.5 - 0.5 = 1, so the sum alone can't give the mesh away; the
             // negative weight must be caught by itself.
             m.vertices[3].weights = {1.5f, -0.5f, 0, 0};
         },
         "no bone"},
        {"a bone it lacks", [](gh::SkinnedMesh& m) { m.vertices[0].bones[0] = 2; }, "no bone"},
        {"a broken triangle", [](gh::SkinnedMesh& m) { m.indices.pop_back(); }, "whole triangles"},
        {"an index past the end", [](gh::SkinnedMesh& m) { m.indices[0] = 1u << 30; }, "past its"},
        {"a child before its parent", [](gh::SkinnedMesh& m) { m.boneParents[0] = 1; }, "after its parent"},
        {"more bones than the cap",
         [](gh::SkinnedMesh& m) {
             // Counting from 2 up to and including the cap adds 63 bones to the arm's two, making
             // 65, one too many. Path, parent and inverse bind grow together so that the per-bone
             // lists stay the same length, and a parent of -1 makes each extra bone a root.
             for (int i = 2; i <= gh::kMaxSkinBones; ++i) {
                 m.bonePaths.push_back("Extra" + std::to_string(i));
                 m.boneParents.push_back(-1);
                 m.inverseBinds.push_back({});
             }
         },
         "at most 64 bones; this one has 65"},
    };
    for (const Case& c : cases) {
        gh::SkinnedMesh spoiled = good;
        c.spoil(spoiled);
        const gh::Status s = gh::CheckSkinnedMesh(spoiled);
        EXPECT_FALSE(s) << c.what;
        // Matching the reason shows that the intended check refused the mesh, not some other one.
        EXPECT_NE(s.reason().find(c.reason), std::string::npos) << c.what << ": " << s.reason();
    }
}

TEST(Skinning, ASculptIsOneClosedSurfaceWithEveryWeightSetSummingToOne) {
    const gh::SkinnedMesh mesh = Arm();
    ASSERT_FALSE(mesh.vertices.empty());
    std::vector<Vec3> positions;
    for (const gh::SkinnedVertex& v : mesh.vertices)
        positions.push_back(v.position);
    const SurfaceCheck surface = CheckSurface(positions, mesh.indices);
    EXPECT_EQ(surface.openEdges, 0);
    EXPECT_EQ(surface.turnedEdges, 0);
    EXPECT_EQ(surface.shells, 2) << "the arm and its blade";
    for (const gh::SkinnedVertex& v : mesh.vertices) {
        float sum = 0;
        for (float w : v.weights)
            sum += w;
        EXPECT_NEAR(sum, 1, 1e-4f);
    }
    // Near the elbow both bones share the flesh; far from it, one holds it alone.
    auto weightOfHand = [](const gh::SkinnedVertex& v) {
        // The hand is bone 1 and may sit in any influence slot, so all slots are summed; a vertex
        // without it gets 0.
        float w = 0;
        for (int k = 0; k < gh::kSkinInfluences; ++k)
            w += v.bones[static_cast<std::size_t>(k)] == 1 ? v.weights[static_cast<std::size_t>(k)] : 0;
        return w;
    };
    bool shared = false, shoulderAlone = false;
    for (const gh::SkinnedVertex& v : mesh.vertices) {
        // The hand bone rests at y = 0.4, which is the elbow. One well-blended vertex within 0.04
        // of that height is enough, while the check below y = 0.05 applies to each vertex there.
        if (std::abs(v.position.y - 0.4f) < 0.04f)
            shared |= weightOfHand(v) > 0.25f && weightOfHand(v) < 0.75f;
        if (v.position.y > 0.9f) shoulderAlone |= weightOfHand(v) == 0;
        if (v.position.y < 0.05f) {
            EXPECT_EQ(weightOfHand(v), 1) << "the fist and the blade follow the hand";
        }
    }
    EXPECT_TRUE(shared);
    EXPECT_TRUE(shoulderAlone);
    // Metal comes after matte, the fist and the blade among it.
    EXPECT_GT(mesh.metalIndexStart, 0u);
    // With the check above, this makes both the matte and the metal range non-empty.
    EXPECT_LT(mesh.metalIndexStart, mesh.indices.size());
}

TEST(SkinnedMeshRenderer, FollowsItsBonesAndAHeldPoseAndRefusesAMeshWhoseBonesItLacks) {
    gh::Engine engine;
    gh::Object* arm = nullptr;
    gh::SkinnedMeshRenderer *skin = nullptr, *bare = nullptr;
    gh::PoseHold* hold = nullptr;
    // The callback fills the pointers declared above, so they are null until the scene has been
    // built and must not be used before the frame below has run.
    engine.scenes().Register("S", [&](gh::Scene& s) {
        gh::Object& figure = s.CreateObject("figure");
        arm = &figure.AddChild("Arm");
        arm->transform().SetLocalPosition({0, 1, 0});
        // The hand ends up at 1 - 0.6 = 0.4 in the figure, matching the sculpt's rest pose.
        arm->AddChild("Hand").transform().SetLocalPosition({0, -0.6f, 0});
        skin = &figure.AddComponent<gh::SkinnedMeshRenderer>();
        hold = &figure.AddComponent<gh::PoseHold>();
        // This object has no children, so the path "Arm" leads nowhere from it.
        bare = &s.CreateObject("bare").AddComponent<gh::SkinnedMeshRenderer>();
    });
    engine.scenes().StartWith("S");
    engine.RunFrame(1.0f / 60);
    auto mesh = std::make_shared<const gh::SkinnedMesh>(Arm());
    ASSERT_TRUE(skin->Bind(mesh));
    const gh::Status missing = bare->Bind(mesh);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.reason().find("Arm"), std::string::npos) << missing.reason();
    // The stand-in that casts its shadow must be of its own bones.
    gh::SkinnedMesh stranger = Arm();
    // Only the last bone's path changes; geometry and bone count still match the drawn mesh.
    stranger.bonePaths.back() = "Arm/Fist";
    const gh::Status other = skin->Bind(mesh, std::make_shared<const gh::SkinnedMesh>(std::move(stranger)));
    EXPECT_FALSE(other);
    EXPECT_NE(other.reason().find("shadow"), std::string::npos) << other.reason();
    EXPECT_EQ(skin->mesh(), mesh) << "a refused binding leaves the one before";

    // At rest the mesh stays as it was made; bent, it follows the bones; held, it keeps the pose it had.
    auto pointOf = [&](std::span<const float> rows) {
        const std::vector<Vec3> posed = gh::SkinPositions(*mesh, rows);
        // The blade's point is picked by its rest position, not its posed one, so the same vertex
        // is followed in each pose.
        Vec3 point = posed.front();
        for (std::size_t i = 0; i < posed.size(); ++i)
            if (mesh->vertices[i].position.z > 0.99f) point = posed[i];
        return point;
    };
    const Vec3 rest = pointOf(skin->SkinRows(nullptr));
    EXPECT_NEAR(rest.y, -0.2f, 1e-4f) << "the blade's point, straight out from the hand";
    EXPECT_NEAR(rest.z, 1, 1e-4f);
    // The hold must be taken before the arm turns, since it keeps the pose of that moment. Passing
    // `hold` to SkinRows then gives the old pose, and passing null gives the live bones.
    hold->Hold(1);
    arm->transform().SetLocalRotation(Quat::FromEuler(0, 0, 90));
    EXPECT_NEAR(pointOf(skin->SkinRows(hold)).y, rest.y, 1e-5f);
    const Vec3 raised = pointOf(skin->SkinRows(nullptr));
    // The point rests 1.2 below the shoulder at y = 1. A quarter turn about z swings that drop of
    // 1.2 onto x, leaving the point at x = 1.2, y = 1.
    EXPECT_NEAR(raised.y, 1, 1e-4f) << "turned out sideways, the arm holds the blade at its own height";
    EXPECT_NEAR(raised.x, 1.2f, 1e-4f);
}

TEST(Skinning, TheGpuBendsTheMeshAsTheCpuReferenceDoesInEveryPose) {
    GH_REQUIRE_GPU();
    const gh::SkinnedMesh mesh = Arm();
    gh::GpuSkinnedMesh gpu;
    ASSERT_TRUE(gpu.Upload(mesh));
    for (const auto& [name, places] : kPoses) {
        const std::vector<float> rows = Rows(mesh, places);
        const auto onGpu = gh::SkinOnGpu(gpu, rows);
        ASSERT_TRUE(onGpu) << name << ": " << onGpu.reason();
        const std::vector<Vec3> reference = gh::SkinPositions(mesh, rows);
        // The loop below indexes both lists together, so a difference in length has to stop the
        // test here.
        ASSERT_EQ(onGpu->size(), reference.size());
        float worst = 0, moved = 0;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            worst = std::max(worst, gh::Length((*onGpu)[i] - reference[i]));
            moved = std::max(moved, gh::Length(reference[i] - mesh.vertices[i].position));
        }
        EXPECT_LT(worst, 1e-4f) << name;
        // Without this, the two sides could agree merely because neither moved anything. The rest
        // pose is exempt, as it should move nothing.
        if (name != "rest") {
            EXPECT_GT(moved, 0.3f) << name << " bends the mesh";
        }
        // The view cull's bounds hold every bent vertex.
        const gh::MeshBounds bounds = gpu.PosedBounds(rows);
        for (const Vec3& p : reference) {
            // The bounds only have to contain the vertices, not fit tightly; the slack equals the
            // difference allowed between GPU and CPU.
            EXPECT_TRUE(p.x >= bounds.min.x - 1e-4f && p.y >= bounds.min.y - 1e-4f &&
                        p.z >= bounds.min.z - 1e-4f && p.x <= bounds.max.x + 1e-4f &&
                        p.y <= bounds.max.y + 1e-4f && p.z <= bounds.max.z + 1e-4f)
                << name;
        }
    }
    // Rows for one bone are too few for this two-bone mesh, so skinning must fail.
    EXPECT_FALSE(gh::SkinOnGpu(gpu, std::vector<float>(gh::kSkinRowFloats)));
}

TEST(Skinning, TheGpuRefusesAMeshBeyondTheBoneCap) {
    GH_REQUIRE_GPU();
    gh::SkinnedMesh mesh = Arm();
    // As in the refusal test, this brings the arm to 65 bones, now to show that Upload itself
    // enforces the cap.
    for (int i = 2; i <= gh::kMaxSkinBones; ++i) {
        mesh.bonePaths.push_back("Extra" + std::to_string(i));
        mesh.boneParents.push_back(-1);
        mesh.inverseBinds.push_back({});
    }
    gh::GpuSkinnedMesh gpu;
    const gh::Status s = gpu.Upload(mesh);
    EXPECT_FALSE(s);
    EXPECT_NE(s.reason().find("at most 64 bones"), std::string::npos) << s.reason();
    // A refused upload must leave nothing behind that could be drawn.
    EXPECT_TRUE(gpu.empty());
}

} // namespace
