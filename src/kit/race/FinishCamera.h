// The finish shot: once the player crosses the line, the race camera swings round the bike to its
// front in about a second of real time (so slow motion does not stretch it) and watches it roll
// to a stop. It sits on the race camera's object after the chase camera and, once begun, has the
// last word on the camera each frame.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks::kit {

class BikeController;

class FinishCamera : public Component {
  public:
    Ref<BikeController> target;  // the player's bike when not set (BikeController::instance)

    float seconds = 1.1f;     // real time the swing takes
    float distance = 4.6f;    // from the bike when the swing is done, metres
    float height = 1.3f;      // above the bike's root
    float lookHeight = 0.8f;  // the point watched, above the bike's root
    float sideAngle = 35.0f;  // degrees off the bike's nose: a three-quarter view, not head-on

    void Begin();
    bool begun() const { return begun_; }
    void LateUpdate() override;

  private:
    bool begun_ = false;
    float age_ = 0.0f;
    glm::vec3 from_{0.0f};     // the camera's offset from the bike when the swing began
    glm::vec3 forward_{0.0f};  // the bike's heading then, flat
};

}  // namespace ks::kit
