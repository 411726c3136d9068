// Something a canvas draws: the base of Image and Text. A raycast target also stops the pointer,
// which is how a full-screen panel keeps clicks off the buttons behind it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/UIRect.h"

namespace ks {

class Graphic : public Component {
  public:
    glm::vec4 colour{1.0f};
    bool raycastTarget = true;
    // Set by a Selectable that uses this graphic to show its state; multiplies the colour.
    glm::vec4 tint{1.0f};

    glm::vec4 drawColour() const { return colour * tint; }
    // Adds this graphic's quads for a screen rect at the canvas scale.
    virtual void Draw(DrawList2D& list, const UIRect& screen, float scale) const = 0;
};

}  // namespace ks
