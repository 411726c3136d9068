// The first two scenes a player sees: the "KICKSTAND" title card (the start-up scene) and the
// splash with its loading bar. The art is drawn here in code, so the repository holds no images.
#include "content/StartupScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#include "content/MenuScene.h"
#include "content/RewardsContent.h"
#include "engine/ui/Widgets.h"
#include "ads/analyticsSetup.h"
#include "engine/anim/Animation.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Widgets.h"
#include "scenes/MainScene.h"
#include "scenes/SceneLoaderNew.h"
#include "scenes/SceneNames.h"

namespace ks::content {
namespace {

constexpr glm::vec4 kSkyTop = Rgb(0x1D2E55);     // a step lighter than the panels' navy
constexpr glm::vec4 kSkyBottom = Rgb(0x060A14);  // nearly black, so the title stands out
constexpr float kCardSeconds = 2.0f;             // how long the title card holds before the splash
constexpr int kTitleSize = 128;                  // "KICKSTAND" on the card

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
// A closed outline, convex or not (even-odd inside test).
struct Polygon {
    std::vector<glm::vec2> points;
    float Distance(glm::vec2 p) const {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[j], b = points[i];
            d = std::min(d, Capsule{a, b, 0.0f}.Distance(p));
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
                inside = !inside;
        }
        return inside ? -d : d;
    }
};

// One colour painted where any of its shapes lies, grown by `grow` pixels (for a dark rim).
struct Layer {
    glm::vec4 colour;
    std::vector<Ring> rings;
    std::vector<Capsule> capsules;
    std::vector<Polygon> polygons;
    float grow = 0.0f;
    float Coverage(glm::vec2 p) const {
        float d = 1e9f;
        for (const Ring& r : rings) d = std::min(d, r.Distance(p));
        for (const Capsule& c : capsules) d = std::min(d, c.Distance(p));
        for (const Polygon& g : polygons) d = std::min(d, g.Distance(p));
        return std::clamp(0.5f - (d - grow), 0.0f, 1.0f);
    }
};

// A sport bike and its rider tucked in behind the screen, with speed lines: white wheels and
// rider, an orange fairing, a navy rim keeping the rider apart from the bike. 512x256, y down,
// painted back to front and anti-aliased by distance.
constexpr int kBikeW = 512, kBikeH = 256;
std::vector<std::uint8_t> PaintBike() {
    constexpr int kW = kBikeW, kH = kBikeH;
    const Layer chassis{Theme::text,
                        {{{132, 186}, 52, 14}, {{396, 186}, 52, 14}},
                        {{{132, 186}, {132, 186}, 20},
                         {{396, 186}, {396, 186}, 20},
                         {{132, 186}, {248, 156}, 14},  // swing arm
                         {{396, 186}, {356, 84}, 13}},  // fork
                        {}};
    const Layer body{Theme::accent,
                     {},
                     {{{20, 78}, {150, 78}, 10}, {{40, 114}, {124, 114}, 10}, {{10, 150}, {104, 150}, 10}},
                     {Polygon{{{142, 96},
                               {236, 104},
                               {282, 80},
                               {334, 74},
                               {364, 52},
                               {384, 62},
                               {398, 118},
                               {352, 150},
                               {262, 164},
                               {226, 134},
                               {168, 118}}}}};
    const std::vector<Capsule> rider{
        {{214, 84}, {294, 52}, 36},    // back
        {{320, 40}, {320, 40}, 46},    // helmet
        {{296, 58}, {346, 76}, 14},    // arm
        {{222, 92}, {282, 118}, 24},   // thigh
        {{282, 118}, {258, 152}, 18},  // shin
    };
    Layer rim{Theme::navy, {}, rider, {}, 4.0f};
    Layer riderLayer{Theme::text, {}, rider, {}};
    const Layer* layers[] = {&chassis, &body, &rim, &riderLayer};

    Texture t(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            glm::vec3 rgb{0.0f};  // premultiplied while painting
            float a = 0.0f;
            for (const Layer* layer : layers) {
                const float c = layer->Coverage(p);
                rgb = glm::vec3(layer->colour) * c + rgb * (1.0f - c);
                a = c + a * (1.0f - c);
            }
            if (a > 0.0f) t.SetPixel(x, y, {rgb / a, a});
        }
    return t.pixels();
}

// About 20 ms of painting: started on a worker before the window opens (PaintTitleBike), and shared
// by the card and the splash.
std::shared_future<std::vector<std::uint8_t>> BikePixels(std::launch how) {
    static std::mutex mutex;
    static std::optional<std::shared_future<std::vector<std::uint8_t>>> pixels;
    std::lock_guard lock(mutex);
    if (!pixels) pixels = std::async(how, PaintBike).share();
    return *pixels;
}

std::shared_ptr<Texture> BikeSilhouette() {
    auto t = std::make_shared<Texture>(kBikeW, kBikeH, BikePixels(std::launch::deferred).get());
    t->wrap = Texture::Wrap::Clamp;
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
                            static_cast<int>(std::lround(kTitleSize * scale)), true);
    title.effect = Text::Effect::Outline;
    title.effectColour = WithAlpha(Theme::black, 0.9f);
    title.effectDistance = 4.0f * scale;
    title.wrap = false;
    art.graphics.push_back(&title);

