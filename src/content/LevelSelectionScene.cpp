// The "LevelSelection" scene: one level panel per environment mode, each painted as its
// environment, with two pages of level buttons, page arrows, a back button and a loading screen.
#include "content/LevelSelectionScene.h"

#include "content/RewardsContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Noise.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "scenes/BackButton.h"
#include "scenes/LevelManager.h"
#include "scenes/SceneNames.h"
#include "state/save_data.h"

namespace ks::content {
namespace {

constexpr glm::vec4 kCard = WithAlpha(Theme::navy, 0.8f);

constexpr float kMargin = Theme::safeMargin;
constexpr float kBarHeight = 112.0f;
constexpr float kBackWidth = 140.0f;
constexpr float kButton = 136.0f;  // level buttons: well over the 64 px touch minimum
constexpr float kGap = 36.0f;
constexpr int kColumns = 5;
constexpr int kLevels = 15;
constexpr int kFirstPage = 10;  // buttons 0 to 9 on the first page, the rest on the second
constexpr glm::vec2 kCardSize{kColumns * kButton + (kColumns - 1) * kGap + 80.0f, 2 * kButton + kGap + 80.0f};
constexpr float kCardY = -56.0f;  // centred in the space under the top bar
constexpr glm::vec2 kArrow{96.0f, kButton};

// ---------------------------------------------------------------- painted backdrops

constexpr int kArtW = 640, kArtH = 360;  // drawn at half the reference size and stretched

// Coverage of a shape from its signed distance in pixels (negative inside), anti-aliased.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}
glm::vec3 Over(glm::vec3 under, glm::vec4 colour, float coverage) {
    return glm::mix(under, glm::vec3(colour), colour.a * coverage);
}
glm::vec3 SkyGradient(float y, glm::vec4 top, glm::vec4 horizon, float horizonY) {
    return glm::mix(glm::vec3(top), glm::vec3(horizon), glm::smoothstep(0.0f, horizonY, y));
}
// A sun with a soft glow: `radius` in pixels.
glm::vec3 Sun(glm::vec3 under, glm::vec2 p, glm::vec2 centre, float radius, glm::vec4 colour) {
    const float d = glm::length(p - centre);
    const float glow = std::exp(-std::max(d - radius, 0.0f) / (radius * 1.4f)) * 0.55f;
    return Over(Over(under, colour, glow), colour, Cover(d - radius));
}
// A rolling ridge: everything below the curve is covered.
float Ridge(glm::vec2 p, float baseY, float amplitude, float wavelength, float phase) {
    const float y = baseY + amplitude * std::sin(p.x / wavelength + phase) +
                    amplitude * 0.45f * std::sin(p.x / (wavelength * 0.43f) + phase * 2.1f);
    return Cover(y - p.y);
}

std::shared_ptr<Texture> Paint(const std::function<glm::vec3(glm::vec2)>& pixel) {
    auto t = std::make_shared<Texture>(kArtW, kArtH);
    for (int y = 0; y < kArtH; ++y)
        for (int x = 0; x < kArtW; ++x) t->SetPixel(x, y, glm::vec4(pixel({x + 0.5f, y + 0.5f}), 1.0f));
    t->wrap = Texture::Wrap::Clamp;
    t->mipmaps = false;
    t->Apply();
    return t;
}

// Grass: a deep-to-pale blue sky, a warm sun, clouds and three bands of green hills with a
// dirt track winding through the nearest.
std::shared_ptr<Texture> GrassArt() {
    return Paint([](glm::vec2 p) {
        const float h = kArtH;
        glm::vec3 c = SkyGradient(p.y / h, Rgb(0x2F7CC8), Rgb(0xBFE3FF), 0.62f);
        c = Sun(c, p, {kArtW * 0.915f, h * 0.235f}, 20.0f, Rgb(0xFFD166));
        for (glm::vec3 cloud : {glm::vec3{70, 76, 34}, glm::vec3{110, 70, 26}, glm::vec3{430, 66, 30},
                                glm::vec3{468, 74, 22}, glm::vec3{300, 58, 18}}) {
            const glm::vec2 q{(p.x - cloud.x) / 1.9f, p.y - cloud.y};
            c = Over(c, Rgb(0xFFFFFF, 0.92f), Cover(glm::length(q) - cloud.z * 0.5f));
        }
        c = Over(c, Rgb(0x8CCB6E), Ridge(p, h * 0.60f, 9.0f, 52.0f, 0.4f));
        c = Over(c, Rgb(0x5FA648), Ridge(p, h * 0.71f, 12.0f, 64.0f, 2.2f));
        c = Over(c, Rgb(0x3E7D2E), Ridge(p, h * 0.84f, 8.0f, 80.0f, 4.0f));
        const float track = h * 0.93f + 7.0f * std::sin(p.x / 70.0f + 1.0f);
        c = Over(c, Rgb(0xB08850), Cover(std::abs(p.y - track) - 6.0f));
        return c;
    });
}

// Snow: a pale blue sky with a low sun, white peaks with blue shadow, pines and falling snow.
std::shared_ptr<Texture> SnowArt() {
    return Paint([](glm::vec2 p) {
        const float h = kArtH;
        glm::vec3 c = SkyGradient(p.y / h, Rgb(0x6F9CC2), Rgb(0xEAF4FB), 0.66f);
        c = Sun(c, p, {kArtW * 0.075f, h * 0.56f}, 18.0f, Rgb(0xFFF1D0));
        // Saw-tooth peaks, white with a shadowed flank.
        const float peak = std::fmod(p.x + 40.0f, 160.0f) - 80.0f;
        const float top = h * 0.40f + std::abs(peak) * 0.85f + 6.0f * std::sin(p.x / 23.0f);
        c = Over(c, peak < 0.0f ? Rgb(0xFFFFFF) : Rgb(0xC9DCEB), Cover(top - p.y));
        c = Over(c, Rgb(0xE3EEF6), Ridge(p, h * 0.70f, 10.0f, 58.0f, 1.3f));
        // Pines standing on the middle slope.
        const float cell = std::floor(p.x / 46.0f);
        const float cx = cell * 46.0f + 23.0f + (Noise::Hash01(static_cast<int>(cell), 3) - 0.5f) * 18.0f;
        const float base = h * 0.74f + 10.0f * std::sin(cx / 58.0f + 1.3f);
        const float height = 34.0f + Noise::Hash01(static_cast<int>(cell), 7) * 22.0f;
        const float along = (base - p.y) / height;  // 0 at the foot, 1 at the tip
        if (along > 0.0f && along < 1.0f && Noise::Hash01(static_cast<int>(cell), 11) > 0.35f)
            c = Over(c, Rgb(0x3F5F78), Cover(std::abs(p.x - cx) - (1.0f - along) * height * 0.32f));
        c = Over(c, Rgb(0xFFFFFF), Ridge(p, h * 0.85f, 7.0f, 90.0f, 3.1f));
        c = Over(c, Rgb(0xD4E4F0), Ridge(p, h * 0.94f, 5.0f, 60.0f, 0.7f) * 0.6f);
        // Flakes on a jittered grid, so they never clump.
        const int gx = static_cast<int>(p.x / 18.0f), gy = static_cast<int>(p.y / 18.0f);
        const glm::vec2 flake{(gx + 0.2f + 0.6f * Noise::Hash01(gx, gy)) * 18.0f,
                              (gy + 0.2f + 0.6f * Noise::Hash01(gy, gx + 9)) * 18.0f};
        if (Noise::Hash01(gx + 5, gy + 5) > 0.55f)
            c = Over(c, Rgb(0xFFFFFF, 0.9f),
                     Cover(glm::length(p - flake) - 1.4f - Noise::Hash01(gx, gy + 2)));
        return c;
    });
}

// City: a sunset from dusk navy to orange, the sun low behind a skyline of asphalt-grey towers
// with lit windows, street lights and a road with its lane marks.
std::shared_ptr<Texture> CityArt() {
    return Paint([](glm::vec2 p) {
        const float h = kArtH;
        const float y = p.y / h;
        glm::vec3 c = y < 0.38f ? glm::mix(glm::vec3(Rgb(0x2B2D52)), glm::vec3(Rgb(0xC8553D)),
                                           glm::smoothstep(0.0f, 0.38f, y))
                                : glm::mix(glm::vec3(Rgb(0xC8553D)), glm::vec3(Theme::accent),
                                           glm::smoothstep(0.38f, 0.70f, y));
        c = Sun(c, p, {kArtW * 0.90f, h * 0.62f}, 26.0f, Rgb(0xFFD27A));
        // Two rows of towers: the far row lighter, the near row with windows.
        for (int row = 0; row < 2; ++row) {
            const float width = row == 0 ? 34.0f : 48.0f;
            const int cell = static_cast<int>(std::floor((p.x + row * 17.0f) / width));
            const float top = h * (row == 0 ? 0.42f : 0.50f) + Noise::Hash01(cell, row) * h * 0.16f;
            const float left = cell * width - row * 17.0f + 3.0f;
            const bool inside = p.y > top && p.x > left && p.x < left + width - 3.0f;
            if (!inside) continue;
            c = glm::vec3(row == 0 ? Rgb(0x5A5F6B) : Rgb(0x3A3F47));
            if (row == 1) {
                const int wx = static_cast<int>((p.x - left) / 8.0f),
                          wy = static_cast<int>((p.y - top) / 10.0f);
                const bool window = std::fmod(p.x - left, 8.0f) > 3.0f && std::fmod(p.y - top, 10.0f) > 4.0f;
                if (window && Noise::Hash01(cell * 31 + wx, wy) > 0.55f) c = glm::vec3(Rgb(0xFFD166));
            }
        }
        // Street lights along the kerb, each with a warm pool of light.
        const float road = h * 0.86f;
        const float lamp = std::fmod(p.x + 30.0f, 120.0f) - 60.0f;
        if (std::abs(lamp) < 1.5f && p.y > road - 46.0f && p.y < road) c = glm::vec3(Rgb(0x2A2E35));
        c = Over(c, Rgb(0xFFE3A3), Cover(glm::length(glm::vec2{lamp, p.y - (road - 48.0f)}) - 4.0f));
        if (p.y > road) {
            c = glm::vec3(Rgb(0x33373E));
            if (p.y < road + 3.0f) c = glm::vec3(Rgb(0x8A8F98));  // kerb
            const float lane = road + (h - road) * 0.5f;
            if (std::abs(p.y - lane) < 1.6f && std::fmod(p.x, 48.0f) < 26.0f) c = glm::vec3(Rgb(0xE5E5E5));
        }
        return c;
    });
}

// Painted once per run: the scene is opened often and its art never changes. Nearly a megabyte
// each, the pixels go once they are on the GPU; a renderer without a copy has them painted again.
const std::shared_ptr<Texture>& Art(int mode) {
    static const std::array<std::shared_ptr<Texture>, 3> art = [] {
        using Painter = std::shared_ptr<Texture> (*)();
        const std::array<Painter, 3> painters{GrassArt, SnowArt, CityArt};
        std::array<std::shared_ptr<Texture>, 3> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = painters[i]();
            made[i]->releaseAfterUpload = true;
            made[i]->remakePixels = [paint = painters[i]] { return paint()->pixels(); };
        }
        return made;
    }();
    return art[static_cast<std::size_t>(std::clamp(mode, 0, 2))];
}

// ---------------------------------------------------------------- widgets

struct ModeLook {
    const char* key;    // "grass": names the pages and arrows
    const char* title;  // shown in the panel's top bar
    glm::vec4 tile;     // an open level's face: the environment's own colour, as on its mode card
};
constexpr std::array<ModeLook, 3> kModes{{{"grass", "GRASS LEVELS", Rgb(0x8CCB5E)},
                                          {"snow", "SNOW LEVELS", Rgb(0xD8E8F4)},
                                          {"city", "CITY LEVELS", Rgb(0xF0A060)}}};

// A button's scene listener for one of the controller's handlers; a destroyed controller is left alone.
template <typename T, typename... Args>
std::function<void()> Call(T& target, void (T::*handler)(Args...), Args... args) {
    return [ref = Ref<T>(&target), handler, args...] {
        if (ref) (ref.get()->*handler)(args...);
    };
}

// A level button: a white face with its number, then the lock overlay (the first child: an opaque
// face of its own with the number greyed over a padlock), then the marker badge in its corner.
Button& LevelButton(GameObject& parent, LevelManager& manager, int index, glm::vec2 at, glm::vec4 colour) {
    GameObject& g =
        MakeNode(parent, "mode1LevelButtons" + std::to_string(index), {{0.5f, 0.5f}, {kButton, kButton}, at});
    auto& face = AddFill(g, colour, Theme::cornerRadius * 1.5f);
    auto& number = g.AddComponent<Text>();
    number.text = std::to_string(index + 1);
    number.fontSize = 72;
    number.display = true;
    number.colour = Theme::navy;

    GameObject& lock = MakeLayer(g, "Lock");
    AddFill(lock, Theme::control, face.cornerRadius, false);
    MakeLabel(lock, "Number", number.text, {{0.5f, 1.0f}, {kButton, 64.0f}, {0.0f, -18.0f}},
              Theme::titleSize + 12, true, TextAnchor::MiddleCenter, Theme::secondary)
        .display = true;
    MakeIcon(lock, "Padlock", Icon::Padlock, {{0.5f, 0.0f}, {35.0f, 35.0f}, {0.0f, 20.0f}}, Theme::secondary);

    GameObject& marker =
        MakeNode(g, "levelrewarded" + std::to_string(index), {{1.0f, 1.0f}, {40.0f, 40.0f}, {-8.0f, -8.0f}});
    AddFill(marker, Theme::success, 20.0f, false);
    MakeLabel(marker, "Label", Arrow::right, {{0.5f, 0.5f}, {40.0f, 40.0f}, {2.0f, 0.0f}}, 18, true);
    marker.SetActive(false);
    manager.levelrewarded.push_back(&marker);

    auto& button = g.AddComponent<Button>();
    button.targetGraphic = &face;
    // Configured locked: a store whose play-mode switch skips the gating opens nothing unearned.
    button.interactable = false;
    button.onClick.AddPersistentListener(Call(manager, &LevelManager::LoadCurrentActivity, index));
    return button;
}

// A page: a translucent card under the panel's top bar holding its row or rows of buttons, and
// the page's number at the right of the top bar.
GameObject& Page(GameObject& panel, const std::string& name, const std::string& caption) {
    GameObject& page = MakeLayer(panel, name);
    MakePanel(page, "Card", {{0.5f, 0.5f}, kCardSize, {0.0f, kCardY}}, kCard)
        .GetComponent<Image>()
        ->cornerRadius = 24.0f;
    MakeLabel(page, "PageLabel", caption, {{1.0f, 1.0f}, {260.0f, 64.0f}, {-kMargin, -kMargin}},
              Theme::buttonSize, true, TextAnchor::MiddleRight, Theme::secondary);
    return page;
}

// Where button `slot` of a page sits, from the card's centre: rows of five, centred.
glm::vec2 Slot(int slot, int count) {
    const int rows = (count + kColumns - 1) / kColumns;
    const int row = slot / kColumns, column = slot % kColumns;
    const int inRow = std::min(kColumns, count - row * kColumns);
    const float x = (static_cast<float>(column) - (inRow - 1) * 0.5f) * (kButton + kGap);
    const float y = ((rows - 1) * 0.5f - static_cast<float>(row)) * (kButton + kGap);
    return {x, y};
}

struct PanelParts {
    GameObject* panel;
    GameObject* first;
    GameObject* second;
    GameObject* left;
    GameObject* right;
};

// One mode's level panel: its painted environment, a top bar with the mode's name, two pages
// and the arrows between them. The first page and its right arrow show to begin with.
PanelParts ModePanel(GameObject& canvas, int mode) {
    const ModeLook& look = kModes[static_cast<std::size_t>(mode)];
    const std::string key = look.key;
    GameObject& panel = MakeLayer(canvas, "modelevels" + std::to_string(mode));
    panel.AddComponent<Image>().texture = Art(mode);

    GameObject& bar = panel.AddChild("TopBar");
    auto& barRect = bar.AddComponent<RectTransform>();
    barRect.anchorMin = {0.0f, 1.0f};
    barRect.anchorMax = {1.0f, 1.0f};
    barRect.pivot = {0.5f, 1.0f};
    barRect.sizeDelta = {0.0f, kBarHeight};
    AddFill(bar, Theme::navy);
    Text& title = MakeLabel(bar, "Title", look.title,
                            {{0.0f, 0.5f}, {560.0f, 64.0f}, {kMargin + kBackWidth + 24.0f, 0.0f}},
                            Theme::titleSize + 8, true, TextAnchor::MiddleLeft);
    title.display = true;

    PanelParts parts{&panel, nullptr, nullptr, nullptr, nullptr};
    parts.first = &Page(panel, key + "_1", "LEVELS 1\xE2\x80\x93" + std::to_string(kFirstPage));
    parts.second =
        &Page(panel, key + "_2",
              "LEVELS " + std::to_string(kFirstPage + 1) + "\xE2\x80\x93" + std::to_string(kLevels));
    parts.second->SetActive(false);

    // Chevrons between the pages, as in the showroom.
    Button& left =
        MakeButton(panel, key + "Left", Arrow::previous, {{0.0f, 0.5f}, kArrow, {kMargin, kCardY}});
    Button& right = MakeButton(panel, key + "right", Arrow::next, {{1.0f, 0.5f}, kArrow, {-kMargin, kCardY}});
    for (Button* arrow : {&left, &right})
        arrow->gameObject().FindChild("Label")->GetComponent<Text>()->fontSize = 88;
    parts.left = &left.gameObject();
    parts.right = &right.gameObject();
    parts.left->SetActive(false);

    panel.SetActive(false);  // the controller shows the stored mode's panel when it starts
    return parts;
}

void Build(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags = Camera::ClearFlags::SolidColor;
    camera.backgroundColor = Theme::navy;

    GameObject& controller = scene.CreateObject("LevelManager");
    auto& manager = controller.AddComponent<LevelManager>();
    manager.Locked = true;

    GameObject& canvas = MakeCanvas(scene, "Canvas");
    std::array<PanelParts, 3> panels{};
    for (int mode = 0; mode < 3; ++mode) {
        panels[static_cast<std::size_t>(mode)] = ModePanel(canvas, mode);
        manager.modelevels.push_back(panels[static_cast<std::size_t>(mode)].panel);
    }
    auto wire = [&](int mode, Ref<GameObject>& first, Ref<GameObject>& second, Ref<GameObject>& left,
                    Ref<GameObject>& right, void (LevelManager::*onLeft)(), void (LevelManager::*onRight)()) {
        const PanelParts& p = panels[static_cast<std::size_t>(mode)];
        first = p.first;
        second = p.second;
        left = p.left;
        right = p.right;
        p.left->GetComponent<Button>()->onClick.AddPersistentListener(Call(manager, onLeft));
        p.right->GetComponent<Button>()->onClick.AddPersistentListener(Call(manager, onRight));
    };
    wire(0, manager.grass_1, manager.grass_2, manager.grassLeft, manager.grassright,
         &LevelManager::OnLeftClickgrass, &LevelManager::OnRightClickgrass);
    wire(1, manager.snow_1, manager.snow_2, manager.snowLeft, manager.snowright,
         &LevelManager::OnLeftClicksnow, &LevelManager::OnRightClicksnow);
    wire(2, manager.city_1, manager.city_2, manager.cityLeft, manager.cityright,
         &LevelManager::OnLeftClickcity, &LevelManager::OnRightClickcity);

    // The modes share one run of levels, so one set of buttons stands on the pages of the panel
    // the controller will show.
    const std::size_t shownMode = LevelManager::PanelFor(save_data::Instance.mode(), panels.size());
    const PanelParts& shown = panels[shownMode];
    for (int i = 0; i < kLevels; ++i) {
        const bool firstPage = i < kFirstPage;
        GameObject& card = *(firstPage ? shown.first : shown.second)->FindChild("Card");
        const glm::vec2 at = firstPage ? Slot(i, kFirstPage) : Slot(i - kFirstPage, kLevels - kFirstPage);
        manager.mode1LevelButtons.push_back(&LevelButton(card, manager, i, at, kModes[shownMode].tile));
    }

    Button& back =
        MakeButton(canvas, "Back", "BACK", {{0.0f, 1.0f}, {kBackWidth, 64.0f}, {kMargin, -kMargin}});
    auto& backButton = back.gameObject().AddComponent<BackButton>();
    back.onClick.AddPersistentListener(Call(backButton, &BackButton::Back));

    // The next level for a rewarded advert (reward 1).
    MakeRewardButton(canvas, "nextLevelAd", "NEXT LEVEL: WATCH AD",
                     {{1.0f, 1.0f}, {360.0f, 64.0f}, {-kMargin, -kMargin}}, 1, true);
    EnsureAdsManager();
    AddRewardManager(scene);

    // Over everything, and a pointer target, so nothing is pressed twice while a scene loads.
    GameObject& loading = MakeLayer(canvas, "loading");
    AddFill(loading, Theme::navy);
    MakeLabel(loading, "Title", "LOADING", {{0.5f, 0.5f}, {600.0f, 56.0f}, {0.0f, 0.0f}}, Theme::titleSize,
              true);
    loading.SetActive(false);
    manager.loading = &loading;
    backButton.loading = &loading;
}

}  // namespace

const std::shared_ptr<Texture>& ModeArt(int mode) {
    return Art(mode);
}

void RegisterLevelSelectionScene(Engine& engine) {
    engine.RegisterScene(scenes::LevelSelection, Build);
}

}  // namespace ks::content
