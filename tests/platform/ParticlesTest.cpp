/*
 * Plays one particle burst frame by frame, stops game time halfway, then lets the burst run out.
 * The pointer fx stays null until the scene's callback has run, so the scene must start before the
 * effect is used.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/visuals/Particles.h"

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
