/*
 * Draws the poster's textures, builds its canvas and runs the advert from countdown to close.
 * Create lays out the objects, pauses the sound and calls Refresh once; from then on Update adds
 * real time and Refresh turns the time left into the caption and the visible button. Both buttons
 * and a forced outcome end in Close, which restores the sound, destroys the object and reports
 * whether the countdown had run out. The done_ flag ties these together: once it is set, Update,
 * Close and OnDestroy do nothing more.
 */
#include "sdk/ads/HouseAdvert.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Theme.h"
#include "sdk/ads/AdSandbox.h"

namespace ks::ads {
namespace {

constexpr glm::vec4 kDeep = Rgb(0x060A14);
constexpr int kSortingOrder = 1000;  // over every scene's canvas

// Distance from p to the nearest point of the segment a-b. The projection h is clamped to the
// ends: for a (0,0), b (10,0) and p (13,4) it is 1.3, cut to 1, which leaves the distance from b,
// 5. The 1e-6 floor avoids a division by zero when a and b coincide.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float h = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - a - ab * h);
}

// A sport bike leaning into a bend, white wheels and frame with an orange fairing, 384x192, y down.
std::shared_ptr<Texture> Bike() {
    constexpr int kW = 384, kH = 192;
    auto t = std::make_shared<Texture>(kW, kH);
    const glm::vec2 rear{96, 140}, front{296, 140};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            // The shapes are signed distances in pixels, negative inside, and min joins them. A
            // wheel is a ring of radius 38 and half-width 8, so it covers radii 30 to 46; the
            // other shapes are thick segments and one disc.
            const float wheels =
                std::min(std::abs(glm::length(p - rear) - 38.0f), std::abs(glm::length(p - front) - 38.0f)) -
                8.0f;
            const float frame = std::min({Segment(p, rear, {186, 112}), Segment(p, front, {262, 56}),
                                          Segment(p, {186, 112}, {262, 56})}) -
                                7.0f;
            const float fairing =
                std::min({Segment(p, {150, 92}, {270, 64}) - 20.0f, Segment(p, {236, 52}, {286, 40}) - 12.0f,
                          Segment(p, {12, 70}, {110, 70}) - 5.0f, Segment(p, {28, 100}, {100, 100}) - 5.0f});
            const float rider = std::min({Segment(p, {176, 66}, {232, 36}) - 16.0f,
                                          glm::length(p - glm::vec2{250, 28}) - 20.0f,
                                          Segment(p, {180, 74}, {214, 110}) - 10.0f});
            const float white = std::min({wheels, frame, rider});
            // Turns distance into coverage over a one-pixel edge: -0.5 gives 1, 0 gives 0.5 and
            // 0.5 gives 0, which smooths the outline.
            const float cw = std::clamp(0.5f - white, 0.0f, 1.0f);
            const float co = std::clamp(0.5f - fairing, 0.0f, 1.0f);
            const float a = std::max(cw, co);
            if (a <= 0.0f) continue;
            // On a tie white wins, so wheels, frame and rider appear in front of the fairing where
            // both cover a pixel fully.
            const glm::vec4 c = cw >= co ? Theme::text : Theme::accent;
            t->SetPixel(x, y, {glm::vec3(c), a});
        }
    t->wrap = Texture::Wrap::Clamp;
    t->Apply();
    return t;
}

// One pixel wide is enough because the gradient only changes with y and the image is stretched
// over the screen. Dividing by kH - 1 makes row 0 exactly navy and row 127 exactly kDeep.
std::shared_ptr<Texture> Backdrop() {
    constexpr int kH = 128;
    auto t = std::make_shared<Texture>(1, kH);
    for (int y = 0; y < kH; ++y)
        t->SetPixel(0, y, glm::mix(Theme::navy, kDeep, static_cast<float>(y) / (kH - 1)));
    t->wrap = Texture::Wrap::Clamp;
    t->mipmaps = false;
    t->Apply();
    return t;
}

const std::shared_ptr<Texture>& Shared(std::shared_ptr<Texture> (*make)()) {
    // One per kind for the run: the poster never changes.
    static std::shared_ptr<Texture> bike, backdrop;
    // The maker's address picks the slot, and anything but Bike lands in the backdrop slot. A
    // third kind of texture needs a slot of its own here, or it would get the backdrop.
    auto& slot = make == &Bike ? bike : backdrop;
    if (!slot) slot = make();
    return slot;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
            glm::vec2 size, glm::vec2 offset, int fontSize, bool bold, glm::vec4 colour) {
    GameObject& g = parent.AddChild(name);
    g.AddComponent<RectTransform>().Place(anchor, size, offset);
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.colour = colour;
    return t;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                   glm::vec2 size, glm::vec2 offset, bool accent) {
    GameObject& g = parent.AddChild(name);
    g.AddComponent<RectTransform>().Place(anchor, size, offset);
    auto& face = g.AddComponent<Image>();
    face.colour = accent ? Theme::accent : Theme::secondary;
    face.cornerRadius = Theme::cornerRadius;
    Text& caption = Label(g, "Label", label, {0.5f, 0.5f}, size, {}, Theme::buttonSize, true, Theme::navy);
    // The caption covers the whole face, so it must not take the presses meant for the button.
    caption.raycastTarget = false;
    return g.AddComponent<Button>();
}

}  // namespace

