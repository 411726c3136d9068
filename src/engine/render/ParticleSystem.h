// Simple CPU particles for snow, rain, sparks, fire and confetti: emitted at a rate or in bursts,
// moved by their velocity and gravity, growing or shrinking and changing colour over their life.
// The renderer draws every system's particles as camera-facing squares in one batched draw.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace ks {

struct Particle {
    glm::vec3 position{0.0f};  // world space, or local to the system's object in Local space
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
  public:
    enum class Space { World, Local };

    float emissionRate = 10.0f;  // particles per second while playing (scaled by quality)
    float lifetime = 2.0f;
    float lifetimeSpread = 0.0f;  // ± seconds, random per particle
    glm::vec3 startVelocity{0.0f, 1.0f, 0.0f};
    glm::vec3 velocitySpread{0.0f};         // ± per axis, random per particle
    glm::vec3 emitBox{0.0f};                // particles start anywhere in this box (full size)
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
    float startSize = 0.2f;
    float endSize = 0.2f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int maxParticles = 1000;
    Space simulationSpace = Space::World;
    bool playOnAwake = true;
    bool additive = false;  // glowing sparks and fire; otherwise alpha blended
    std::uint32_t seed = 1;

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }  // stops emitting; living particles finish their lives
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Emits `count` particles at once, up to maxParticles.
    void Emit(int count);
    // Advances the particles by dt seconds (Update calls it with Time::deltaTime).
    void Simulate(float dt);

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour and size of a particle at its age.
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    static const std::vector<ParticleSystem*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float Random(float spread);
    std::vector<Particle> particles_;
    std::mt19937 rng_{1};
    float emitDebt_ = 0.0f;  // fractions of a particle owed by the rate
    bool playing_ = false;
    bool seeded_ = false;
};

}  // namespace ks
