#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/DriftingMotes.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/WorldList.h"

namespace {

TEST(Particles, BurstPlaysForItsDurationAndFreezesWithGameTime) {
    gh::Engine engine;
    gh::ParticleEffect* fx = nullptr;
    engine.scenes().Register("S", [&](gh::Scene& s) {
        fx = &s.CreateObject("fx").AddComponent<gh::ParticleEffect>();
        fx->playOnAwake = false;
        fx->duration = 0.5f;
        fx->particleLife = 0.25f;
        fx->burstCount = 10;
    });
    engine.scenes().StartWith("S");
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(fx->isPlaying());
    fx->SetStartRotation({0, gh::kPi / 2, 0});
    fx->Play();
    // Ten frames are about 0.17 s, within both the emission time and the first particles' lives.
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(1.0f / 60);
    ASSERT_TRUE(fx->isPlaying());
    ASSERT_FALSE(fx->particles().empty());
    // Rotated a quarter turn about Y, the burst flies along +X rather than +Z.
    const gh::Particle& p = fx->particles().front();
    EXPECT_GT(std::fabs(p.velocity.x), std::fabs(p.velocity.z));

    engine.time().SetTimeScale(0);
    const std::size_t frozen = fx->particles().size();
    // Two seconds of frames would outlast the whole 0.75 s effect if it ignored the time scale.
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_EQ(fx->particles().size(), frozen);
    engine.time().SetTimeScale(1);
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(fx->isPlaying()); // 0.5 s of emission, then the last particles' lives
    EXPECT_TRUE(fx->particles().empty());
}

} // namespace

namespace {

// Drifting motes: where each is follows from game time alone, so two fields made alike agree, a
// paused game holds them, and they keep to their box and drift the way they are told.
TEST(DriftingMotes, FollowGameTimeAloneAndDriftThroughTheirBox) {
    gh::Engine engine;
    gh::DriftingMotes* motes[2] = {};
    engine.scenes().Register("S", [&](gh::Scene& s) {
        for (int i = 0; i < 2; ++i) {
            gh::Object& o = s.CreateObject("motes" + std::to_string(i));
            o.transform().SetPosition({10, 0, 0});
            motes[i] = &o.AddComponent<gh::DriftingMotes>();
            motes[i]->halfExtent = {2, 1, 1};
            motes[i]->offset = {0, 5, 0};
            motes[i]->count = 40;
            motes[i]->velocity = {0, 2, 0};
            motes[i]->sway = 0;
        }
    });
    engine.scenes().StartWith("S");
    const auto shown = [&](int i) {
        gh::WorldList list;
        motes[i]->AddTo(list, gh::Mat4::Compose(motes[i]->transform().position(), {}, {1, 1, 1}));
        return list.particles;
    };
    engine.RunFrame(1.0f / 60);
    const auto before = shown(0);
    ASSERT_EQ(before.size(), 40u);
    for (const gh::WorldParticle& p : before) {
        // Within the box, give or take half a crossing along the drift (2 units up and down).
        EXPECT_LE(std::fabs(p.position.x - 10), 2.0f);
        EXPECT_LE(std::fabs(p.position.y - 5), 2.0f);
        EXPECT_LE(std::fabs(p.position.z), 1.0f);
        EXPECT_GE(p.color.a, 0.0f);
    }
    engine.time().SetTimeScale(0);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(shown(0).front().position.y, before.front().position.y);
    engine.time().SetTimeScale(1);
    engine.RunFrame(0.05f);
    const auto after = shown(0);
    int rose = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        rose += after[i].position.y > before[i].position.y ? 1 : 0;
    EXPECT_GT(rose, 30); // all but those that started a new round
    const auto twin = shown(1);
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(twin[i].position.y, after[i].position.y);
}

} // namespace
