// A ridden motorbike on the physics world: one Rigidbody held upright, two ray-cast wheels with
// suspension, engine and brakes shaped by the catalogue's stats, a visual lean into turns, and the
// engine, tyre and impact sounds. The player's controls and AI riders drive it through `control`.
//
// Arrangement: the object carrying this component is the physics root (a dynamic Rigidbody of about
// 200 kg with a low centre of mass, on kLayer, standing on the ground at its origin, facing +Z). Its
// own chassis colliders (a capsule over the wheels and frame, a box round the rider) sit above the
// wheels' reach, so they meet walls, props and other bikes but never the ground in normal riding.
// The visual model is a child (`leanPivot`) that is only ever tilted; the model's static part
// colliders (for the garage's ray casts) are switched off by MakeRideable so they cannot fight the
// body. The wheels are ray casts straight down the bike's own up axis from above each axle.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/bike/BikeControl.h"

namespace ks {
class AudioClip;
class AudioSource;
class Animator;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace ks

namespace ks::kit {

class BikeController : public Component {
  public:
    // The player's bike: the live controller on an object tagged "Player".
    static inline Ref<BikeController> instance;

    BikeControl control;  // written every frame by the player's controls or an AI rider
    BikeStats stats;
    bool held = false;  // on the grid before GO, or its race done: brakes on, throttle only revs

    // Every bike's chassis is on this layer; wheel and camera rays leave it out, so a wheel never
    // stands on its own bike and riding past another bike does not lift a wheel.
    static constexpr int kLayer = 8;

    // Every bike alive, enabled or not, in the order they were made.
    static const std::vector<BikeController*>& all() { return all_; }
    // How far from its root any of the bike's colliders reaches, in the root's unscaled space: a sight
    // line that passes farther off cannot touch the bike. MakeRideable sets it from the chassis it
    // builds (widen it when adding colliders to a bike); unknown, so infinite, for a bike put together
    // any other way.
    float colliderReach = std::numeric_limits<float>::infinity();

    // Configured by the builder; optional ones are tested before use.
    glm::vec3 frontAxle{0.0f, 0.33f, 0.72f};  // bike space at rest on the ground: y is the wheel radius
    glm::vec3 rearAxle{0.0f, 0.33f, -0.72f};
    float gripScale = 1.0f;                 // the surface: below 1 slides sooner (snow, drift)
    float terrainDrag = 0.0f;               // rough ground (grass off the road): extra slowing, m/s²
    std::shared_ptr<AudioClip> squealClip;  // looped on squealSource while the tyres slide or skid
    std::shared_ptr<AudioClip> impactClip;  // a thump when something jolts the bike
    GameObject* leanPivot = nullptr;        // the visual model, tilted into turns (not the physics body)
    Ref<GameObject> frontWheel;             // spun by the road and turned by the steering, when set
    Ref<GameObject> rearWheel;              // spun by the road, when set
    Ref<Animator> riderAnimator;            // given "TurningL"/"TurningR" from the steering, when set
    bool driveRiderLean = true;             // off when the game's own rider animation leans the rider
    // The model's shadow casters: their blobs are laid on the road under the wheels, wherever it
    // runs, instead of on the scene's flat shadow ground. Filled by MakeRideable.
    std::vector<Ref<MeshRenderer>> shadowCasters;
    // The bike's sounds, each looped while it is heard. The engine source is also their switch:
    // while it is disabled (a level's end turns it off) the bike is silent.
    Ref<AudioSource> engineSource;   // 3D: the engine pulling; pitch follows the revs
    Ref<AudioSource> coastSource;    // 3D: the engine off the throttle, crossfaded with the pull
    Ref<AudioSource> squealSource;   // 3D: the tyres, as loud as they slide or skid
    Ref<AudioSource> windSource;     // 2D: the wind at the helmet, heard on the player's bike only
    Ref<AudioSource> effectsSource;  // impacts

    // Readouts.
    float speed() const;  // m/s along the bike's heading (negative reversing)
    float speedKmh() const { return speed() * 3.6f; }
    float topSpeed() const;    // m/s, from stats.speed
    float revs() const;        // 0 idle .. 1 limiter
    bool grounded() const;     // at least one wheel on the ground
    bool fallen() const;       // on its side or upside down for a moment
    float slipAngle() const;   // degrees between heading and travel, signed (+ sliding right)
    float lean() const;        // visual lean, degrees (+ right)
    int gear() const;          // 1..6 going forwards
    float engineLoad() const;  // 0 coasting .. 1 pulling hard, eased: what the engine note crossfades by
    float tyreSqueal() const;  // 0 gripping .. 1 screaming, eased: the squeal's loudness
    float steerAngle() const;  // degrees at the front wheel now, narrowed with speed (+ right)
    // Where the bike is drawn this frame: the body carried forward from its last physics step by
    // the time since, so the model and a following camera move smoothly between 50 Hz steps.
    glm::vec3 visualPosition() const;
    // Counts Place calls, so a follower (the chase camera) can tell a teleport from a fast move.
    std::uint32_t placeCount() const;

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
    static inline std::vector<BikeController*> all_;

    struct Impl;
    std::unique_ptr<Impl> impl_;  // wheel and physics state, kept out of the header
};

// Turns a built bike model into a rideable bike: `model` (what BuildBike made) must already be a
// child of `bikeRoot`, standing at its origin. Adds the Rigidbody, the chassis colliders, the sound
// sources and the controller to `bikeRoot`, reads the wheel places from the model's wheel colliders
// ("FrontWheelCollider", "RearWheelCollider") and switches every collider of the model off.
// Wheels that turn: a descendant of the model (at any depth) named "FrontWheel" or "RearWheel" is
// taken as that wheel, an object whose origin is its axle and whose local X is the axle's line. Each
// frame it is spun about its local X by the distance the bike moved over the wheel's radius (the axle's
// height), forwards for forward travel, and the front one is turned about its local Y by steerAngle().
// Both are optional: a model without them rides the same, its wheels simply stay still.
BikeController& MakeRideable(GameObject& bikeRoot, GameObject& model, const BikeStats& stats);

}  // namespace ks::kit
