// Motion in the UI: elements that ease in when shown and out when hidden, and buttons that sink a
// little while pressed. Only the picture moves. Layout, hit-testing and the active state change at
// once, so a press lands where a widget will settle and a script sees the new state straight away;
// the UI module draws each element with the look its transition has at that moment.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ks {

struct Motion {
    // The player's "reduced motion" choice: everything switches at once, nothing eases or sinks.
    static inline bool reduced = false;
    // How far a pressed button shrinks about its centre.
    static constexpr float pressedScale = 0.96f;
};

// On a panel, dialog or prompt: shown, it fades in while sliding from `slide` to where it sits over
// `duration`; hidden, it is still drawn (not hit) a little more briefly, fading out the way it came. Timed in
// unscaled seconds, so a paused race still animates its pause panel.
class ShowTransition : public Component {
  public:
    float duration = 0.22f;
    glm::vec2 slide{0.0f, -24.0f};  // canvas units, y up: from a little below

    struct Look {
        float alpha = 1.0f;
        glm::vec2 offset{0.0f};  // canvas units, y up
    };
    // How the element looks now: settled once the easing is over, or always under reduced motion.
    Look LookNow() const;
    // Hidden, but its picture is still easing out.
    bool fadingOut() const;

    // Called by the UI module each time it draws the element shown.
    void MarkDrawn() const { drawn_ = true; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    double since_ = -1.0e9;  // when it was last shown or hidden
    bool shown_ = false;
    // Drawn since it was shown: only what the player saw fades out (not a panel built hidden).
    mutable bool drawn_ = false;
};

}  // namespace ks
