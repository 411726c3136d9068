// Holding a touch button with the pointer or with any finger on it.
#include "kit/hud/TouchButton.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace ks::kit {

void TouchButton::OnPointerDown(glm::vec2) {
    pointerHeld_ = true;
    Set(true);
}

void TouchButton::OnPointerUp(glm::vec2) {
    pointerHeld_ = false;
    Update();
}

void TouchButton::Update() {
    bool held = pointerHeld_;
    // Where the button is on the screen matters only to a finger on it (and takes a walk up its
    // parents to find).
    if (!held && Input::touchCount() > 0) {
        if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
            const UIRect screen = rect->screenRect();
            for (int i = 0, n = Input::touchCount(); i < n && !held; ++i) {
                const Touch t = Input::GetTouch(i);
                held = t.phase != TouchPhase::Ended && screen.Contains(t.position);
            }
        }
    }
    Set(held);
}

void TouchButton::OnDisable() {
    // A hidden button must not leave the bike steering or braking.
    pointerHeld_ = false;
    Set(false);
}

void TouchButton::Set(bool held) {
    if (held == held_) return;
    held_ = held;
    if (flag) TouchControls::Current().*flag = held;
}

}  // namespace ks::kit
