#include "content/FrameRateReadout.h"

#include "engine/ui/Widgets.h"
#include "profile/FPSCS.h"
#include "state/Keys.h"

namespace ks::content {

void AddFrameRateReadout(Scene& scene) {
    if (!FPSCS::requested && keys::Get(keys::ShowFps) != 1) return;
    GameObject& canvas = MakeCanvas(scene, "FPSCanvas", 50);
    // Small, along the top edge: over the sky, and above the play scene's win-rule block.
    Text& text = MakeOutlinedLabel(canvas, "FPSText", "", {{0.5f, 1.0f}, {240.0f, 24.0f}, {0.0f, -3.0f}},
                                   Theme::captionSize, true, TextAnchor::MiddleCenter, Theme::secondary);
    auto& fps = text.gameObject().AddComponent<FPSCS>();
    fps.FPSText = &text;
}

}  // namespace ks::content
