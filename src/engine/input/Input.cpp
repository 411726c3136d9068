// Reads of the per-frame input state that need a bounds check.
#include "engine/input/Input.h"

namespace ks {

// Index checks for the shared input state: a request that falls outside it gets a neutral answer
// (an ended touch, no pad, 0 or false) instead of a read past the end. The gamepad reads first
// look the pad up through PadAt, then test the axis or button against the array size, so both
// indices are covered.
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{-1, {0.0f, 0.0f}, {0.0f, 0.0f}, TouchPhase::Ended};
    return state_.touches[static_cast<std::size_t>(index)];
}

// The result points into the live pad list, which grows and shrinks as events are applied, so use
// it at once and never keep it across frames.
const Input::Pad* Input::PadAt(int pad) {
    if (pad < 0 || pad >= gamepadCount()) return nullptr;
    return &state_.pads[static_cast<std::size_t>(pad)];
}

float Input::GetGamepadAxis(GamepadAxis axis, int pad) {
    const Pad* p = PadAt(pad);
    const auto i = static_cast<std::size_t>(axis);
    return p && i < kAxes ? p->axes[i] : 0.0f;
}

bool Input::GetGamepadButton(GamepadButton button, int pad) {
    const Pad* p = PadAt(pad);
    const auto i = static_cast<std::size_t>(button);
    return p && i < kButtons && p->held[i];
}

bool Input::GetGamepadButtonDown(GamepadButton button, int pad) {
    const Pad* p = PadAt(pad);
    const auto i = static_cast<std::size_t>(button);
    return p && i < kButtons && p->down[i];
}

bool Input::GetGamepadButtonUp(GamepadButton button, int pad) {
    const Pad* p = PadAt(pad);
    const auto i = static_cast<std::size_t>(button);
    return p && i < kButtons && p->up[i];
}

}  // namespace ks
