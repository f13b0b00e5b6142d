// The fighters' sculpted figures, checked as meshes: each one closed surface over the whole rig,
// bound to its bones, with no joint that tears or folds flat however far the clips bend it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/Fighters.h"
#include "content/FighterRig.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/SkinnedMesh.h"
#include "tests/support/SurfaceCheck.h"

namespace {

using gh::Vec3;

// Every look a fighter can wear: the four and the mirror match's shadow of each.
std::vector<FighterLook> AllLooks() {
    std::vector<FighterLook> looks(kFighterLooks.begin(), kFighterLooks.end());
    for (const FighterLook& look : kFighterLooks)
        looks.push_back(ShadowOf(look));
    return looks;
}

class FighterFigure : public testing::Test {
  protected:
    void SetUp() override {
        engine_.scenes().Register("Figures", [this](gh::Scene& scene) {
            for (const FighterLook& look : AllLooks()) {
                gh::Object& root = scene.CreateObject(std::string(look.name));
                BuildFighterFigure(root, look);
                roots_.push_back(&root);
            }
        });
        engine_.scenes().StartWith("Figures");
        engine_.RunFrame(1.0f / 60);
    }
    static const gh::SkinnedMeshRenderer& Skin(const gh::Object& root) {
        return *root.GetComponent<gh::SkinnedMeshRenderer>();
    }
    static gh::Object& Bone(gh::Object& root, const std::string& path) {
        gh::Object* at = &root;
        std::size_t start = 0;
        while (at && start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            at = at->FindChild(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        EXPECT_NE(at, nullptr) << path;
        return *at;
    }

    gh::Engine engine_;
    std::vector<gh::Object*> roots_;
};

// The rig's bones that carry flesh: all but the sword's.
const char* const kFleshBones[] = {"Hips",
                                   "Hips/Torso",
                                   "Hips/Torso/Head",
                                   "Hips/Torso/ArmR",
                                   "Hips/Torso/ArmR/ForearmR",
                                   "Hips/Torso/ArmL",
                                   "Hips/Torso/ArmL/ForearmL",
                                   "Hips/LegR",
                                   "Hips/LegR/ShinR",
                                   "Hips/LegL",
                                   "Hips/LegL/ShinL"};

TEST_F(FighterFigure, EachIsClosedAndBoundToTheRigWithOneBodyOverEveryLimb) {
    std::set<const gh::SkinnedMesh*> meshes;
    for (const gh::Object* root : roots_) {
        SCOPED_TRACE(root->name());
        ASSERT_NE(root->GetComponent<gh::SkinnedMeshRenderer>(), nullptr);
        const auto& mesh = Skin(*root).mesh();
        ASSERT_NE(mesh, nullptr);
        meshes.insert(mesh.get());
        EXPECT_TRUE(gh::CheckSkinnedMesh(*mesh)) << gh::CheckSkinnedMesh(*mesh).reason();
        std::vector<Vec3> positions;
        for (const gh::SkinnedVertex& v : mesh->vertices)
            positions.push_back(v.position);
        const SurfaceCheck surface = CheckSurface(positions, mesh->indices);
        EXPECT_EQ(surface.openEdges, 0);
        EXPECT_EQ(surface.turnedEdges, 0);
        // The body is one shell: the largest carries flesh of every bone but the sword's.
        std::map<int, int> sizes;
        for (int shell : surface.shellOf)
            ++sizes[shell];
        const int body = std::max_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                         })->first;
        std::set<std::string> bonesOfBody;
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i)
            if (surface.shellOf[i] == body)
                for (int k = 0; k < gh::kSkinInfluences; ++k)
                    if (mesh->vertices[i].weights[static_cast<std::size_t>(k)] > 0.5f)
                        bonesOfBody.insert(mesh->bonePaths[static_cast<std::size_t>(
                            mesh->vertices[i].bones[static_cast<std::size_t>(k)])]);
        for (const char* bone : kFleshBones)
            EXPECT_TRUE(bonesOfBody.count(bone)) << bone << " has no flesh of the body's own";
    }
    EXPECT_EQ(meshes.size(), roots_.size()) << "each look, shadows too, wears a figure of its own colours";
}

