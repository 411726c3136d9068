// Canvas scaling and its registration with the UI module.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"

namespace ks {

// Everything here is worked out afresh on each call from the Screen's current size and insets, so
// a resize needs no notice and no result should be kept across one. scaleFactor() is the base: the
// rectangle, both point conversions and the insets divide or multiply by it, and its 1 for an
// empty window keeps those divisions defined. The remaining methods find out whether a canvas is
// nested and keep the UI module's register in step with enabling.
float Canvas::scaleFactor() {
    if (Screen::width <= 0 || Screen::height <= 0) return 1.0f;
    const float byWidth = static_cast<float>(Screen::width) / static_cast<float>(Screen::kReferenceWidth);
    const float byHeight = static_cast<float>(Screen::height) / static_cast<float>(Screen::kReferenceHeight);
    // At 1920x1440 the ratios are 1.5 and 2; taking 1.5 gives a canvas of 1280x960 units.
    return std::min(byWidth, byHeight);
}

UIRect Canvas::canvasRect() {
    const float s = scaleFactor();
    return {{0.0f, 0.0f}, {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s}};
}

glm::vec2 Canvas::ToScreen(glm::vec2 p) {
    const float s = scaleFactor();
    return {p.x * s, static_cast<float>(Screen::height) - p.y * s};
}

glm::vec2 Canvas::ToCanvas(glm::vec2 p) {
    const float s = scaleFactor();
    return {p.x / s, (static_cast<float>(Screen::height) - p.y) / s};
}

UIRect Canvas::ToScreen(const UIRect& c) {
    // The y flip turns the canvas rectangle's top into the smaller screen y, so min.x pairs with
    // max.y to keep the result's min above and left of its max.
    const glm::vec2 a = ToScreen({c.min.x, c.max.y});
    const glm::vec2 b = ToScreen({c.max.x, c.min.y});
    return {a, b};
}

Canvas::Insets Canvas::safeInsets() {
    const float s = scaleFactor();
    const UIRect canvas = canvasRect();
    const ScreenInsets& system = Screen::systemInsets;
    Insets in{static_cast<float>(system.left) / s, static_cast<float>(system.right) / s,
              static_cast<float>(system.top) / s, static_cast<float>(system.bottom) / s};
    // The room beyond the reference on each side: a wide window's margins come out of it, and no
    // inset may take more, so a layout made for 1280x720 always fits the safe area.
    const float spareX =
        std::max(0.0f, (canvas.width() - static_cast<float>(Screen::kReferenceWidth)) * 0.5f);
    const float spareY =
        std::max(0.0f, (canvas.height() - static_cast<float>(Screen::kReferenceHeight)) * 0.5f);
    const float wide = std::min(kWideInset, spareX);
    // At 1600x720 the scale is 1 and spareX is 160, so a side with no system inset gets 48 and one
    // of 200 is cut to 160.
    in.left = std::min(std::max(in.left, wide), spareX);
    in.right = std::min(std::max(in.right, wide), spareX);
    in.top = std::min(in.top, spareY);
    in.bottom = std::min(in.bottom, spareY);
    return in;
}

UIRect Canvas::safeArea() {
    const UIRect canvas = canvasRect();
    const Insets in = safeInsets();
    return {{canvas.min.x + in.left, canvas.min.y + in.bottom},
            {canvas.max.x - in.right, canvas.max.y - in.top}};
}

bool Canvas::isRootCanvas() const {
    // The walk starts at the parent, since this object's own Canvas must not count.
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    UIModule::Get().Register(*this);
}

void Canvas::OnDisable() {
    if (UIModule* m = UIModule::Find()) m->Unregister(*this);
}

}  // namespace ks
