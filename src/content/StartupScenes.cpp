// The first two scenes a player sees: the "KICKSTAND" title card (the start-up scene) and the
// splash with its loading bar. The art is drawn here in code, so the repository holds no images.
#include "content/StartupScenes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/Widgets.h"
#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "scenes/MainScene.h"
#include "scenes/SceneLoaderNew.h"
#include "scenes/SceneNames.h"

namespace ks::content {
namespace {

constexpr glm::vec4 kSkyTop = Rgb(0x1D2E55);     // a step lighter than the panels' navy
constexpr glm::vec4 kSkyBottom = Rgb(0x060A14);  // nearly black, so the title stands out
constexpr glm::vec4 kTrack = Rgb(0x2A3B5F);      // the bar's empty track, as the widgets' controls
constexpr float kCardSeconds = 2.0f;             // how long the title card holds before the splash

// A vertical gradient, top to bottom; stretched over the screen it stays smooth at any width.
std::shared_ptr<Texture> Gradient(glm::vec4 top, glm::vec4 bottom) {
    constexpr int kHeight = 256;
    auto t = std::make_shared<Texture>(1, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const float f = static_cast<float>(y) / (kHeight - 1);
        t->SetPixel(0, y, glm::mix(top, bottom, f * f * (3.0f - 2.0f * f)));
    }
    t->wrap = Texture::Wrap::Clamp;
    t->mipmaps = false;
    t->Apply();
    return t;
}

// Signed distances (pixels, negative inside) of the shapes the bike is drawn from.
struct Capsule {
    glm::vec2 a, b;
    float width;
    float Distance(glm::vec2 p) const {
        const glm::vec2 ab = b - a;
        const float h = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(p - a - ab * h) - width * 0.5f;
    }
};
struct Ring {
    glm::vec2 centre;
    float radius, width;
    float Distance(glm::vec2 p) const { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; }
};

// A sport bike and its rider leaning into the throttle, with speed lines behind: white frame,
// wheels and rider, orange fairing. 512x256, y down, anti-aliased by distance.
std::shared_ptr<Texture> BikeSilhouette() {
    constexpr int kW = 512, kH = 256;
    const std::vector<Ring> wheels{{{140, 186}, 54, 15}, {{392, 186}, 54, 15}};
    const std::vector<Capsule> white{
        {{140, 186}, {140, 186}, 22}, {{392, 186}, {392, 186}, 22},  // hubs
        {{140, 186}, {252, 160}, 15},                                // swing arm
        {{392, 186}, {352, 80}, 14},                                 // fork
        {{352, 80}, {334, 66}, 12},                                  // bars
        {{236, 146}, {300, 138}, 40},                                // engine
        {{226, 84}, {300, 46}, 38},                                  // torso
        {{318, 34}, {318, 34}, 48},                                  // helmet
        {{300, 50}, {340, 72}, 15},                                  // arm
        {{228, 94}, {286, 122}, 26},  {{286, 122}, {262, 156}, 20},  // leg
    };
    const std::vector<Capsule> orange{
        {{250, 102}, {344, 92}, 42},   // tank and fairing
        {{150, 104}, {252, 108}, 22},  // seat and tail
        {{344, 92}, {372, 118}, 30},   // nose
        {{18, 70}, {150, 70}, 10},    {{44, 110}, {160, 110}, 10}, {{8, 150}, {96, 150}, 10},  // speed lines
    };
    auto t = std::make_shared<Texture>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            float dw = 1e9f, dor = 1e9f;
            for (const Ring& r : wheels) dw = std::min(dw, r.Distance(p));
            for (const Capsule& c : white) dw = std::min(dw, c.Distance(p));
            for (const Capsule& c : orange) dor = std::min(dor, c.Distance(p));
            const float cw = std::clamp(0.5f - dw, 0.0f, 1.0f);
            const float co = std::clamp(0.5f - dor, 0.0f, 1.0f);
            // Orange over white, straight (not premultiplied) alpha.
            const float a = co + cw * (1.0f - co);
            if (a <= 0.0f) continue;
            const glm::vec3 rgb =
                (glm::vec3(Theme::accent) * co + glm::vec3(Theme::text) * cw * (1.0f - co)) / a;
            t->SetPixel(x, y, {rgb, a});
        }
    t->wrap = Texture::Wrap::Clamp;
    t->Apply();
    return t;
}

// What the title art is made of, for the card's reveal.
struct TitleArt {
    RectTransform* bike = nullptr;
    RectTransform* stripe = nullptr;
    std::vector<Graphic*> graphics;
};

// The background and the title: bike, "KICKSTAND" with an outline, an orange stripe and the
// strapline, centred on `centre` (canvas units from the screen's middle) at `scale`.
TitleArt BuildTitleArt(GameObject& canvas, glm::vec2 centre, float scale) {
    GameObject& background = canvas.AddChild("Background");
    background.AddComponent<RectTransform>().Stretch();
    auto& sky = background.AddComponent<Image>();
    sky.texture = Gradient(kSkyTop, kSkyBottom);
    sky.raycastTarget = false;

    TitleArt art;
    GameObject& bike = canvas.AddChild("Bike");
    art.bike = &bike.AddComponent<RectTransform>().Place({0.5f, 0.5f}, glm::vec2{512, 256} * scale,
                                                         centre + glm::vec2{0, 150} * scale);
    auto& bikeImage = bike.AddComponent<Image>();
    bikeImage.texture = BikeSilhouette();
    bikeImage.raycastTarget = false;
    art.graphics.push_back(&bikeImage);

    Text& title = MakeLabel(canvas, "Title", "KICKSTAND",
                            {{0.5f, 0.5f}, glm::vec2{1100, 150} * scale, centre + glm::vec2{0, -50} * scale},
                            static_cast<int>(std::lround(128 * scale)), true);
    title.effect = Text::Effect::Outline;
    title.effectColour = Rgb(0x000000, 0.9f);
    title.effectDistance = 4.0f * scale;
    title.wrap = false;
    art.graphics.push_back(&title);

    GameObject& stripe = canvas.AddChild("Stripe");
    art.stripe = &stripe.AddComponent<RectTransform>().Place({0.5f, 0.5f}, glm::vec2{560, 10} * scale,
                                                             centre + glm::vec2{0, -140} * scale);
    auto& stripeImage = stripe.AddComponent<Image>();
    stripeImage.colour = Theme::accent;
    stripeImage.cornerRadius = 5.0f * scale;
    stripeImage.raycastTarget = false;
    art.graphics.push_back(&stripeImage);

    Text& strap = MakeLabel(canvas, "Strapline", "MOTORBIKE RACING",
                            {{0.5f, 0.5f}, glm::vec2{700, 48} * scale, centre + glm::vec2{0, -184} * scale},
                            static_cast<int>(std::lround(Theme::buttonSize * scale)), true,
                            TextAnchor::MiddleCenter, Theme::secondary);
    art.graphics.push_back(&strap);
    return art;
}

GameObject& MakeCamera(Scene& scene) {
    GameObject& g = scene.CreateObject("Main Camera");
    g.SetTag("MainCamera");
    auto& camera = g.AddComponent<Camera>();
    camera.clearFlags = Camera::ClearFlags::SolidColor;
    camera.backgroundColor = kSkyBottom;
    return g;
}

float Ease(float from, float to, float t) {
    const float f = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    return 1.0f - (1.0f - f) * (1.0f - f) * (1.0f - f);  // ease out
}

// The card's entrance, following the card's clip so the art and the scene change share one clock:
// the bike rides in from the left, the title fades up, the stripe draws out from the middle.
class TitleCardReveal : public Component {
  public:
    Ref<Animation> timeline;
    TitleArt art;

