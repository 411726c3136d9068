// A ridden motorbike on the physics world: one Rigidbody held upright, two ray-cast wheels with
// suspension, engine and brakes shaped by the catalogue's stats, a visual lean into turns, and the
// engine, tyre and impact sounds. The player's controls and AI riders drive it through `control`.
#pragma once

#include <glm/glm.hpp>

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/bike/BikeControl.h"

namespace ks {
class AudioSource;
class Animator;
class GameObject;
class Rigidbody;
}  // namespace ks

namespace ks::kit {

class BikeController : public Component {
  public:
    // The player's bike: the live controller on an object tagged "Player".
    static inline Ref<BikeController> instance;

    BikeControl control;  // written every frame by the player's controls or an AI rider
    BikeStats stats;
    bool held = false;    // on the grid before GO: brakes on, throttle only revs the engine

    // Configured by the builder; optional ones are tested before use.
    GameObject* leanPivot = nullptr;   // the visual model, tilted into turns (not the physics body)
    Ref<Animator> riderAnimator;       // given "TurningL"/"TurningR" from the steering, when set
    bool driveRiderLean = true;        // off when the game's own rider animation leans the rider
    Ref<AudioSource> engineSource;     // 3D, looping; pitch follows the revs
    Ref<AudioSource> effectsSource;    // tyre squeal and impacts

    // Readouts.
    float speed() const;          // m/s along the bike's heading (negative reversing)
    float speedKmh() const { return speed() * 3.6f; }
    float topSpeed() const;       // m/s, from stats.speed
    float revs() const;           // 0 idle .. 1 limiter
    bool grounded() const;        // at least one wheel on the ground
    bool fallen() const;          // on its side or upside down for a moment
    float slipAngle() const;      // degrees between heading and travel, signed (+ sliding right)
    float lean() const;           // visual lean, degrees (+ right)

    // Put the bike at a standstill at `position` (its wheels' contact height), facing `forward`.
    void Place(const glm::vec3& position, const glm::vec3& forward);

    BikeController();
    ~BikeController() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;  // wheel and physics state, kept out of the header
};

}  // namespace ks::kit
