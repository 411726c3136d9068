/*
 * Emits, moves and retires particles on the CPU, and lists the enabled systems. Update passes the
 * frame time to Simulate, which moves the living, drops the expired and then hands the particles
 * owed to Emit; bursts call Emit directly. One generator serves all the random values, so a seed's
 * result depends on the order of the draws.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace ks {
namespace {
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> all;
    return all;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

void ParticleSystem::Awake() {
    if (playOnAwake) playing_ = true;
}
void ParticleSystem::OnEnable() {
    Registry().push_back(this);
}
void ParticleSystem::OnDisable() {
    std::erase(Registry(), this);
}
void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

float ParticleSystem::Random(float spread) {
    // Returns without drawing, so giving a zero spread a value shifts every later random number.
    if (spread == 0.0f) return 0.0f;
    std::uniform_real_distribution<float> d(-spread, spread);
    return d(rng_);
}

void ParticleSystem::Emit(int count) {
    // Seeding waits for the first emission, so a seed set after construction counts; later changes
    // have no effect.
    if (!seeded_) {
        rng_.seed(seed);
        seeded_ = true;
    }
    const int room = std::max(0, maxParticles) - particleCount();
    count = std::clamp(count, 0, room);
    const bool world = simulationSpace == Space::World;
    const glm::mat4 toWorld = world ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    // Rotation only: the object's scale stretches the emit box but not the speed.
    const glm::mat3 turn = world ? glm::mat3_cast(transform().rotation()) : glm::mat3(1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        const glm::vec3 local(Random(emitBox.x * 0.5f), Random(emitBox.y * 0.5f), Random(emitBox.z * 0.5f));
        p.position = glm::vec3(toWorld * glm::vec4(local, 1.0f));
        const glm::vec3 v = startVelocity + glm::vec3(Random(velocitySpread.x), Random(velocitySpread.y),
                                                      Random(velocitySpread.z));
        p.velocity = turn * v;
        // The floor keeps the age / lifetime divisions from dividing by zero.
        p.lifetime = std::max(0.01f, lifetime + Random(lifetimeSpread));
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Gravity is a world direction; a local-space system feels it turned into its own frame.
    const glm::vec3 g =
        simulationSpace == Space::World ? gravity : glm::inverse(transform().rotation()) * gravity;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Erased before emitting, so the expired free their room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (playing_) {
        emitDebt_ += std::max(0.0f, emissionRate) * QualitySettings::current().particleDensity * dt;
        // At 10 per second, density 1 and 60 frames a second, each frame owes 0.167. Without
        // carrying the fraction, truncation would never emit anything.
        const int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= float(whole);
        Emit(whole);
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    return glm::mix(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return glm::mix(startSize, endSize, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace ks
