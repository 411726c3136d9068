// A button: onClick fires on press and release over it while it is interactable.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace ks {

class Button : public Selectable {
  public:
    UIEvent<> onClick;

    void OnPointerClick(glm::vec2) override {
        if (IsInteractable()) onClick.Invoke();
    }
};

}  // namespace ks
