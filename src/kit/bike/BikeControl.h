// What a rider asks of a bike this frame, and what the bike is built to do. The player's controls
// and an AI rider both write a BikeControl, so both ride exactly the same machine.
#pragma once

namespace ks::kit {

struct BikeControl {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1; with no throttle and the bike stopped it reverses slowly
    float steer = 0.0f;     // -1 full left .. +1 full right
    bool reset = false;     // put the bike back on the course at its last passed point
};

// The catalogue's four stats, each from 0 to 1, as the garage's bars show them.
struct BikeStats {
    float speed = 0.5f;  // top speed
    float acceleration = 0.5f;
    float handling = 0.5f;  // steering rate and grip in corners
    float braking = 0.5f;
};

}  // namespace ks::kit
