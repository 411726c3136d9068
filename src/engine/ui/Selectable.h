// The base of every widget the player can operate: an interactable flag and the colours that show
// normal, highlighted (hover), pressed and disabled states on its target graphic.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace ks {

class Selectable : public PointerHandler {
  public:
    struct Colours {
        glm::vec4 normal{1.0f};
        glm::vec4 highlighted{0.92f, 0.92f, 0.92f, 1.0f};
        glm::vec4 pressed{0.75f, 0.75f, 0.75f, 1.0f};
        glm::vec4 disabled{0.6f, 0.6f, 0.6f, 0.5f};
    };

    bool interactable = true;
    Colours colours;
    // The graphic tinted by state; the Graphic on this object when not set.
    Ref<Graphic> targetGraphic;

    // Interactable, active and enabled: what a pointer event needs to do anything.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    void Update() override { ApplyTint(); }
    void OnDisable() override { ApplyTint(); }

  protected:
    void ApplyTint();
};

}  // namespace ks