    void Awake() override {
        for (Graphic* g : art.graphics) alphas_.push_back(g->colour.a);
        if (art.bike) bikeRest_ = art.bike->anchoredPosition;
        if (art.stripe) stripeRest_ = art.stripe->sizeDelta;
        Show(0.0f);
    }
    void LateUpdate() override { Show(timeline ? static_cast<float>(timeline->time()) : kCardSeconds); }

  private:
    void Show(float t) {
        const float bikeIn = Ease(0.0f, 0.7f, t);
        if (art.bike) art.bike->anchoredPosition = bikeRest_ + glm::vec2{-220.0f * (1.0f - bikeIn), 0.0f};
        if (art.stripe) art.stripe->sizeDelta = {stripeRest_.x * Ease(0.4f, 0.9f, t), stripeRest_.y};
        for (std::size_t i = 0; i < art.graphics.size() && i < alphas_.size(); ++i) {
            const float fade = i == 0 ? bikeIn : Ease(0.15f + 0.1f * static_cast<float>(i), 0.75f, t);
            art.graphics[i]->colour.a = alphas_[i] * fade;
            if (auto* text = dynamic_cast<Text*>(art.graphics[i])) text->effectColour.a = 0.9f * fade;
        }
    }
    std::vector<float> alphas_;
    glm::vec2 bikeRest_{0.0f};
    glm::vec2 stripeRest_{0.0f};
};

void BuildStartup(Scene& scene) {
    MakeCamera(scene);
    GameObject& controller = scene.CreateObject("MainScene");
    Ref<MainScene> mainScene = &controller.AddComponent<MainScene>();

    GameObject& canvas = MakeCanvas(scene, "Canvas");
    TitleArt art = BuildTitleArt(canvas, {0.0f, 0.0f}, 1.0f);

    // The card's clip holds the art for two seconds; its event moves on to the splash.
    auto clip = std::make_shared<AnimationClip>("TitleCard");
    clip->SetLength(kCardSeconds + 0.1f);
    clip->AddEvent(kCardSeconds, [mainScene] {
        if (mainScene) mainScene->LoadScene();
    });
    auto& animation = canvas.AddComponent<Animation>(clip);
    auto& reveal = canvas.AddComponent<TitleCardReveal>();
    reveal.timeline = &animation;
    reveal.art = art;
}

void BuildSplash(Scene& scene) {
    MakeCamera(scene);
    GameObject& canvas = MakeCanvas(scene, "Canvas");
    // The same art as the card, smaller and higher, so the change of scene reads as one screen
    // making room for the bar.
    BuildTitleArt(canvas, {0.0f, 70.0f}, 0.8f);

    // The bar across the lower part of the screen: a rounded track with the fill inside it.
    GameObject& track =
        MakePanel(canvas, "LoadingBar", {{0.5f, 0.0f}, {760.0f, 36.0f}, {0.0f, 110.0f}}, kTrack);
    track.GetComponent<Image>()->cornerRadius = 18.0f;
    GameObject& fill = track.AddChild("imgLoading");
    fill.AddComponent<RectTransform>().Stretch(5.0f);
    auto& bar = fill.AddComponent<Image>();
    bar.colour = Theme::accent;
    bar.cornerRadius = 13.0f;
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.SetFillAmount(0.0f);
    bar.raycastTarget = false;

    Text& label = MakeLabel(canvas, "txtLoading", "Loading: 0%",
                            {{0.5f, 0.0f}, {760.0f, 44.0f}, {0.0f, 160.0f}}, Theme::buttonSize, true);
    label.effect = Text::Effect::Shadow;

    auto& loader = scene.CreateObject("SceneLoaderNew").AddComponent<SceneLoaderNew>();
    loader.imgLoading = &bar;
    loader.txtLoading = &label;
}

}  // namespace

void RegisterStartupScenes(Engine& engine) {
    engine.RegisterScene(scenes::Startup, BuildStartup);
    engine.RegisterScene(scenes::Splash, BuildSplash);
}

}  // namespace ks::content
