// Thin streaks rushing out past the screen's sides once the bike nears its top speed, so the pace
// reads at a glance. Add it to a UI node that covers the screen; it builds its streaks under that
// node and moves them when told how fast the bike goes. Where nothing draws the overlay (headless)
// it stays hidden and moves nothing.
#pragma once

#include <array>

#include "engine/core/Component.h"

namespace ks {
class Image;
class RectTransform;
}  // namespace ks

namespace ks::kit {

class SpeedLines : public Component {
  public:
    static constexpr int kStreaks = 20;
    static constexpr float kFrom = 0.7f;  // of the top speed, where the first streaks show

    // How strong the streaks are: 0 up to kFrom of `topSpeed`, rising to 1 at it (reversing counts
    // as going forwards; a bike with no top speed shows none).
    static float Amount(float speed, float topSpeed);

    // Off for a player who asked for less motion on screen.
    bool enabled = true;

    void Awake() override;
    // Each frame: lays the streaks out for `amount` (from Amount) after `dt` seconds.
    void Show(float amount, float dt);
    // What the streaks show now: 0 while hidden.
    float shown() const { return shown_; }

  private:
    struct Streak {
        RectTransform* rect = nullptr;
        Image* image = nullptr;
        float height = 0.5f;  // up the screen, 0..1
        float phase = 0.0f;   // of its run in from the side
        float length = 1.0f;  // of the longest streak
        bool right = false;
    };
    std::array<Streak, kStreaks> streaks_{};
    float time_ = 0.0f;
    float shown_ = 0.0f;
};

}  // namespace ks::kit
