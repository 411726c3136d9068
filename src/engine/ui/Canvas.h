// The root of a piece of UI drawn over the 3D scene. It covers the screen and scales everything
// under it from the 1280x720 reference so that the whole reference area always fits:
// scale = min(width / 1280, height / 720). A wider screen (a phone) keeps 720 units of height and
// shows more width at the sides; a squarer one (16:10, 4:3) keeps 1280 units of width and shows
// more height above and below. Either way the canvas is at least 1280x720 units, so a layout made
// for 16:9 never loses room and its anchors still hold at the window's edges.
//
// The safe area is the part of the canvas that controls and text stay inside: the system's insets
// (a notch, rounded corners) where the platform reports them and, on a window wider than 16:9 (a
// phone held sideways), at least kWideInset at the left and right. It never shrinks below the
// 1280x720 reference. Layout applies it for every canvas (see RectTransform::PlaceIn): what is
// stretched across its parent still reaches the window's edges, so backgrounds and bars fill the
// window while what is anchored at a side or a corner stays clear of the notch.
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
    // The canvas in its own units: y up, origin bottom-left, at least 1280 wide and 720 high.
    static UIRect canvasRect();
    // Canvas units (y up) to screen pixels (y down) and back.
    static glm::vec2 ToScreen(glm::vec2 canvasPoint);
    static glm::vec2 ToCanvas(glm::vec2 screenPoint);
    static UIRect ToScreen(const UIRect& canvas);

    static constexpr float kWideInset = 48.0f;
    struct Insets {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
        bool none() const { return left <= 0.0f && right <= 0.0f && top <= 0.0f && bottom <= 0.0f; }
    };
    // The margins of the safe area inside canvasRect(), in canvas units.
    static Insets safeInsets();
    static UIRect safeArea();

    // Not under another Canvas.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
