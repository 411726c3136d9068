// Where a UI element sits inside its parent's rect, with Unity's meaning of each field: anchors and
// pivot are fractions of the parent (0,0 bottom-left, 1,1 top-right), sizeDelta is how much larger
// than the anchor span the element is, anchoredPosition moves the pivot from the anchors' point.
// Units are canvas units (reference pixels); y grows upwards here, while screenRect() is in screen
// pixels with y down, like everything the renderer and the pointer use.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace ks {

class Canvas;

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    // Fills the parent, inset by `margin` on every side.
    RectTransform& Stretch(float margin = 0.0f);
    // Anchored at one point of the parent (e.g. {1, 0} bottom-right) with the pivot there too.
    RectTransform& Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {0.0f, 0.0f});

    // This element placed in a parent rect (canvas units), clear of the canvas's safe-area insets
    // on each axis it does not stretch across (see Canvas).
    UIRect PlaceIn(const UIRect& parentRect) const;
    // The same with a given safe area, for a caller that places many elements in one frame.
    UIRect PlaceIn(const UIRect& parentRect, const UIRect& safeArea) const;
    // The safe area PlaceIn keeps to: unbounded when the canvas has no insets, so layout is then
    // exactly the anchors' (an element may hang past the window's edge on purpose).
    static UIRect SafeFrame();
    // Computed now from the chain of parents up to the canvas.
    UIRect canvasRect() const;
    UIRect screenRect() const;

    // The rect an object's UI lives in: its own RectTransform's, else its parent's, up to the canvas.
    static UIRect CanvasRectOf(const GameObject& object);
};

}  // namespace ks
