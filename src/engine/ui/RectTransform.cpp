// Anchor layout, computed from the canvas down.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace ks {

RectTransform& RectTransform::Stretch(float margin) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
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
    const glm::vec2 span = parent.size();
    const glm::vec2 aMin = parent.min + anchorMin * span;
    const glm::vec2 aMax = parent.min + anchorMax * span;
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

UIRect RectTransform::CanvasRectOf(const GameObject& object) {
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
