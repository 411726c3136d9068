// A racer finds the bike it rides on its own object when the scene did not name one.
#include "kit/race/Racer.h"

#include "engine/core/GameObject.h"
#include "kit/bike/BikeController.h"

namespace ks::kit {

void Racer::Awake() {
    if (!bike) bike = Ref<BikeController>(gameObject().GetComponent<BikeController>());
}

}  // namespace ks::kit
