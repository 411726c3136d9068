// The streaks are plain thin bars on the overlay, a score of quads a frame: each runs from inside
// the screen out past its side, and they reach further in, grow longer and brighten with speed.
#include "kit/hud/SpeedLines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"

namespace ks::kit {
namespace {

constexpr float kRun = 0.42f;       // seconds a streak takes from its start to the side, at full speed
constexpr float kThickness = 3.0f;  // canvas units
constexpr float kAlpha = 0.7f;      // at full strength, in the middle of its run

float Fraction(float x) {
    return x - std::floor(x);
}

}  // namespace

float SpeedLines::Amount(float speed, float topSpeed) {
    if (!(topSpeed > 0.0f) || !std::isfinite(speed)) return 0.0f;
    return std::clamp((std::fabs(speed) / topSpeed - kFrom) / (1.0f - kFrom), 0.0f, 1.0f);
}

void SpeedLines::Awake() {
    for (int i = 0; i < kStreaks; ++i) {
        const float k = static_cast<float>(i);
        Streak& s = streaks_[static_cast<std::size_t>(i)];
        s.right = i % 2 == 1;
        // Spread up the middle of the sides, beside the road and the horizon, where the readouts
        // leave room, without a pattern the eye picks out.
        s.height = 0.28f + 0.44f * Fraction(0.3f + k * 0.618034f);
        s.phase = Fraction(k * 0.381966f + (s.right ? 0.5f : 0.0f));
        s.length = 0.55f + 0.45f * Fraction(k * 0.754878f);
        const glm::vec2 anchor{s.right ? 1.0f : 0.0f, s.height};
        GameObject& g = MakeNode(gameObject(), "streak" + std::to_string(i), {anchor, {0.0f, kThickness}});
        s.rect = g.GetComponent<RectTransform>();
        s.image = &AddFill(g, WithAlpha(Theme::text, 0.0f), kThickness * 0.5f, false);
    }
    gameObject().SetActive(false);
}

void SpeedLines::Show(float amount, float dt) {
    const UIModule* ui = UIModule::Find();
    const float a =
        enabled && ui && ui->drawsOverlay && std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    const bool visible = a > 0.01f;
    shown_ = visible ? a : 0.0f;
    if (gameObject().activeSelf() != visible) gameObject().SetActive(visible);
    if (!visible) return;

    // Faster streaks as the bike gets faster; a slow frame never skips them a whole run ahead.
    time_ = Fraction(time_ + std::clamp(dt, 0.0f, 0.1f) * (0.6f + 0.4f * a) / kRun);
    const float reach = 120.0f + 180.0f * a;  // how far in from the side a streak starts
    const float longest = 60.0f + 240.0f * a;
    for (Streak& s : streaks_) {
        const float run = Fraction(time_ + s.phase);
        const float length = longest * s.length;
        const float head = reach * (1.0f - run);  // the inner end, from the side
        const float tail = head - length;         // off the side for part of the run
        s.rect->sizeDelta = {length, kThickness};
        s.rect->anchoredPosition.x = s.right ? -tail : tail;
        s.image->colour.a = kAlpha * a * std::sin(3.14159265f * run);
    }
}

}  // namespace ks::kit
