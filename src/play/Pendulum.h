// A swinging prop: rocks its object to and fro about its own z axis on the physics step, in four
// quarters of just over a second each, so its configured orientation is the middle of the swing.
#pragma once

#include "engine/core/Component.h"

namespace ks {

class Pendulum : public Component {
  public:
    float timer = 0.0f;  // seconds of physics time in the current quarter
    float speed = 1.0f;  // peak rotation per physics step, degrees
    int phase = 0;       // the quarter of the swing, 0 to 3

    // The rotation of one step, degrees, for a phase and the time spent in it: a triangle wave.
    static float StepAngle(int phase, float timer, float speed);

    void FixedUpdate() override;
};

}  // namespace ks
