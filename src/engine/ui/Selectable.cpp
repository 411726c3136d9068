// State colours.
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

namespace ks {

// Picks the first matching state, so disabled beats pressed and pressed beats highlighted; a press
// dragged off the widget shows normal until the pointer comes back.
void Selectable::ApplyTint() {
    Graphic* g = targetGraphic ? targetGraphic.get() : gameObject().GetComponent<Graphic>();
    if (!g) return;
    if (!interactable)
        g->tint = colours.disabled;
    else if (isPointerDown() && isPointerInside())
        g->tint = colours.pressed;
    else if (isPointerInside())
        g->tint = colours.highlighted;
    else
        g->tint = colours.normal;
}

}  // namespace ks
