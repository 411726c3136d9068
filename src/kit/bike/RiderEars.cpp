/*
 * Copies the bike's drawn position plus the unrotated seat offset, and its rotation, each late
 * update; without an active bike the last pose stays.
 */
#include "kit/bike/RiderEars.h"

#include "engine/core/GameObject.h"
#include "kit/bike/BikeController.h"

namespace ks::kit {

void RiderEars::LateUpdate() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike || !bike->gameObject().activeInHierarchy()) return;
    transform().SetPosition(bike->visualPosition() + seat);
    transform().SetRotation(bike->transform().rotation());
}

}  // namespace ks::kit
