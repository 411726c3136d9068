// One on-screen riding button (left, right, brake, accelerate): held while a finger rests on it,
// written straight into TouchControls so the player's controls see it in the same frame.
#pragma once

#include "engine/ui/PointerHandler.h"
#include "kit/input/TouchControls.h"

namespace ks::kit {

class TouchButton : public PointerHandler {
  public:
    // The flag of TouchControls::Current() this button holds.
    bool TouchControls::*flag = nullptr;

    bool held() const { return held_; }

    void OnPointerDown(glm::vec2 position) override;
    void OnPointerUp(glm::vec2 position) override;
    void Update() override;
    void OnDisable() override;

  private:
    void Set(bool held);

    // The UI module reports only the primary pointer; other fingers are read from the touches.
    bool pointerHeld_ = false;
    bool held_ = false;
};

}  // namespace ks::kit
