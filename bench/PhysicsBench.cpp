// Cost of one fixed physics step of the battle's world: two fighters' capsule bodies on a floor, five hit
// volumes on each fighter's animated limbs, and the AI's ray every step. Argument 0: the fighters stand
// apart; 1: they walk into each other and stay locked, limbs sunk in the other's capsule (the dear case).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace {

struct Fighter {
    gh::Object* object = nullptr;
    gh::RigidBody* body = nullptr;
    std::vector<gh::Object*> limbs;
};

Fighter MakeFighter(gh::Scene& scene, const char* name, float x, float facing) {
    Fighter f;
    f.object = &scene.CreateObject(name);
    f.object->transform().SetPosition({x, 0, 0});
    f.object->transform().SetRotation(gh::Quat::FromEuler(0, facing, 0));
    f.object->AddComponent<gh::CapsuleCollider>(0.5f, 2.0f, gh::Vec3{0, 1, 0});
    f.body = &f.object->AddComponent<gh::RigidBody>(70.0f);
    f.body->SetRotationLock(gh::RotationLock::All());
    f.body->SetFriction(0.1f);
    for (int i = 0; i < 5; ++i) {
        gh::Object& limb = f.object->AddChild("HitBox");
        limb.AddComponent<gh::BoxCollider>(gh::Vec3{0.2f, 0.2f, 0.8f}).SetTrigger(true);
        f.limbs.push_back(&limb);
    }
    return f;
}

void BattleStep(benchmark::State& state) {
    gh::Engine engine;
    engine.scenes().Register("Bench", [](gh::Scene&) {});
    engine.scenes().StartWith("Bench");
    gh::Scene& scene = *engine.scene();
    gh::PhysicsWorld& world = scene.System<gh::PhysicsWorld>();
    scene.CreateObject("Floor").AddComponent<gh::BoxCollider>(gh::Vec3{40, 1, 10}, gh::Vec3{0, -0.5f, 0});
    const bool closing = state.range(0) != 0;
    const float apart = closing ? 1.5f : 4.0f;
    Fighter fighters[] = {MakeFighter(scene, "Player", -apart, 90), MakeFighter(scene, "Enemy", apart, -90)};

    float t = 0;
    for (auto _ : state) {
        t += gh::PhysicsWorld::kFixedStep;
        for (Fighter& f : fighters) {
            // Limbs swing as poses would move them; the bodies walk forward.
            for (std::size_t i = 0; i < f.limbs.size(); ++i) {
                float phase = t * 6 + static_cast<float>(i);
                f.limbs[i]->transform().SetLocalPosition({0.3f * std::sin(phase),
                                                          1.0f + 0.2f * static_cast<float>(i),
                                                          0.4f + 0.5f * std::cos(phase)});
            }
            if (closing) f.body->AddRelativeForce({0, 0, 400});
        }
        world.StepPhysics(gh::PhysicsWorld::kFixedStep);
        gh::Vec3 from = fighters[1].object->transform().position() + gh::Vec3{0, 1.5f, 0};
        benchmark::DoNotOptimize(world.Raycast(from, fighters[1].object->transform().forward(), 5));
    }
    if (world.stepCount() != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("the world did not run one step per iteration");
    state.SetLabel("one fixed step + one ray");
}

BENCHMARK(BattleStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
