// The root of a piece of UI drawn over the 3D scene. It covers the screen and scales everything
// under it from the 1280x720 reference by matching height: scale = Screen::height / 720, so a
// wider screen shows more canvas width rather than bigger buttons.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace ks {

class Canvas : public Component {
  public:
    // Canvases with a higher order draw over (and take the pointer before) lower ones; equal
    // orders keep hierarchy order. A Canvas inside another canvas is part of the outer one.
    int sortingOrder = 0;

    static float scaleFactor();
    // The canvas in its own units: y up, origin bottom-left, 720 units high.
    static UIRect canvasRect();
    // Canvas units (y up) to screen pixels (y down) and back.
    static glm::vec2 ToScreen(glm::vec2 canvasPoint);
    static glm::vec2 ToCanvas(glm::vec2 screenPoint);
    static UIRect ToScreen(const UIRect& canvas);

    // Not under another Canvas.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
