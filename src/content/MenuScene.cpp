#include "content/MenuScene.h"

#include "content/GarageCatalogue.h"
#include "content/GaragePanels.h"
#include "content/LevelSelectionScene.h"
#include "content/Links.h"
#include "content/ProfilePanel.h"
#include "content/SettingsPanels.h"
#include "content/RewardsContent.h"
#include "content/RewardsInfo.h"
#include "content/SoundObjects.h"
#include "content/models/Bikes.h"
#include "content/Sounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Motion.h"
#include "engine/ui/Widgets.h"
#include "ads/RewaredAdsEvents.h"
#include "kit/CurrencyStore.h"
#include "menu/MenuManager.h"
#include "profile/NumberCounter.h"
#include "profile/ShareApp.h"
#include "rewards/IntegrationDailyRewards.h"
#include "state/Keys.h"
#include "scenes/ModeSelect.h"
#include "scenes/SceneNames.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ks::content {
namespace {

// The garage's own shades, picked to sit with the Theme's navy and orange.
constexpr glm::vec4 kGrass = Rgb(0x5A9E46);
constexpr glm::vec4 kSnow = Rgb(0xD8E8F4);
constexpr glm::vec4 kCity = Rgb(0xE9834A);
constexpr glm::vec4 kBackdrop = Rgb(0x0B1426);

// Top bar: 24 px margins around 64 px controls.
constexpr float kBarHeight = 112.0f;
constexpr float kMargin = Theme::safeMargin;
constexpr float kSmallButton = 64.0f;
constexpr float kExitWidth = 140.0f;
constexpr float kSettingsWidth = 200.0f;
constexpr float kChipWidth = 220.0f;
constexpr float kGap = 16.0f;

// A full-screen layer that dims what is behind it and keeps the pointer off it.
GameObject& Overlay(GameObject& parent, const std::string& name) {
    GameObject& g = MakeLayer(parent, name);
    AddFill(g, Theme::dim);
    return g;
}

// An opaque bar across the top of the screen.
GameObject& TopBar(GameObject& parent, const std::string& name) {
    GameObject& g = parent.AddChild(name);
    auto& rect = g.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 1.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    rect.sizeDelta = {0.0f, kBarHeight};
    AddFill(g, Theme::navy);
    return g;
}

// Headings and big numbers are set in the display face, a size up from bold body headings.
constexpr int kHeadingSize = Theme::titleSize + 8;

Text& Display(Text& text, int size = kHeadingSize) {
    text.display = true;
    text.fontSize = size;
    return text;
}

// `inset` leaves room at the bar's left, after the exit or back button, for a corner control.
Text& Title(GameObject& bar, const std::string& name, const std::string& text, float inset = 0.0f) {
    return Display(MakeLabel(
        bar, name, text, {{0.0f, 0.5f}, {560.0f, kSmallButton}, {kMargin + kExitWidth + kGap + inset, 0.0f}},
        Theme::titleSize, true, TextAnchor::MiddleLeft));
}

// Splits a button's face: its label in the upper part, a small line under it saying what it does.
Text& Caption(Button& button, const std::string& text, int size = Theme::captionSize) {
    GameObject& g = button.gameObject();
    if (GameObject* label = g.FindChild("Label"))
        if (auto* rect = label->GetComponent<RectTransform>()) {
            rect->anchorMin = {0.0f, 0.38f};
            rect->anchorMax = {1.0f, 1.0f};
            rect->sizeDelta = {0.0f, 0.0f};
            rect->anchoredPosition = {0.0f, 0.0f};
        }
    GameObject& caption = MakeLayer(g, "Caption");
    if (auto* rect = caption.GetComponent<RectTransform>()) rect->anchorMax = {1.0f, 0.42f};
    return AddText(caption, text, size, false, TextAnchor::MiddleCenter, WithAlpha(Theme::navy, 0.85f));
}

// A small square button in a corner: a glyph, or nothing when the caller draws an icon on it.
Button& IconButton(GameObject& parent, const std::string& name, const std::string& glyph, Spot spot) {
    Button& b = MakeButton(parent, name, glyph, spot);
    if (GameObject* label = b.gameObject().FindChild("Label")) label->GetComponent<Text>()->fontSize = 34;
    return b;
}

// The coin balance chip, just left of the settings button.
Text& CoinChip(GameObject& bar, const std::string& labelName) {
    GameObject& chip =
        MakePanel(bar, labelName + "Chip",
                  {{1.0f, 0.5f}, {kChipWidth, kSmallButton}, {-(kMargin + kSettingsWidth + kGap), 0.0f}},
                  Theme::control);
    // A coin: the one mark that says what the number counts.
    MakeCoin(chip, "Coin", {{0.0f, 0.5f}, {32.0f, 32.0f}, {16.0f, 0.0f}});
    // The unit after the figure, as every price in the garage is written ("1500 Cr").
    MakeLabel(chip, "Unit", "Cr", {{1.0f, 0.5f}, {44.0f, kSmallButton}, {-12.0f, 0.0f}}, Theme::buttonSize,
              true, TextAnchor::MiddleLeft, Theme::accent);
    return MakeLabel(chip, labelName, "0",
                     {{1.0f, 0.5f}, {kChipWidth - 120.0f, kSmallButton}, {-64.0f, 0.0f}}, Theme::buttonSize,
                     true, TextAnchor::MiddleRight, Theme::accent);
}

// A button's scene listener for one of the menu's handlers; a destroyed menu is left alone.
std::function<void()> Call(MenuManager& menu, void (MenuManager::*handler)()) {
    return [target = Ref<MenuManager>(&menu), handler] {
        if (target) (target.get()->*handler)();
    };
}

Button& BackButton(GameObject& panel) {
    return MakeButton(panel, "Back", "BACK", {{0.0f, 1.0f}, {kExitWidth, kSmallButton}, {kMargin, -kMargin}});
}

// A mode card: the mode's painted environment from its level screen, a name plate in the
// environment's colour at the top and, for a mode opened by an advert, a "LOCKED" strip along the
// bottom as its first child, where the menu finds the overlay.
Button& ModeCard(GameObject& parent, const std::string& name, const std::string& label, glm::vec4 colour,
                 int mode, float x, bool lockable) {
    constexpr glm::vec2 kCard{360.0f, 320.0f};
    GameObject& g = MakeNode(parent, name, {{0.5f, 0.5f}, kCard, {x, 0.0f}});
    Image& art = AddFill(g, Theme::text, Theme::cornerRadius);
    art.texture = ModeArt(mode);
    if (lockable) {
        // Tall enough for the advert button that opens the mode, added with the rewards.
        GameObject& lock =
            MakePanel(g, "Lock", {{0.5f, 0.0f}, {kCard.x - 24.0f, 2 * kSmallButton + 12.0f}, {0.0f, 12.0f}},
                      WithAlpha(Theme::navy, 0.92f));
        lock.GetComponent<Image>()->raycastTarget = false;
        MakeIcon(lock, "Padlock", Icon::Padlock, {{0.5f, 1.0f}, {28.0f, 28.0f}, {-64.0f, -16.0f}},
                 Theme::secondary);
        MakeLabel(lock, "Label", "LOCKED",
                  {{0.5f, 1.0f}, {kCard.x - 48.0f, kSmallButton - 8.0f}, {16.0f, 0.0f}}, Theme::buttonSize,
                  true, TextAnchor::MiddleCenter, Theme::secondary);
    }
    GameObject& plate =
        MakePanel(g, "Plate", {{0.5f, 1.0f}, {kCard.x - 24.0f, 64.0f}, {0.0f, -12.0f}}, colour);
    plate.GetComponent<Image>()->raycastTarget = false;
    Display(MakeLabel(g, "Label", label, {{0.5f, 1.0f}, {kCard.x - 24.0f, 64.0f}, {0.0f, -12.0f}},
                      Theme::titleSize, true, TextAnchor::MiddleCenter, Theme::navy));
    return g.AddComponent<Button>();
}

// Returns where the bikes stand: the top of the turntable.
GameObject& BuildShowroom(Scene& scene) {
    auto& settings = scene.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    settings.ambientLight = {0.34f, 0.36f, 0.44f};
    settings.fogMode = RenderSettings::FogMode::Linear;
    settings.fogColor = {kBackdrop.r, kBackdrop.g, kBackdrop.b};
    settings.fogStartDistance = 12.0f;
    settings.fogEndDistance = 34.0f;
    settings.shadowGroundHeight = 0.16f;  // the turntable's top, where the bikes will stand

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Low and close, so the bike fills the stage and stands over the player like the real thing.
    // Off to one side, so the bike stands in the gap between the stats and the race card.
    cameraObject.transform().SetPosition({0.35f, 1.2f, -5.2f});
    cameraObject.transform().LookAt({0.35f, 0.8f, 0.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = 46.0f;
    camera.farClipPlane = 120.0f;
    camera.clearFlags = Camera::ClearFlags::SolidColor;
    camera.backgroundColor = kBackdrop;

    GameObject& key = scene.CreateObject("KeyLight");
    key.transform().SetEulerAngles({48.0f, 24.0f, 0.0f});
    auto& keyLight = key.AddComponent<Light>();
    keyLight.color = {0.95f, 0.96f, 1.0f};
    keyLight.intensity = 0.8f;

    // A warm lamp over the turntable and a cool one to the side pick the bikes out of the room.
    auto lamp = [&](const std::string& name, glm::vec3 at, glm::vec3 colour, float intensity, float range) {
        GameObject& g = scene.CreateObject(name);
        g.transform().SetPosition(at);
        auto& light = g.AddComponent<Light>();
        light.type = Light::Type::Point;
        light.color = colour;
        light.intensity = intensity;
        light.range = range;
    };
    lamp("TableLamp", {0.0f, 4.0f, -1.0f}, {1.0f, 0.9f, 0.75f}, 0.7f, 9.0f);
    lamp("AccentLamp", {-4.0f, 2.5f, 2.0f}, {Theme::accent.r, Theme::accent.g, Theme::accent.b}, 1.2f, 8.0f);
    lamp("CoolLamp", {4.5f, 2.5f, 1.5f}, {0.45f, 0.62f, 1.0f}, 1.0f, 8.0f);

    auto tiles = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool seam = x % 32 == 0 || y % 32 == 0;
            tiles->SetPixel(
                x, y, seam ? glm::vec4(0.16f, 0.18f, 0.22f, 1.0f) : glm::vec4(0.24f, 0.26f, 0.30f, 1.0f));
        }
    tiles->Apply();
    auto floorMaterial = Material::Create(glm::vec4(1.0f), tiles);
    floorMaterial->textureScale = {30.0f, 30.0f};
    floorMaterial->specular = 0.35f;
    GameObject& floor = scene.CreateObject("Floor");
    floor.AddComponent<MeshRenderer>(Mesh::Plane({60.0f, 60.0f}), floorMaterial).castShadows = false;

    GameObject& wall = scene.CreateObject("BackWall");
    wall.transform().SetPosition({0.0f, 4.0f, 9.0f});
    wall.AddComponent<MeshRenderer>(Mesh::Box({40.0f, 8.0f, 0.4f}), Material::Create(Rgb(0x1B2A4A)))
        .castShadows = false;
    // A glowing orange strip along the wall: the garage's signature light.
    GameObject& strip = scene.CreateObject("WallStrip");
    strip.transform().SetPosition({0.0f, 2.6f, 8.75f});
    auto stripMaterial = Material::Create(Theme::accent);
    stripMaterial->lit = false;
    strip.AddComponent<MeshRenderer>(Mesh::Box({40.0f, 0.14f, 0.08f}), stripMaterial).castShadows = false;

    // The turntable the showroom's bikes stand and turn on.
    GameObject& plinth = scene.CreateObject("Plinth");
    plinth.transform().SetPosition({0.0f, 0.04f, 0.0f});
    plinth.AddComponent<MeshRenderer>(Mesh::Cylinder(2.25f, 0.08f, 56), Material::Create(Rgb(0x0F1830)))
        .castShadows = false;
    GameObject& turntable = scene.CreateObject("Turntable");
    turntable.transform().SetPosition({0.0f, 0.12f, 0.0f});
    auto tableMaterial = Material::Create(Rgb(0x7D8796));
    tableMaterial->specular = 0.5f;
    turntable.AddComponent<MeshRenderer>(Mesh::Cylinder(2.0f, 0.08f, 56), tableMaterial).castShadows = false;
    GameObject& top = turntable.AddChild("Vehicles");
    top.transform().SetLocalPosition({0.0f, 0.04f, 0.0f});
    return top;
}

// The daily reward panel: the week's prize cards, today's free claim, the advert claim and close.
void BuildDailyReward(GameObject& daily, GameObject& mainPanel, MenuManager& menu) {
    const RewardsData& data = RewardsData::Game();
    GameObject& panel =
        MakePanel(daily, "Panel", {{0.5f, 0.5f}, {960.0f, 480.0f}, {0.0f, -20.0f}}, Theme::navy);
    Display(MakeLabel(panel, "Title", "DAILY REWARD", {{0.5f, 1.0f}, {880.0f, 56.0f}, {0.0f, -24.0f}},
                      Theme::titleSize, true));
    auto& rewards = daily.AddComponent<dailyrewards::DailyRewards>();
    rewards.rewards = data.daily;
    rewards.statusText = &MakeLabel(panel, "status", "", {{0.5f, 1.0f}, {880.0f, 36.0f}, {0.0f, -84.0f}},
                                    Theme::bodySize, false, TextAnchor::MiddleCenter, Theme::secondary);
    constexpr float kCardW = 116.0f, kCardGap = 12.0f;
    const float first = -0.5f * (static_cast<float>(data.daily.size()) - 1.0f) * (kCardW + kCardGap);
    for (std::size_t i = 0; i < data.daily.size(); ++i) {
        const float x = first + static_cast<float>(i) * (kCardW + kCardGap);
        GameObject& card = MakePanel(panel, "Day" + std::to_string(i + 1),
                                     {{0.5f, 0.5f}, {kCardW, 168.0f}, {x, 16.0f}}, Theme::control);
        Text& day = MakeLabel(card, "Day", "DAY " + std::to_string(i + 1),
                              {{0.5f, 1.0f}, {kCardW, 36.0f}, {0.0f, -10.0f}}, Theme::bodySize, true);
        Text& amount =
            Display(MakeLabel(card, "Amount", std::to_string(data.daily[i].amount),
                              {{0.5f, 0.5f}, {kCardW, 48.0f}, {0.0f, 4.0f}}, Theme::titleSize, true),
                    Theme::titleSize + 4);
        Text& unit =
            MakeLabel(card, "Unit", data.daily[i].unit, {{0.5f, 0.5f}, {kCardW, 26.0f}, {0.0f, -30.0f}}, 18);
        Text& state = MakeLabel(card, "State", "", {{0.5f, 0.0f}, {kCardW, 30.0f}, {0.0f, 8.0f}}, 18, true);
        rewards.dayCards.push_back({card.GetComponent<Image>(), &state, {&day, &amount, &unit}});
    }
    rewards.advertDaysText =
        &MakeLabel(panel, "advertDays", "", {{0.0f, 0.0f}, {300.0f, 32.0f}, {kMargin, 104.0f}}, 18, false,
                   TextAnchor::MiddleLeft, Theme::secondary);

    // The advert claim: asks for the advert first, then marks the daily claim as the reward.
    Button& adClaim = MakeButton(panel, "dailyAdClaim", "WATCH AD: BONUS",
                                 {{0.0f, 0.0f}, {300.0f, 72.0f}, {kMargin, kMargin}});
    auto& adEvents = adClaim.gameObject().AddComponent<RewaredAdsEvents>();
    const Ref<RewaredAdsEvents> adEventsRef = &adEvents;
    adEvents.onRewardedAdsDisplayed.AddListener([adEventsRef] {
        if (adEventsRef && adEventsRef->RequestedLast()) RewardManager::PayLive();
    });
    rewards.requestAdvertClaim = [adEventsRef] {
        if (adEventsRef) adEventsRef->ShowRewaredAd();
        if (RewardManager* live = RewardManager::Instance.get()) live->_ID = 6;
    };
    const Ref<dailyrewards::DailyRewards> rewardsRef = &rewards;
    adClaim.onClick.AddPersistentListener([rewardsRef] {
        if (rewardsRef) rewardsRef->AdvertClaim();
    });
    Button& claim =
        MakeButton(panel, "dailyClaim", "CLAIM", {{0.5f, 0.0f}, {240.0f, 72.0f}, {60.0f, kMargin}}, true);
    claim.onClick.AddPersistentListener([rewardsRef] {
        if (rewardsRef) rewardsRef->ClaimPrize();
    });
    rewards.claimButton = &claim;
    rewards.claimButtonText = claim.gameObject().FindChild("Label")->GetComponent<Text>();
    MakeButton(panel, "dailyClose", "CLOSE", {{1.0f, 0.0f}, {200.0f, 72.0f}, {-kMargin, kMargin}})
        .onClick.AddPersistentListener([rewardsRef] {
            if (rewardsRef) rewardsRef->Close();
        });
    rewards.panel = &daily;
    rewards.mainPanel = &mainPanel;
    // The free claim pays into the balance the menu shows.
    rewards.payPrize = [target = Ref<MenuManager>(&menu)](int amount) {
        kit::CurrencyStore::balance += amount;
        keys::Set(keys::Currency, kit::CurrencyStore::balance);
        if (target && target->Score) target->Score->text = std::to_string(kit::CurrencyStore::balance);
    };
    daily.AddComponent<IntegrationDailyRewards>();
    menu.rewardCoins = data.advertDaily;
}

// The canvas, back to front: the state screens' header, the state panels, the main panel over
// them (its top bar covers the header, whose text Main leaves as it was), the settings button,
// then the overlays and the loading screen over everything.
void BuildCanvas(Scene& scene, MenuManager& menu, const GarageCatalogue& garage, const Links& links) {
    GameObject& canvas = MakeCanvas(scene, "Canvas");

    GameObject& header = TopBar(canvas, "Header");
    menu.menuState = &Title(header, "menuState", "");
    menu.playerCurrency = &CoinChip(header, "playerCurrency");

    // The bike's name, price and stats, left of the turntable.
    GameObject& stats = MakeNode(canvas, "vehicleStats", {{0.0f, 0.5f}, {360.0f, 400.0f}, {kMargin, 10.0f}});
    menu.vehicleStats = &stats;
    GameObject& bikeStats = MakeLayer(stats, "BikeStats");
    menu.BikeStats = &bikeStats;
    BuildVehicleStats(stats, bikeStats, menu);

    GameObject& vehicleSelect = MakeLayer(canvas, "vehicleSelectPanel");
    menu.vehicleSelectPanel = &vehicleSelect;
    BackButton(vehicleSelect).onClick.AddPersistentListener(Call(menu, &MenuManager::Back));
    GameObject& bikePanel =
        MakeNode(vehicleSelect, "Bikepanel", {{0.5f, 0.0f}, {560.0f, 96.0f}, {0.0f, kMargin}});
    bikePanel.SetActive(false);
    menu.Bikepanel = &bikePanel;
    // Above the select or buy button, which takes the bottom-right corner.
    MakeButton(vehicleSelect, "Customize", "CUSTOMIZE",
               {{1.0f, 0.0f}, {280.0f, 72.0f}, {-kMargin, kMargin + 104.0f}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Customize));
    BuildVehiclePanel(vehicleSelect, bikePanel, menu);
    BuildRaceOptionsCard(vehicleSelect, menu);

    GameObject& trackSelect = MakeLayer(canvas, "trackSelectPanel");
    menu.trackSelectPanel = &trackSelect;
    BackButton(trackSelect).onClick.AddPersistentListener(Call(menu, &MenuManager::Back));
    GameObject& customize = MakeLayer(canvas, "customizePanel");
    menu.customizePanel = &customize;
    BackButton(customize).onClick.AddPersistentListener(Call(menu, &MenuManager::Back));
    BuildCustomizePanel(customize, menu, garage);
    GameObject& settingsPanel = MakeLayer(canvas, "settingsPanel");
    menu.settingsPanel = &settingsPanel;
    BackButton(settingsPanel).onClick.AddPersistentListener(Call(menu, &MenuManager::Back));
    BuildSettingsPanel(settingsPanel, menu);
    // In the header beside the title: the settings card below fills the rest of the screen.
    Button& rewardsInfo = MakeButton(settingsPanel, "rewardsInfo", "HOW REWARDS WORK",
                                     {{0.0f, 1.0f}, {340.0f, kSmallButton}, {420.0f, -kMargin}});
    for (GameObject* panel : {&vehicleSelect, &trackSelect, &customize, &settingsPanel})
        panel->SetActive(false);
    stats.SetActive(false);

    // ---- the main panel
    GameObject& mainPanel = MakeLayer(canvas, "mainPanel");
    menu.mainPanel = &mainPanel;
    GameObject& bar = TopBar(mainPanel, "TopBar");
    MakeButton(bar, "Exit", "EXIT", {{0.0f, 0.5f}, {kExitWidth, kSmallButton}, {kMargin, 0.0f}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Exit));
    // The bar's left keeps a square free beside EXIT for the player's avatar.
    Title(bar, "Title", "KICKSTAND", kSmallButton + kGap);
    menu.Score = &CoinChip(bar, "Score");
    menu.scoreCounter = &menu.Score->gameObject().AddComponent<NumberCounter>();
    menu.scoreCounter->locale = MenuManager::PlayerLocale();
    // Bonus coins wait in the bank until the daily reward claimed by advert pays them with the prize.
    Button& bonus = MakeButton(bar, "addcoins", "+500 BONUS",
                               {{1.0f, 0.5f},
                                {270.0f, kSmallButton},
                                {-(kMargin + kSettingsWidth + kGap + kChipWidth + 12.0f), 0.0f}});
    bonus.gameObject().FindChild("Label")->GetComponent<Text>()->fontSize = 22;
    Caption(bonus, "PAID WITH AD DAILY CLAIM");
    bonus.onClick.AddPersistentListener(Call(menu, &MenuManager::addcoins));

    // The way into a race, the screen's one big action: mode, then level, then the race.
    constexpr glm::vec2 kPlay{400.0f, 136.0f};
    Button& play =
        MakeButton(mainPanel, "TrackSelect", "PLAY", {{1.0f, 0.0f}, kPlay, {-kMargin, kMargin}}, true);
    Display(*play.gameObject().FindChild("Label")->GetComponent<Text>(), 72);
    Caption(play, "CHOOSE A MODE AND A LEVEL");
    play.onClick.AddPersistentListener(Call(menu, &MenuManager::TrackSelect));
    // Second: the garage, where the bikes are chosen and painted and a quick race is set up.
    Button& garageButton = MakeButton(mainPanel, "VehicleSelect", "GARAGE",
                                      {{1.0f, 0.0f}, {kPlay.x, 88.0f}, {-kMargin, kMargin + kPlay.y + kGap}});
    Caption(garageButton, "BIKES \xC2\xB7 PAINT \xC2\xB7 QUICK RACE");
    garageButton.onClick.AddPersistentListener(Call(menu, &MenuManager::VehicleSelect));

    // The links are small icons in the bottom-left corner: rate, more games, privacy.
    const glm::vec2 icon{kSmallButton, kSmallButton};
    constexpr float kIconStep = kSmallButton + 12.0f;
    IconButton(mainPanel, "RateUs", "\xE2\x98\x85", {{0.0f, 0.0f}, icon, {kMargin, kMargin}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::RateUs));
    Button& more = IconButton(mainPanel, "More", "", {{0.0f, 0.0f}, icon, {kMargin + kIconStep, kMargin}});
    for (int i = 0; i < 4; ++i) {  // a grid of four tiles: other games
        const glm::vec2 at{i % 2 == 0 ? -9.0f : 9.0f, i < 2 ? 9.0f : -9.0f};
        AddFill(MakeNode(more.gameObject(), "Tile" + std::to_string(i), {{0.5f, 0.5f}, {14.0f, 14.0f}, at}),
                Theme::navy, 3.0f, false);
    }
    more.onClick.AddPersistentListener(Call(menu, &MenuManager::More));
    Button& privacy =
        IconButton(mainPanel, "Privacy", "", {{0.0f, 0.0f}, icon, {kMargin + 2 * kIconStep, kMargin}});
    MakeIcon(privacy.gameObject(), "Padlock", Icon::Padlock, {{0.5f, 0.5f}, {30.0f, 30.0f}}, Theme::navy);
    privacy.onClick.AddPersistentListener(Call(menu, &MenuManager::Privacy));
    // Coins for a rewarded advert, above the links.
    const glm::vec2 linkSize{3 * kSmallButton + 24.0f, kSmallButton};
    MakeRewardButton(mainPanel, "gift", "GIFT",
                     {{0.0f, 0.0f}, linkSize, {kMargin, kMargin + kIconStep + 12.0f}}, 2);
    MakeRewardButton(mainPanel, "freeCoins", "FREE COINS",
                     {{0.0f, 0.0f}, linkSize, {kMargin, kMargin + 2 * kIconStep + 12.0f}}, 0, true);
    // Sharing passes the game's store page on; on a desktop it lands on the clipboard, which the
    // toast beside the button confirms.
    const Spot shareSpot{{0.0f, 0.0f}, linkSize, {kMargin, kMargin + 3 * kIconStep + 12.0f}};
    Button& shareButton = MakeButton(mainPanel, "shareText", "SHARE", shareSpot);
    GameObject& toast =
        MakePanel(mainPanel, "ShareToast",
                  {{0.0f, 0.0f}, {160.0f, kSmallButton}, {kMargin + linkSize.x + 12.0f, shareSpot.offset.y}},
                  Theme::success);
    toast.GetComponent<Image>()->raycastTarget = false;
    auto& share = shareButton.gameObject().AddComponent<ShareApp>();
    share.subject = "Race me in Kickstand";
    shareButton.onClick.AddPersistentListener([target = Ref<ShareApp>(&share)] {
        if (target) target->shareText();
    });
    share.body = links.rateUs;
    share.toast = &toast;
    share.toastText = &MakeLabel(toast, "Label", "", {{0.5f, 0.5f}, {140.0f, kSmallButton}}, Theme::bodySize,
                                 true, TextAnchor::MiddleCenter, Theme::navy);

    // Over the main panel's bar and every state's header, so settings open from any screen.
    MakeButton(canvas, "Settings", "SETTINGS",
               {{1.0f, 1.0f}, {kSettingsWidth, kSmallButton}, {-kMargin, -kMargin}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Settings));
    menu.profilePanel = &BuildProfilePanel(scene, canvas, mainPanel);

    // ---- mode selection: its buttons choose a mode (wired below, once the loading panel exists)
    GameObject& modeSelection = Overlay(canvas, "ModeSelection");
    menu.ModeSelection = &modeSelection;
    GameObject& modePanel =
        MakePanel(modeSelection, "Panel", {{0.5f, 0.5f}, {1180.0f, 520.0f}, {0.0f, -24.0f}}, Theme::navy);
    Display(MakeLabel(modePanel, "Title", "SELECT MODE", {{0.5f, 1.0f}, {600.0f, 56.0f}, {0.0f, -20.0f}},
                      Theme::titleSize, true));
    menu.Modes = {&ModeCard(modePanel, "Modes0", "GRASS", kGrass, 0, -380.0f, false),
                  &ModeCard(modePanel, "Modes1", "SNOW", kSnow, 1, 0.0f, true),
                  &ModeCard(modePanel, "Modes2", "CITY", kCity, 2, 380.0f, true)};
    // A locked mode opens for a rewarded advert: its button sits in the lock strip.
    const Spot unlockSpot{{0.5f, 0.0f}, {260.0f, kSmallButton - 8.0f}, {0.0f, 12.0f}};
    MakeRewardButton(*menu.Modes[1]->gameObject().FindChild("Lock"), "unlockSnow", "WATCH AD", unlockSpot, 8,
                     true);
    MakeRewardButton(*menu.Modes[2]->gameObject().FindChild("Lock"), "unlockCity", "WATCH AD", unlockSpot, 9,
                     true);
    MakeButton(modePanel, "ModeExit", "GARAGE", {{1.0f, 0.0f}, {220.0f, kSmallButton}, {-kMargin, kMargin}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::ModeExit));
    modeSelection.SetActive(false);

    // ---- exit confirmation: the main panel is hidden under it, so it brings its own top bar
    GameObject& exitPanel = Overlay(canvas, "ExitPanel");
    menu.ExitPanel = &exitPanel;
    Title(TopBar(exitPanel, "TopBar"), "Title", "KICKSTAND");
    GameObject& dialog =
        MakePanel(exitPanel, "Dialog", {{0.5f, 0.5f}, {620.0f, 300.0f}, {0.0f, -30.0f}}, Theme::navy);
    Display(MakeLabel(dialog, "Title", "QUIT THE GAME?", {{0.5f, 1.0f}, {560.0f, 56.0f}, {0.0f, -28.0f}},
                      Theme::titleSize, true));
    MakeLabel(dialog, "Body", "Your bikes and coins are kept for next time.",
              {{0.5f, 1.0f}, {560.0f, 40.0f}, {0.0f, -92.0f}}, Theme::bodySize, false,
              TextAnchor::MiddleCenter, Theme::secondary);
    MakeButton(dialog, "Quit_No", "NO", {{0.0f, 0.0f}, {200.0f, 72.0f}, {kMargin, kMargin}})
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Quit_No));
    MakeButton(dialog, "Quit_Yes", "YES", {{1.0f, 0.0f}, {200.0f, 72.0f}, {-kMargin, kMargin}}, true)
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Quit_Yes));
    exitPanel.SetActive(false);

    // ---- the daily reward: a prize a day, a free claim, an advert claim, and close
    GameObject& daily = Overlay(canvas, "dailyReward");
    menu.dailyReward = &daily;
    BuildDailyReward(daily, mainPanel, menu);
    daily.SetActive(false);
    const Ref<GameObject> infoPage = &BuildRewardsInfo(canvas, RewardsData::Game());
    rewardsInfo.onClick.AddPersistentListener([infoPage] {
        if (infoPage) infoPage->SetActive(true);
    });

    BuildPromptPanel(canvas, menu);

    // Every screen and dialog eases in and out as the menu switches (not the loading screen,
    // which must cover the menu at once).
    for (GameObject* eased :
         {&vehicleSelect, &customize, &settingsPanel, &mainPanel, &stats, &modeSelection, &exitPanel, &daily,
          menu.promptPanel.get(), menu.profilePanel.get(), infoPage.get()})
        if (eased) eased->AddComponent<ShowTransition>();

    // ---- loading a race: covers everything
    GameObject& loading = MakeLayer(canvas, "loadingPanel");
    AddFill(loading, Theme::navy);
    menu.loadingPanel = &loading;
    MakeLabel(loading, "Title", "LOADING", {{0.5f, 0.5f}, {600.0f, 56.0f}, {0.0f, 48.0f}}, Theme::titleSize,
              true);
    GameObject& track =
        MakePanel(loading, "Track", {{0.5f, 0.5f}, {640.0f, 24.0f}, {0.0f, -16.0f}}, Theme::control);
    auto& progress = AddFill(MakeLayer(track, "loadingBar"), Theme::accent, Theme::cornerRadius);
    progress.fillMethod = Image::FillMethod::Horizontal;
    progress.SetFillAmount(0.0f);
    menu.loadingBar = &progress;
    loading.SetActive(false);

    // ---- the mode buttons store their mode and open level selection behind the loading panel
    auto& modeSelect = modeSelection.AddComponent<ModeSelect>();
    modeSelect.loading = &loading;
    void (ModeSelect::*const choices[])() = {&ModeSelect::grassmode, &ModeSelect::snowmode,
                                             &ModeSelect::citymode};
    for (std::size_t i = 0; i < menu.Modes.size() && i < std::size(choices); ++i)
        menu.Modes[i]->onClick.AddPersistentListener(
            [target = Ref<ModeSelect>(&modeSelect), choice = choices[i]] {
                if (target) (target.get()->*choice)();
            });
}

}  // namespace

