// The on-screen touch buttons' held state: the race HUD's buttons write it, the player's controls
// read it. Plain flags, because a finger can hold several buttons at once.
#pragma once

namespace ks::kit {

struct TouchControls {
    bool left = false;
    bool right = false;
    bool brake = false;
    bool accelerate = false;
    bool lookBack = false;  // the chase camera shows behind while held

    static TouchControls& Current() {
        static TouchControls held;
        return held;
    }
    void Release() { *this = TouchControls{}; }
};

}  // namespace ks::kit
