// The race camera: behind and above the target bike on a critically damped spring, looking a little
// ahead, leaning a touch with the bike, widening its view a few degrees near top speed, kept off
// the ground, and snapped back behind the bike whenever the bike is placed (grid, respawn). Nothing
// comes between the rider and the camera: scenery in the way pulls the camera in in front of it,
// and a rival close behind makes it rise and look down over the rival instead, easing in and out.
// Holding look-back (its key, the pad's right shoulder or the touch button) shows the road behind;
// once the race is done the camera settles where it is and watches the bike ride on.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/input/KeyBindings.h"

namespace ks {
class Camera;
}

namespace ks::kit {

class BikeController;

class ChaseCamera : public Component {
  public:
    Ref<BikeController> target;  // the player's bike when not set (BikeController::instance)

    float distance = 5.2f;   // behind the bike, metres
    float height = 2.0f;     // above its root
    float lookAhead = 4.0f;  // the point looked at, ahead of the bike
    float lookHeight = 0.9f;
    float followTime = 0.18f;  // seconds for the spring to close most of a gap
    float baseFieldOfView = 60.0f;
    float extraFieldOfView = 6.0f;  // added as the bike nears its top speed (none looking back)
    float leanShare = 0.25f;        // of the bike's lean that the camera rolls with
    float groundClearance = 0.6f;
    float obstacleMargin = 0.35f;  // kept between the camera and what blocks its view
    float riseLimit = 2.5f;        // the most the camera rises to see over a rival behind the bike
    float settleRange = 30.0f;     // a settled camera moves up behind the bike once it is this far
    bool readLookBack = true;      // off for a camera that is not the player's

    // The race is over for the bike: stop chasing, hold here and watch it.
    void Settle();
    bool settled() const { return settled_; }
    bool lookingBack() const { return lookingBack_; }
    float rise() const { return rise_; }  // metres above its place, to see over a rival
    // Where the camera may stand on the way from `pivot` (by the rider's head) to `wanted`:
    // just short of the first piece of scenery between them, else `wanted`. Bikes are left out:
    // the camera rises over a rival rather than pulling in to the rider's back.
    static glm::vec3 Unblocked(const glm::vec3& pivot, const glm::vec3& wanted, float margin);

    // Put the camera where it wants to be at once (also done on the first frame and after a Place).
    void Snap();

    void Awake() override;
    void LateUpdate() override;

  private:
    bool Desired(glm::vec3& position, glm::vec3& look, glm::vec3& up) const;
    // Places the camera; `dt` eases the rise over a rival, a negative one takes it at once (a cut).
    void Apply(const glm::vec3& position, const glm::vec3& look, const glm::vec3& up, float dt);
    float RiseWanted(const BikeController& bike, const glm::vec3& pivot, const glm::vec3& camera);
    // Whether the segment from `from` along the unit `dir` for `length` passes near enough to a
    // rival in rivalsNear_ to touch one of its colliders.
    bool NearRival(const glm::vec3& from, const glm::vec3& dir, float length) const;
    void UpdateFieldOfView(const BikeController& bike, float dt);
    bool LookBackHeld() const;

    Ref<Camera> camera_;
    glm::vec3 position_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 look_{0.0f};
    glm::vec3 lookVelocity_{0.0f};
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    glm::vec3 lastBase_{0.0f};
    float rise_ = 0.0f, riseVelocity_ = 0.0f;
    float fieldOfView_ = 0.0f;  // 0 until the first frame sets it
    bool snapped_ = false;
    bool settled_ = false;
    bool lookingBack_ = false;
    glm::vec3 settlePoint_{0.0f};
    KeyBindings keys_ = KeyBindings::Defaults();
    std::uint32_t seenPlace_ = 0;
    const BikeController* seenTarget_ = nullptr;
    struct Reach {
        glm::vec3 centre;
        float radius;
    };
    std::vector<Reach> rivalsNear_;  // this frame's rivals, kept to reuse its storage
};

}  // namespace ks::kit