namespace {

// Opened once, for every painter: the title card is on screen.
struct StartGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

StartGate& Gate() {
    static StartGate gate;
    return gate;
}

}  // namespace

MenuArtPainter::MenuArtPainter() : stopped_(std::make_shared<bool>(false)) {
    StartGate& gate = Gate();  // made here, so it outlives the worker
    done_ = std::async(std::launch::async, [&gate, stopped = stopped_] {
        const auto go = [&] {
            std::lock_guard lock(gate.mutex);
            return !*stopped;
        };
        {
            std::unique_lock lock(gate.mutex);
            gate.changed.wait_for(lock, std::chrono::seconds(1), [&] { return gate.open || *stopped; });
        }
        // Each piece is made once per process behind its own guard, so a scene's set-up that meets
        // one still being made here waits for it (or, for the garage's paints, makes its own).
        const std::function<void()> pieces[] = {
            [] { MakeBikeMeshes(); },
            [] { PaintGarageTextures(); },
            [] {
                for (int mode = 0; mode < 3; ++mode) ModeArt(mode);
            },
            [] {
                for (int i = 0; i < kAvatarCount; ++i) AvatarTexture(i);
                GlowRingTexture();
                IconTexture(Icon::Padlock);
            },
            [] {
                for (auto sound : {sounds::Win, sounds::Fail, sounds::Button, sounds::Next, sounds::Back,
                                   sounds::Collect, sounds::Hit})
                    sound();
            },
        };
        for (const auto& piece : pieces)
            if (go()) piece();
    });
}

