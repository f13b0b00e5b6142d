/*
 * Spreads a burst of particles over `duration` and moves them in world space. Play only resets the
 * counters; OnUpdate works out how many are due, has Emit add the shortfall, then ages, resizes
 * and erases particles. AddTo reads the resulting list and changes nothing.
 */
#include "platform/visuals/Particles.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/visuals/WorldList.h"

namespace gh {

void ParticleEffect::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
    emitted_ = 0;
}

void ParticleEffect::Stop() {
    playing_ = false;
    particles_.clear();
}

void ParticleEffect::Emit(int count) {
    const Quat orient = Quat::FromEuler(startRotation_.x / kDegToRad, startRotation_.y / kDegToRad,
                                        startRotation_.z / kDegToRad) *
                        transform().rotation();
    const Vec3 origin = transform().position();
    for (int i = 0; i < count; ++i) {
        // Normalised before the speed is applied, so a particle thrown wide is no faster for it
        // than one thrown straight.
        Vec3 dir{random().Range(-spread, spread), random().Range(-spread, spread), 1};
        Particle p;
        p.position = origin;
        p.velocity = orient.Rotate(Normalized(dir)) * (speed * random().Range(0.6f, 1.0f));
        p.life = particleLife * random().Range(0.7f, 1.0f);
        p.size = startSize;
        particles_.push_back(p);
    }
}

void ParticleEffect::OnUpdate() {
    const float dt = time().deltaTime();
    if (playing_) {
        elapsed_ += dt;
        // The total due follows from the elapsed time, so rounding down loses nothing: of 24 over
        // 0.6 s, 12 are due at 0.3 s, and the cap at 1 makes the last frame bring it to 24. A
        // `duration` of zero emits the whole burst at once.
        int due = duration > 0
                      ? static_cast<int>(static_cast<float>(burstCount) * std::min(1.0f, elapsed_ / duration))
                      : burstCount;
        Emit(due - emitted_);
        emitted_ = due;
        if (elapsed_ >= duration) playing_ = false;
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
        float t = std::min(1.0f, p.age / p.life);
        p.size = startSize + (endSize - startSize) * t;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleEffect::AddTo(WorldList& list, const Mat4& /*world*/) const {
    int index = 0;
    for (const Particle& p : particles()) {
        const float fade = 1 - std::clamp(p.life > 0 ? p.age / p.life : 1.0f, 0.0f, 1.0f);
        Color c = color;
        c.a *= fade;
        // Each glint turned its own way, so that a burst does not look like a stamp.
        list.particles.push_back({p.position, p.size, c, static_cast<float>((index++ * 47) % 180)});
    }
}

} // namespace gh