// Needs a running engine, which ShowFullScreen checks before it calls this. The closed callback is
// set by the caller afterwards, so nothing in here may end the advert.
HouseAdvert& HouseAdvert::Create(const std::string& heading, double countdown, bool skippable,
                                 bool rewarded) {
    Engine& engine = *Engine::Current();
    GameObject& g = engine.survivors().CreateObject(kObjectName);
    g.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    g.AddComponent<RectTransform>();

    GameObject& back = g.AddChild("Backdrop");
    back.AddComponent<RectTransform>().Stretch();
    auto& backImage = back.AddComponent<Image>();  // catches every press meant for the game below
    backImage.texture = Shared(&Backdrop);

    GameObject& stripe = back.AddChild("Stripe");
    stripe.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {1280.0f, 10.0f}, {0.0f, -96.0f});
    stripe.AddComponent<Image>().colour = Theme::accent;

    Label(back, "Heading", heading, {0.0f, 1.0f}, {520.0f, 64.0f}, {248.0f, -Theme::safeMargin},
          Theme::bodySize, true, Theme::secondary)
        .alignment = TextAnchor::MiddleLeft;
    GameObject& bike = back.AddChild("Bike");
    // 1.5 times the 384x192 texture, which keeps its 2:1 shape.
    bike.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {576.0f, 288.0f}, {0.0f, 60.0f});
    bike.AddComponent<Image>().texture = Shared(&Bike);
    Label(back, "Slogan", "LEAN IN. OPEN IT UP.", {0.5f, 0.5f}, {1000.0f, 64.0f}, {0.0f, -150.0f}, 56, true,
          Theme::text);
    Label(back, "Tagline", "KICKSTAND  -  ten bikes, three worlds, one finish line", {0.5f, 0.5f},
          {1000.0f, 40.0f}, {0.0f, -206.0f}, Theme::bodySize, false, Theme::secondary);

    auto& advert = g.AddComponent<HouseAdvert>();
    advert.countdown = countdown;
    advert.skippable = skippable;
    advert.rewarded = rewarded;

    GameObject& chip = back.AddChild("CountdownChip");
    chip.AddComponent<RectTransform>().Place({1.0f, 1.0f}, {260.0f, 64.0f},
                                             {-Theme::safeMargin, -Theme::safeMargin});
    auto& chipImage = chip.AddComponent<Image>();
    chipImage.colour = Theme::control;
    chipImage.cornerRadius = Theme::cornerRadius;
    advert.countdownText_ = &Label(chip, "Countdown", "", {0.5f, 0.5f}, {240.0f, 64.0f}, {},
                                   Theme::buttonSize, true, Theme::accent);
    // The listeners hold a Ref and test it, so a press that comes after the advert has gone does
    // nothing.
    Ref<HouseAdvert> self = &advert;
    Button& skip = MakeButton(back, "AdSkip", "SKIP", {0.0f, 1.0f}, {200.0f, 64.0f},
                              {Theme::safeMargin, -Theme::safeMargin}, false);
    skip.onClick.AddPersistentListener([self] {
        if (self) self->Close();
    });
    advert.skip_ = &skip;
    Button& close = MakeButton(back, "AdClose", "CLOSE", {1.0f, 0.0f}, {240.0f, 80.0f},
                               {-Theme::safeMargin, Theme::safeMargin}, true);
    close.onClick.AddPersistentListener([self] {
        if (self) self->Close();
    });
    advert.close_ = &close;

    // Save the game's own pause state before overwriting it: a game that was already silent must
    // stay so after the advert.
    advert.pausedBefore_ = AudioListener::pause;
    AudioListener::pause = true;
    // Sets the caption and hides the button that does not apply yet, without waiting for the first
    // Update.
    advert.Refresh();
    return advert;
}

void HouseAdvert::Update() {
    if (done_) return;
    elapsed_ += Time::unscaledDeltaTime;
    Refresh();
    // A forced outcome plays itself out, so tests need not press anything.
    const auto forced = AdSandbox::Forced();
    // A forced skip closes after one second or half the countdown, whichever is sooner, so that it
    // normally ends unwatched: 5 s closes at 1 s, 1 s at 0.5 s. It ignores skippable. A forced
    // completion waits half a second past the end, 5.5 s for a countdown of 5. With nothing
    // forced, both comparisons are false.
    if (forced == Outcome::Skipped && elapsed_ + 1e-6 >= std::min(1.0, countdown * 0.5)) {
        Close();
    } else if (forced == Outcome::Completed && elapsed_ + 1e-6 >= countdown + 0.5) {
        Close();
    }
}

void HouseAdvert::Refresh() {
    const double left = std::max(0.0, countdown - elapsed_);
    if (countdownText_) {
        // Rounds up, so 4.2 s left reads 5 and the number stays above 0 until the end. The small
        // subtraction keeps a rounding error just above 3 from reading 4.
        const std::string seconds = std::to_string(static_cast<int>(std::ceil(left - 1e-6)));
        if (rewarded)
            countdownText_->text = left > 0.0 ? "REWARD IN " + seconds : "REWARD EARNED";
        else
            countdownText_->text = left > 0.0 ? "CLOSE IN " + seconds : "THANKS!";
    }
    // The two buttons are never active together: skip needs time left, close needs none. An advert
    // that is not skippable shows no button during the countdown.
    if (skip_) skip_->gameObject().SetActive(skippable && left > 0.0);
    if (close_) close_->gameObject().SetActive(left <= 0.0);
}

// The order matters. done_ goes first, so a second call cannot report twice, and the sound is
// restored before the report, so an advert opened from the callback saves the game's pause state
// and not this one's. The callback is moved to a local and no longer depends on the component.
void HouseAdvert::Close() {
    if (done_) return;
    done_ = true;
    const bool sawItAll = watched();
    AudioListener::pause = pausedBefore_;
    Object::Destroy(gameObject());
    if (auto report = std::move(closed)) report(sawItAll);
}

void HouseAdvert::OnDestroy() {
    // Gone without a close (the engine shutting down): the sound must not stay paused.
    if (!done_) AudioListener::pause = pausedBefore_;
}

}  // namespace ks::ads
