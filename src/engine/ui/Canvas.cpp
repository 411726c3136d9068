// Canvas scaling and its registration with the UI module.
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIModule.h"

namespace ks {

float Canvas::scaleFactor() {
    if (Screen::width <= 0 || Screen::height <= 0) return 1.0f;
    const float byWidth = static_cast<float>(Screen::width) / static_cast<float>(Screen::kReferenceWidth);
    const float byHeight = static_cast<float>(Screen::height) / static_cast<float>(Screen::kReferenceHeight);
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
    const glm::vec2 a = ToScreen({c.min.x, c.max.y});
    const glm::vec2 b = ToScreen({c.max.x, c.min.y});
    return {a, b};
}

bool Canvas::isRootCanvas() const {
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
