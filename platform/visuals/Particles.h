// Particle effects: a burst of camera-facing sprites with a duration, played on spawn or on
// request, with a start rotation about X, Y and Z (radians) that orients the burst.
//
// The effect simulates its particles itself (on game time, so a paused fight freezes them);
// the renderer only draws what particles() reports.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/visuals/Visuals.h"

namespace gh {

struct Particle {
    Vec3 position; // world
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.5f;
};

class ParticleEffect final : public Behaviour, public WorldElement {
  public:
    // Authored look and motion.
    float duration = 0.6f; // seconds of emission
    int burstCount = 24;   // particles emitted over the duration
    float particleLife = 0.5f;
    float speed = 4;     // units per second, along the emission direction (+Z, rotated)
    float spread = 0.6f; // 0 = a thin jet, 1 = a hemisphere
    float startSize = 0.6f;
    float endSize = 0.1f;
    Color color{1, 0.7f, 0.3f, 1};
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    /// The burst's orientation, radians about X, Y and Z.
    void SetStartRotation(const Vec3& radians) { startRotation_ = radians; }
    Vec3 startRotation() const { return startRotation_; }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Each particle a glint that fades with its age.
    void AddTo(WorldList& list, const Mat4& world) const override;

    void OnCreate() override;
    void OnUpdate() override;

  private:
    void Emit(int count);
    bool playing_ = false;
    float elapsed_ = 0;
    int emitted_ = 0;
    Vec3 startRotation_;
    std::vector<Particle> particles_;
};

} // namespace gh
