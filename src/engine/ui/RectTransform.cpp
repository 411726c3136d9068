// Anchor layout, computed from the canvas down.
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace ks {

// Turns anchors, pivot and size into rects by walking from an object up to the canvas and placing
// each level inside the one above. PlaceIn with a given safe area does the arithmetic, and
// CanvasRectOf recurses through the parents to supply its parent rect. No result is stored, so a
// changed field shows in the next call.
RectTransform& RectTransform::Stretch(float margin) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    // The size is the anchor span plus sizeDelta, so the margin comes off twice: 10 in a 200-wide
    // parent gives 180, from 10 to 190.
    sizeDelta = {-2.0f * margin, -2.0f * margin};
    anchoredPosition = {0.0f, 0.0f};
    return *this;
}

RectTransform& RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    anchoredPosition = offset;
    return *this;
}

UIRect RectTransform::PlaceIn(const UIRect& parent) const {
    return PlaceIn(parent, SafeFrame());
}

UIRect RectTransform::SafeFrame() {
    if (Canvas::safeInsets().none()) {
        // With bounds this wide, the parent's own edges win both comparisons in PlaceIn.
        constexpr float kAll = std::numeric_limits<float>::max();
        return {{-kAll, -kAll}, {kAll, kAll}};
    }
    return Canvas::safeArea();
}

UIRect RectTransform::PlaceIn(const UIRect& parent, const UIRect& safe) const {
    // On an axis where the element spans its whole parent it spans all of it (a backdrop, a bar);
    // anchored anywhere else, it is placed in the part of the parent inside the safe area.
    UIRect frame = parent;
    for (int axis = 0; axis < 2; ++axis) {
        if (anchorMin[axis] <= 0.0f && anchorMax[axis] >= 1.0f) continue;
        const float lo = std::max(parent.min[axis], safe.min[axis]);
        const float hi = std::min(parent.max[axis], safe.max[axis]);
        // If the parent lies outside the safe area on this axis, it keeps the parent's full extent
        // rather than an inverted one.
        if (lo < hi) {
            frame.min[axis] = lo;
            frame.max[axis] = hi;
        }
    }
    const glm::vec2 span = frame.size();
    const glm::vec2 aMin = frame.min + anchorMin * span;
    const glm::vec2 aMax = frame.min + anchorMax * span;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    // In a parent from 0 to 200, anchor and pivot 1, size 50 and offset -10 put the pivot at 190
    // and the element from 140 to 190.
    const glm::vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

UIRect RectTransform::CanvasRectOf(const GameObject& object) {
    // A root canvas ends the recursion before any RectTransform of its own is considered.
    if (object.GetComponent<Canvas>() && object.GetComponent<Canvas>()->isRootCanvas())
        return Canvas::canvasRect();
    const GameObject* parent = object.parent();
    const UIRect parentRect = parent ? CanvasRectOf(*parent) : Canvas::canvasRect();
    if (const auto* rt = object.GetComponent<RectTransform>()) return rt->PlaceIn(parentRect);
    return parentRect;
}

UIRect RectTransform::canvasRect() const {
    return CanvasRectOf(gameObject());
}

UIRect RectTransform::screenRect() const {
    return Canvas::ToScreen(canvasRect());
}

}  // namespace ks