MenuArtPainter::~MenuArtPainter() {
    {
        std::lock_guard lock(Gate().mutex);
        *stopped_ = true;
    }
    Gate().changed.notify_all();
    Wait();
}

void MenuArtPainter::Start() {
    {
        std::lock_guard lock(Gate().mutex);
        Gate().open = true;
    }
    Gate().changed.notify_all();
}

void MenuArtPainter::Wait() const {
    if (done_.valid()) done_.wait();
}

void RegisterMenuScene(Engine& engine) {
    // Read at start-up, so a missing or broken links file stops the game before anyone plays.
    const Links links = Links::Game();
    const GarageCatalogue& garage = GarageCatalogue::Game();
    const TrackCatalogue& tracks = TrackCatalogue::Game();
    engine.RegisterScene(scenes::MainMenu, [links, &garage, &tracks](Scene& scene) {
        GameObject& turntable = BuildShowroom(scene);
        AddSoundsManager(scene);
        AddKitSoundPlayer(scene);

        GameObject& controller = scene.CreateObject("MenuManager");
        auto& menu = controller.AddComponent<MenuManager>();
        menu.moreUrl = links.more;
        menu.privacyUrl = links.privacy;
        menu.rateUsUrl = links.rateUs;
        BuildShowroomVehicles(turntable, menu, garage);
        AddMenuTracks(menu, tracks);
        BuildCanvas(scene, menu, garage, links);

        EnsureAdsManager();
        RewardManager& rewards = AddRewardManager(scene);
        rewards.playerCurrency = menu.Score;
        rewards.play = menu.play;
        rewards.video = scene.Find("Canvas/vehicleSelectPanel/Bikepanel/dog1Ad");
        rewards.video2 = menu.videobtn;
    });
}

}  // namespace ks::content
