// A component that receives the pointer events of the graphics on its object and below it: the
// UI module sends each event to the nearest handler above the topmost raycast target hit.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ks {

class PointerHandler : public Component {
  public:
    // Positions are screen pixels, origin top-left.
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void OnPointerDown(glm::vec2 /*position*/) {}
    virtual void OnPointerUp(glm::vec2 /*position*/) {}
    // Press and release on this same handler.
    virtual void OnPointerClick(glm::vec2 /*position*/) {}
    // Pointer moved while it was pressed on this handler (anywhere on screen).
    virtual void OnDrag(glm::vec2 /*position*/) {}
    // Whether a press here takes the keyboard focus (input fields).
    virtual bool WantsFocus() const { return false; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // Every frame while it has the focus, after the pointer events.
    virtual void OnUpdateSelected() {}

    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

  private:
    friend class UIModule;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace ks