    GameObject& stripe = MakeNode(
        canvas, "Stripe", {{0.5f, 0.5f}, glm::vec2{560, 10} * scale, centre + glm::vec2{0, -140} * scale});
    art.stripe = stripe.GetComponent<RectTransform>();
    art.graphics.push_back(&AddFill(stripe, Theme::accent, 5.0f * scale, false));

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
    void LateUpdate() override {
        Show(timeline ? static_cast<float>(timeline->time()) : kCardSeconds);
        // From the second frame the card is on screen: the menu's art may take the cores now.
        if (++frames_ == 2) MenuArtPainter::Start();
    }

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
    int frames_ = 0;
    glm::vec2 bikeRest_{0.0f};
    glm::vec2 stripeRest_{0.0f};
};

void BuildStartup(Scene& scene) {
    MakeCamera(scene);
    GameObject& controller = scene.CreateObject("MainScene");
    Ref<MainScene> mainScene = &controller.AddComponent<MainScene>();
    controller.AddComponent<analyticsSetup>();
    EnsureAdsManager();  // its overlay serves the return-to-app advert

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
        MakePanel(canvas, "LoadingBar", {{0.5f, 0.0f}, {760.0f, 36.0f}, {0.0f, 110.0f}}, Theme::control);
    track.GetComponent<Image>()->cornerRadius = 18.0f;
    auto& bar = AddFill(MakeLayer(track, "imgLoading", 5.0f), Theme::accent, 13.0f, false);
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.SetFillAmount(0.0f);

    Text& label = MakeLabel(canvas, "txtLoading", "Loading: 0%",
                            {{0.5f, 0.0f}, {760.0f, 44.0f}, {0.0f, 160.0f}}, Theme::buttonSize, true);
    label.effect = Text::Effect::Shadow;

    auto& loader = scene.CreateObject("SceneLoaderNew").AddComponent<SceneLoaderNew>();
    loader.imgLoading = &bar;
    loader.txtLoading = &label;
}

}  // namespace

void PaintTitleBike() {
    BikePixels(std::launch::async);
}

void PaintTitleArt() {
    PaintTitleBike();
    if (Font::defaultsLoaded())
        Font::Bold()->BakeAhead(static_cast<int>(std::lround(kTitleSize * Canvas::scaleFactor())));
}

void RegisterStartupScenes(Engine& engine) {
    engine.RegisterScene(scenes::Startup, BuildStartup);
    engine.RegisterScene(scenes::Splash, BuildSplash);
}

}  // namespace ks::content
