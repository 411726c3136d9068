/*
 * One sine value drives both light and height, so the stone is brightest at its highest point.
 */
#include "play/StoneFloat.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"

namespace ks {

void StoneFloat::Start() {
    light = Ref<Light>(gameObject().GetComponentInChildren<Light>());
}

void StoneFloat::Update() {
    // A stone with no light neither glows nor moves.
    Light* glow = light.get();
    if (!glow) return;
    // Taken from total game time, not accumulated; at speed 0 the stone rests at height -1 with
    // intensity 0.6.
    const float s = std::sin(static_cast<float>(Time::time) * speed);
    glow->intensity = 0.6f + 0.3f * s;
    const glm::vec3 at = transform().position();
    transform().SetPosition({at.x, -1.0f + 0.3f * s, at.z});
}

}  // namespace ks
