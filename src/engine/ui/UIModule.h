// The UI's part of the frame. BeginFrame (after the input module has applied this frame's
// events) sends pointer events to widgets: the pointer hits the topmost active raycast target,
// in canvas order (sortingOrder, then hierarchy) and within a canvas later siblings over earlier
// ones. EndFrame lays out every active canvas and refills DrawList2D::Overlay() in the same order,
// each element drawn with its motion of the moment (Motion.h): a panel easing in or out, a button
// sinking under the pointer. The pointer and ForEachGraphic see the layout, never the motion.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace ks {

class UIModule : public EngineModule {
  public:
    // Loads the fonts (a missing font file throws, naming it) and makes sure an input module is
    // there, added before this one.
    UIModule();

    // Starts baking the theme's text sizes at the current screen scale on workers, so the first
    // menu or HUD shown does not stall a frame baking atlases (tens of ms at large sizes). Call at
    // start-up, once the screen's size is known. The race's other sizes follow one a frame.
    static void PrewarmFonts();

    // The running engine's UI module, or null.
    static UIModule* Find();
    // The running engine's UI module, added when missing (outside any module hook).
    static UIModule& Get();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Active root canvases in drawing order.
    std::vector<Canvas*> canvases() const;

    // Every active, enabled graphic with its screen rect, in drawing order.
    void ForEachGraphic(const std::function<void(Graphic&, const UIRect&)>& visit) const;
    // The topmost raycast target under a screen point, or null.
    Graphic* RaycastAt(glm::vec2 screen) const;
    // The handler that a press at a screen point reaches: the nearest active one at or above the
    // graphic hit. Null when nothing is hit or the hit graphic has no handler (a covering panel).
    PointerHandler* HandlerAt(glm::vec2 screen) const;

    PointerHandler* selected() const { return selected_.get(); }
    void SetSelected(PointerHandler* handler);

    // Off where nothing draws the overlay (the headless backend): the frame then lays out no
    // glyphs and fills no quads, whatever the labels hold.
    bool drawsOverlay = true;

    void BeginFrame() override;
    void EndFrame() override;
    void Draw(DrawList2D& list) const;

  private:
    void Hover(PointerHandler* now);

    std::vector<Ref<Canvas>> canvases_;
    Ref<PointerHandler> pressed_;
    Ref<PointerHandler> hovered_;
    Ref<PointerHandler> selected_;
    bool pointerSeen_ = false;
};

}  // namespace ks
