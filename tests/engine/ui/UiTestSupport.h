// Small builders for UI test scenes: a canvas, buttons and panels placed in reference units.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ks::test {

inline GameObject& MakeCanvas(GameObject& g, int sortingOrder = 0) {
    g.AddComponent<Canvas>().sortingOrder = sortingOrder;
    g.AddComponent<RectTransform>();
    return g;
}

// An element anchored at the canvas's bottom-left corner with its own bottom-left at `at`.
inline GameObject& MakeImage(GameObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
    GameObject& g = parent.AddChild(name);
    auto& rt = g.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.0f, 0.0f};
    rt.anchoredPosition = at;
    rt.sizeDelta = size;
    g.AddComponent<Image>();
    return g;
}

inline Button& MakeButton(GameObject& parent, const std::string& name, glm::vec2 at,
                          glm::vec2 size = {200, 80}, const std::string& label = "") {
    GameObject& g = MakeImage(parent, name, at, size);
    if (!label.empty()) {
        GameObject& l = g.AddChild("Label");
        l.AddComponent<RectTransform>().Stretch();
        l.AddComponent<Text>().text = label;
    }
    return g.AddComponent<Button>();
}

// Canvas units (y up) to the screen pixel at that point (y down).
inline glm::vec2 At(glm::vec2 canvasPoint) {
    return Canvas::ToScreen(canvasPoint);
}

}  // namespace ks::test
