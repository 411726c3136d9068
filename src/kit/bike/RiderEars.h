// Where the player hears the race from: put on the object with the AudioListener, it keeps that
// object on the rider's seat (the bike's drawn position, facing its way), so the player's own
// engine is the loudest sound and a rival passing close is heard going by. The object itself never
// goes inactive with the bike, so menus and panels over a parked bike are still heard.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks::kit {

class BikeController;

class RiderEars : public Component {
  public:
    Ref<BikeController> target;        // the player's bike when not set (BikeController::instance)
    glm::vec3 seat{0.0f, 1.1f, 0.0f};  // above the bike's root

    void LateUpdate() override;
};

}  // namespace ks::kit
