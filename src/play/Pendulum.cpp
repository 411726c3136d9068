#include "play/Pendulum.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ks {

float Pendulum::StepAngle(int phase, float timer, float speed) {
    switch (phase) {
        case 0:
            return speed * (1.0f - timer);  // leaving the middle, slowing to the first end
        case 1:
            return -(timer * speed);  // back, quickening towards the middle
        case 2:
            return -(speed * (1.0f - timer));  // past it, slowing to the other end
        case 3:
            return timer * speed;  // and home again
        default:
            return 0.0f;
    }
}

void Pendulum::FixedUpdate() {
    timer += Time::fixedDeltaTime;
    // Strictly past one second: a step landing on 1.0 stays in this quarter one step more.
    if (timer > 1.0f) {
        phase = (phase + 1) % 4;
        timer = 0.0f;
    }
    transform().Rotate({0.0f, 0.0f, StepAngle(phase, timer, speed)});
}

}  // namespace ks