TEST_F(FighterFigure, EachCastsItsShadowThroughAClosedStandInOfItsBonesWithFleshOnEveryLimb) {
    for (const gh::Object* root : roots_) {
        SCOPED_TRACE(root->name());
        const auto& mesh = Skin(*root).mesh();
        const auto& caster = Skin(*root).shadow();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(caster, nullptr);
        EXPECT_EQ(caster->bonePaths, mesh->bonePaths);
        // Closed, so that its triangles that face the light cover its outline whole.
        std::vector<Vec3> positions;
        for (const gh::SkinnedVertex& v : caster->vertices)
            positions.push_back(v.position);
        const SurfaceCheck surface = CheckSurface(positions, caster->indices);
        EXPECT_EQ(surface.openEdges, 0);
        EXPECT_EQ(surface.turnedEdges, 0);
        // Each triangle costs a software GPU its setup: the stand-in is a fraction of the figure.
        EXPECT_LT(caster->indices.size() * 8, mesh->indices.size());
        // However coarse, no limb loses its shadow.
        std::set<std::string> fleshed;
        for (const gh::SkinnedVertex& v : caster->vertices)
            for (int k = 0; k < gh::kSkinInfluences; ++k)
                if (v.weights[static_cast<std::size_t>(k)] > 0.5f)
                    fleshed.insert(
                        caster->bonePaths[static_cast<std::size_t>(v.bones[static_cast<std::size_t>(k)])]);
        for (const char* bone : kFleshBones)
            EXPECT_TRUE(fleshed.count(bone)) << bone << " casts no shadow";
    }
}

TEST_F(FighterFigure, NoJointTearsOrFoldsFlatInTheFarthestPoses) {
    struct Turn {
        const char* bone;
        Vec3 euler;
    };
    struct Pose {
        const char* name;
        std::vector<Turn> turns;
    };
    // Beyond what the clips ask (the crouch bends the knees 110 degrees, the win raises the sword arm
    // to 175), each pose at once on both sides where it has two.
    const Pose poses[] = {
        {"deep crouch",
         {{"Hips/LegR", {-80, 0, 0}},
          {"Hips/LegR/ShinR", {120, 0, 0}},
          {"Hips/LegL", {-70, 0, 0}},
          {"Hips/LegL/ShinL", {110, 0, 0}},
          {"Hips/Torso", {25, 0, 0}}}},
        {"arm over the head", {{"Hips/Torso/ArmR", {-178, 0, 0}}, {"Hips/Torso/ArmR/ForearmR", {70, 0, 0}}}},
        {"arms out wide", {{"Hips/Torso/ArmR", {0, 0, 95}}, {"Hips/Torso/ArmL", {0, 0, -95}}}},
        {"elbows shut",
         {{"Hips/Torso/ArmR/ForearmR", {-140, 0, 0}}, {"Hips/Torso/ArmL/ForearmL", {-140, 0, 0}}}},
        {"high kick",
         {{"Hips/LegR", {-105, 0, 0}}, {"Hips/LegR/ShinR", {10, 0, 0}}, {"Hips/LegL", {20, 0, 0}}}},
        {"twist and bow", {{"Hips/Torso", {35, 40, 10}}, {"Hips/Torso/Head", {-25, 30, 0}}}},
    };
    for (gh::Object* root : roots_) {
        const gh::SkinnedMeshRenderer& skin = Skin(*root);
        const gh::SkinnedMesh& mesh = *skin.mesh();
        std::vector<Vec3> rest;
        for (const gh::SkinnedVertex& v : mesh.vertices)
            rest.push_back(v.position);
        const SurfaceCheck surface = CheckSurface(rest, mesh.indices);
        std::map<int, int> sizes;
        for (int shell : surface.shellOf)
            ++sizes[shell];
        const int body = std::max_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) {
                             return a.second < b.second;
                         })->first;
        for (const Pose& pose : poses) {
            SCOPED_TRACE(root->name() + ", " + pose.name);
            std::vector<std::pair<gh::Object*, gh::Quat>> kept;
            for (const Turn& t : pose.turns) {
                gh::Object& bone = Bone(*root, t.bone);
                kept.emplace_back(&bone, bone.transform().localRotation());
                bone.transform().SetLocalRotation(gh::Quat::FromEuler(t.euler.x, t.euler.y, t.euler.z));
            }
            const std::vector<Vec3> posed = gh::SkinPositions(mesh, skin.SkinRows(nullptr));
            for (auto& [bone, rotation] : kept)
                bone->transform().SetLocalRotation(rotation);
            // A tear shows as an edge pulled far longer than it was made (flesh bound to a bone it
            // does not touch, or parts drawn apart); a joint folded flat, as a triangle crushed to
            // nothing. A hem over a thigh raised past the level stretches its edges four times and
            // a little more; nothing else comes near.
            float worstStretch = 0;
            int crushed = 0, triangles = 0;
            for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
                if (surface.shellOf[a] != body) continue;
                ++triangles;
                for (auto [i, j] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                    const float made = gh::Length(rest[j] - rest[i]);
                    if (made > 1e-4f)
                        worstStretch = std::max(worstStretch, gh::Length(posed[j] - posed[i]) / made);
                }
                const float madeArea = gh::Length(gh::Cross(rest[b] - rest[a], rest[c] - rest[a]));
                const float posedArea = gh::Length(gh::Cross(posed[b] - posed[a], posed[c] - posed[a]));
                crushed += madeArea > 1e-5f && posedArea < madeArea * 0.05f;
            }
            EXPECT_LT(worstStretch, 5.0f);
            EXPECT_LT(crushed, triangles / 100) << crushed << " of " << triangles << " triangles crushed";
        }
    }
}

} // namespace
