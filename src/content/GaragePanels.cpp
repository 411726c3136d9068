/*
 * Builds the garage's widgets and hands the menu a pointer to those it later fills in, shows or
 * hides; clicks travel back through listeners that call MenuManager's handlers.
 * BuildShowroomVehicles goes first, because it fills the menu's vehicle, paint and rim lists, and
 * BuildCustomizePanel then walks those lists to make a swatch for each item. The remaining
 * builders don't read the lists. PaintGarageTextures touches neither scene nor menu: it only fills
 * the shared texture cache that the other two draw from. Where two buttons share one spot, at most
 * one of them starts active, and the menu has to keep it that way.
 */
#include "content/GaragePanels.h"

#include "content/RewardsContent.h"
#include "state/Keys.h"

#include <algorithm>
#include <functional>

#include "content/GarageTextures.h"
#include "content/models/Bikes.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "menu/MenuManager.h"

namespace ks::content {
namespace {

constexpr float kMargin = Theme::safeMargin;
constexpr float kMainWidth = 280.0f;  // the right-hand column of actions
constexpr float kMainHeight = 88.0f;
constexpr float kSideHeight = 72.0f;
constexpr float kGap = 16.0f;
constexpr float kSwatch = 64.0f;
// Swatches show each pattern in the garage's orange, since the shop serves every bike.
constexpr glm::vec4 kSwatchTint = Theme::accent;

// Turns a member function without arguments into a click callback. It holds a Ref and tests it on
// each call, so a click that finds no menu does nothing.
std::function<void()> Call(MenuManager& menu, void (MenuManager::*handler)()) {
    return [target = Ref<MenuManager>(&menu), handler] {
        if (target) (target.get()->*handler)();
    };
}

// The stock swatch: half orange, half light, since stock means each bike's own colours.
std::shared_ptr<Texture> StockSwatch() {
    auto t = std::make_shared<Texture>(32, 32);
    // The split runs along the diagonal, which itself goes to orange: (15, 16) sums to 31 and is
    // orange, (16, 16) sums to 32 and is light.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t->SetPixel(x, y, x + y < 32 ? kSwatchTint : Theme::secondary);
    t->Apply();
    return t;
}

// One labelled stat: its name above a thin track whose orange fill the menu eases.
Image& StatBar(GameObject& parent, const std::string& name, const std::string& label, float top) {
    constexpr float kWidth = 312.0f;
    MakeLabel(parent, name + "Label", label, {{0.5f, 1.0f}, {kWidth, 28.0f}, {0.0f, -top}}, Theme::bodySize,
              false, TextAnchor::MiddleLeft, Theme::secondary);
    GameObject& track = MakePanel(parent, name + "Track",
                                  {{0.5f, 1.0f}, {kWidth, 14.0f}, {0.0f, -(top + 32.0f)}}, Theme::control);
    // Half the track's 14 pixel height, so the ends are fully round; the fill gets the same radius
    // to match.
    track.GetComponent<Image>()->cornerRadius = 7.0f;
    auto& bar = AddFill(MakeLayer(track, name), Theme::accent, 7.0f);
    bar.fillMethod = Image::FillMethod::Horizontal;
    // Starts empty, so the bar has no value until the menu sets one.
    bar.SetFillAmount(0.0f);
    return bar;
}

// A row of swatches for one list; each passes its item's ID, and its price shows below it.
void Swatches(GameObject& panel, const std::string& handlerName, std::vector<VisualUpgrade>& items,
              const std::vector<GarageItem>& entries, bool paints, float top, MenuManager& menu) {
    // Four columns centred on the panel: x is -150, -50, 50 and 150. Each row takes 94 pixels, of
    // which the swatch uses 64 and the price below it 26, leaving 4 before the next row.
    constexpr int kColumns = 4;
    constexpr float kPitch = 100.0f;
    constexpr float kRow = 94.0f;
    const Ref<MenuManager> target = &menu;
    // The two lists run in parallel: items[i] must have been made from entries[i], or a swatch
    // would show one pattern and select another. If the lengths differ, the extra ones at the end
    // get no swatch.
    for (std::size_t i = 0; i < items.size() && i < entries.size(); ++i) {
        const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        const float x = (static_cast<float>(column) - (kColumns - 1) * 0.5f) * kPitch;
        // Spots with this anchor hang from their top edge. The ring is 12 pixels larger each way
        // (76 against 64), so it is raised by 6 to stay centred on the swatch.
        const Spot spot{{0.5f, 1.0f}, {kSwatch, kSwatch}, {x, -(top + row * kRow)}};
        // The ring behind the swatch, a few pixels proud of it, marks the chosen one.
        GameObject& ring =
            MakeNode(panel, handlerName + "Ring" + std::to_string(items[i].ID),
                     {spot.anchor, spot.size + glm::vec2(12.0f), spot.offset + glm::vec2(0.0f, 6.0f)});
        AddFill(ring, Theme::accent, Theme::cornerRadius + 4.0f, false);
        // The navy layer leaves only a thin orange outline visible; its corner radius is 3 smaller
        // to follow the 3 pixel inset.
        AddFill(MakeLayer(ring, "Gap", 3.0f), Theme::navy, Theme::cornerRadius + 1.0f, false);
        ring.SetActive(false);
        items[i].ring = &ring;
        Button& swatch = MakeButton(panel, handlerName + std::to_string(items[i].ID), "", spot);
        Image* face = swatch.gameObject().GetComponent<Image>();
        // White, so the button's own colour doesn't tint the pattern.
        face->colour = glm::vec4(1.0f);
        // "factory" is handled here because, with no factory texture to pass, MakePaint would give
        // plain orange and MakeRim near-black, and either would look like a colour of its own. The
        // other patterns ignore the null.
        face->texture = entries[i].pattern == "factory"
                            ? StockSwatch()
                            : (paints ? MakePaint(entries[i].pattern, kSwatchTint, nullptr)
                                      : MakeRim(entries[i].pattern, kSwatchTint, nullptr));
        // Copied so the listener holds the number itself; it outlives this loop and must not refer
        // to the list element.
        const int id = items[i].ID;
        swatch.onClick.AddPersistentListener([target, id, paints] {
            if (!target) return;
            if (paints)
                target->SelectColor(id);
            else
                target->SelectRim(id);
        });
        items[i].priceText = &MakeLabel(swatch.gameObject(), "priceText", "",
                                        {{0.5f, 0.0f}, {kPitch - 4.0f, 24.0f}, {0.0f, -26.0f}}, 18, true,
                                        TextAnchor::MiddleCenter, Theme::text);
    }
}

}  // namespace

// The textures are dropped here because the cache in GarageTextures keeps them. The cache key
// includes the exact colour, so these must stay the same values the swatches and the showroom pass
// in, or the work is wasted. With ten bikes there are 11 colours, each with 7 paints and 5 rims,
// so 132 requests. "factory" is skipped because it never enters the cache.
void PaintGarageTextures() {
    std::vector<glm::vec4> colours{kSwatchTint};
    for (int i = 0; i < BikeCount(); ++i) colours.push_back(BikeColour(i));
    for (const glm::vec4& colour : colours) {
        for (const std::string& pattern : PaintPatterns())
            if (pattern != "factory") MakePaint(pattern, colour, nullptr);
        for (const std::string& pattern : RimPatterns())
            if (pattern != "factory") MakeRim(pattern, colour, nullptr);
    }
}

// Expects menu.menuVehicles to be empty on entry: the upgrade lists below look names up by bike
// index from 0, so leftover entries would pair textures with the wrong bikes.
void BuildShowroomVehicles(GameObject& turntable, MenuManager& menu, const GarageCatalogue& catalogue) {
    // Bikes and catalogue entries are matched by position, so the shorter of the two sets the
    // count.
    const int count = std::min(BikeCount(), static_cast<int>(catalogue.vehicles.size()));
    std::vector<BikeModel> models;
    for (int i = 0; i < count; ++i) {
        // The holder turns; the bike inside keeps its own layout. A three-quarter view to begin with.
        GameObject& holder = turntable.AddChild("menuVehicles" + std::to_string(i));
        holder.transform().SetLocalEulerAngles({0.0f, -120.0f, 0.0f});
        models.push_back(BuildBike(i, holder));
        const GarageVehicle& entry = catalogue.vehicles[static_cast<std::size_t>(i)];
        MenuVehicle v;
        v.name = entry.name;
        v.resourceName = entry.resourceName;
        v.vehicle = &holder;
        v.price = entry.price;
        v.unlocked = entry.unlocked;
        // Body and rims can be null, which is why the upgrade lists below test them before asking
        // for a texture.
        v.vehicleBody = models.back().body;
        v.VehicleRims = models.back().rims;
        v.speed = entry.speed;
        v.acceleration = entry.acceleration;
        v.handling = entry.handling;
        v.braking = entry.braking;
        menu.menuVehicles.push_back(std::move(v));
        holder.SetActive(i == 0);
    }

    // Gives each catalogue entry one texture per bike, in the same order as menuVehicles and
    // labelled with the bike's name. The "factory" texture is read from the bike's material, so
    // this has to run before any paint is put on the bikes; afterwards it would record that paint
    // as the stock look.
    auto items = [&](const std::vector<GarageItem>& entries, bool paints) {
        std::vector<VisualUpgrade> list;
        for (const GarageItem& e : entries) {
            VisualUpgrade item;
            item.name = e.name;
            item.ID = e.ID;
            item.price = e.price;
            for (int i = 0; i < count; ++i) {
                const BikeModel& m = models[static_cast<std::size_t>(i)];
                const glm::vec4 colour = BikeColour(i);
                // Without a material, or with one that has no texture, "factory" falls back to a
                // solid: the bike's colour for paint, near-black for rims.
                item.visualUpgrade.push_back(
                    {menu.menuVehicles[static_cast<std::size_t>(i)].name,
                     paints ? MakePaint(e.pattern, colour, m.body ? m.body->mainTexture : nullptr)
                            : MakeRim(e.pattern, colour, m.rims ? m.rims->mainTexture : nullptr)});
            }
            list.push_back(std::move(item));
        }
        return list;
    };
    // These assignments replace the whole lists, including the ring and price label pointers that
    // Swatches stores in them, so running this after the paint shop is built would lose those.
    menu.bodyColors = items(catalogue.paints, true);
    menu.rims = items(catalogue.rims, false);
}

void BuildVehicleStats(GameObject& vehicleStats, GameObject& bikeStats, MenuManager& menu) {
    // Two cards: the name and price stay in the paint shop, the stats go with BikeStats.
    // Opaque, so the showroom's wall stripe never runs through the bike's name.
    MakePanel(vehicleStats, "Card", {{0.5f, 1.0f}, {360.0f, 112.0f}, {0.0f, 0.0f}}, Theme::navy);
    // Sized to match its card exactly, so the bars, which are placed from the top of bikeStats,
    // line up with the card's top.
    bikeStats.GetComponent<RectTransform>()->Place({0.5f, 0.0f}, {360.0f, 272.0f}, {0.0f, 0.0f});
    MakePanel(bikeStats, "Card", {{0.5f, 0.5f}, {360.0f, 272.0f}, {0.0f, 0.0f}}, Theme::navy);
    menu.vehicleName = &MakeLabel(vehicleStats, "vehicleName", "",
                                  {{0.5f, 1.0f}, {320.0f, 52.0f}, {0.0f, -16.0f}}, Theme::titleSize, true);
    menu.itemPrice =
        &MakeLabel(vehicleStats, "itemPrice", "", {{0.5f, 1.0f}, {220.0f, 36.0f}, {0.0f, -74.0f}},
                   Theme::buttonSize, true, TextAnchor::MiddleCenter, Theme::accent);
    Image& lockImage = MakeIcon(vehicleStats, "locked", Icon::Padlock,
                                {{0.0f, 1.0f}, {36.0f, 36.0f}, {24.0f, -74.0f}}, Theme::fail);
    // Disables only the image and leaves its object active, so the menu shows the icon again by
    // enabling the same image. The cart works the same way.
    lockImage.SetEnabled(false);
    menu.locked = &lockImage;
    Image& cartImage = MakeIcon(vehicleStats, "cart", Icon::Cart,
                                {{1.0f, 1.0f}, {36.0f, 36.0f}, {-24.0f, -74.0f}}, Theme::accent);
    cartImage.SetEnabled(false);
    menu.cart = &cartImage;

    // The bars are 62 pixels apart. The last begins at 202 and its track ends at 202 + 32 + 14 =
    // 248, inside the 272 high card; a fifth at 264 would not fit.
    menu.speed = &StatBar(bikeStats, "speed", "SPEED", 16.0f);
    menu.accel = &StatBar(bikeStats, "accel", "ACCELERATION", 78.0f);
    menu.handling = &StatBar(bikeStats, "handling", "HANDLING", 140.0f);
    menu.braking = &StatBar(bikeStats, "braking", "BRAKING", 202.0f);
}

void BuildVehiclePanel(GameObject& vehicleSelectPanel, GameObject& bikePanel, MenuManager& menu) {
    // Chevrons browse the bikes; the count above says how far along the shown one is.
    const auto chevron = [](Button& b) {
        // Relies on MakeButton giving the button a child called "Label" that holds its Text; the
        // result is used without a check, so renaming that child breaks this.
        Text* label = b.gameObject().FindChild("Label")->GetComponent<Text>();
        label->fontSize = 88;
        return &b;
    };
    Button& prev = *chevron(
        MakeButton(bikePanel, "prevArrow", Arrow::previous, {{0.0f, 0.5f}, {96.0f, 96.0f}, {0.0f, 0.0f}}));
    prev.onClick.AddPersistentListener(Call(menu, &MenuManager::PreviousArrow));
    menu.prevArrow = &prev;
    Button& next = *chevron(
        MakeButton(bikePanel, "nextArrow", Arrow::next, {{1.0f, 0.5f}, {96.0f, 96.0f}, {0.0f, 0.0f}}));
    GameObject& countChip =
        MakePanel(bikePanel, "vehicleCountChip", {{0.5f, 1.0f}, {128.0f, 44.0f}, {0.0f, 56.0f}}, Theme::navy);
    // Keeps the chip from catching clicks, since it is only a readout.
    countChip.GetComponent<Image>()->raycastTarget = false;
    Text& count = MakeLabel(countChip, "vehicleCount", "", {{0.5f, 0.5f}, {128.0f, 44.0f}}, 34, true);
    count.display = true;
    menu.vehicleCount = &count;
    next.onClick.AddPersistentListener(Call(menu, &MenuManager::NextArrow));
    menu.nextArrow = &next;
    // The two bonus adverts share a slot: the first (reward 3) until it is watched, then the
    // second (reward 4), which the next arrow shows. Beside it the panel's own way on to the race.
    const Spot bonusSpot{{0.5f, 0.5f}, {160.0f, 80.0f}, {-88.0f, 0.0f}};
    GameObject& dog1Ad = MakeRewardButton(bikePanel, "dog1Ad", "BONUS", bonusSpot, 3).gameObject();
    // The stored key is read once, at build time. If it is already 1, both bonus buttons start
    // hidden and the slot stays empty until the menu shows the second.
    dog1Ad.SetActive(keys::Get(keys::dog1) != 1);
    GameObject& videobtn = MakeRewardButton(bikePanel, "videobtn", "BONUS 2", bonusSpot, 4).gameObject();
    videobtn.SetActive(false);
    menu.videobtn = &videobtn;
    Button& playButton =
        MakeButton(bikePanel, "play", "RACE", {{0.5f, 0.5f}, {160.0f, 80.0f}, {88.0f, 0.0f}});
    playButton.onClick.AddPersistentListener(Call(menu, &MenuManager::Play));
    GameObject& play = playButton.gameObject();
    play.SetActive(false);
    menu.play = &play;

    // Select and buy take the same corner, so only one may be active at a time; select is the one
    // that starts visible.
    const Spot main{{1.0f, 0.0f}, {kMainWidth, kMainHeight}, {-kMargin, kMargin}};
    Button& select = MakeButton(vehicleSelectPanel, "selectVehicleButton", "SELECT", main, true);
    select.onClick.AddPersistentListener(Call(menu, &MenuManager::ChooseVehicle));
    menu.selectVehicleButton = &select;
    Button& buyVehicle = MakeButton(vehicleSelectPanel, "buyVehicleButton", "BUY", main, true);
    buyVehicle.onClick.AddPersistentListener(Call(menu, &MenuManager::Buy));
    buyVehicle.gameObject().SetActive(false);
    menu.buyVehicleButton = &buyVehicle;
    // The free-bike advert offer (reward 7).
    GameObject& video = MakeRewardButton(vehicleSelectPanel, "video", "FREE WITH AD",
                                         {{1.0f, 0.0f},
                                          {kMainWidth, kSideHeight},
                                          {-kMargin, kMargin + kMainHeight + kGap + kSideHeight + kGap}},
                                         7)
                            .gameObject();
    // Hidden until the menu offers it. It sits 88 + 16 + 72 + 16 = 192 pixels above the margin,
    // which leaves room for one more side-height button between it and the main one.
    video.SetActive(false);
    menu.video = &video;
}

void BuildCustomizePanel(GameObject& customizePanel, MenuManager& menu, const GarageCatalogue& catalogue) {
    GameObject& colors =
        MakePanel(customizePanel, "colorsPanel",
                  {{1.0f, 0.0f}, {440.0f, 466.0f}, {-kMargin, kMargin + kMainHeight + kGap}}, Theme::navy);
    menu.colorsPanel = &colors;
    MakeLabel(colors, "PaintTitle", "PAINT", {{0.5f, 1.0f}, {400.0f, 32.0f}, {0.0f, -10.0f}}, Theme::bodySize,
              true, TextAnchor::MiddleLeft, Theme::secondary);
    // Shares its rectangle with the "PAINT" title: the title is aligned left and the name right,
    // so they read as one line. The rims heading does the same.
    menu.paintName = &MakeLabel(colors, "paintName", "", {{0.5f, 1.0f}, {400.0f, 32.0f}, {0.0f, -10.0f}},
                                Theme::bodySize, true, TextAnchor::MiddleRight, Theme::accent);
    // Two rows fit: the second starts at 48 + 94 = 142 and its prices end at 142 + 64 + 26 = 232,
    // just above the rims heading at 238. A ninth paint would start a third row at 236 and run
    // into it.
    Swatches(colors, "SelectColor", menu.bodyColors, catalogue.paints, true, 48.0f, menu);
    MakeLabel(colors, "RimsTitle", "RIMS", {{0.5f, 1.0f}, {400.0f, 32.0f}, {0.0f, -238.0f}}, Theme::bodySize,
              true, TextAnchor::MiddleLeft, Theme::secondary);
    menu.rimName = &MakeLabel(colors, "rimName", "", {{0.5f, 1.0f}, {400.0f, 32.0f}, {0.0f, -238.0f}},
                              Theme::bodySize, true, TextAnchor::MiddleRight, Theme::accent);
    // Here too two rows are the limit: the second row's prices end at 276 + 94 + 64 + 26 = 460,
    // and the panel is 466 high.
    Swatches(colors, "SelectRim", menu.rims, catalogue.rims, false, 276.0f, menu);

    const Spot main{{1.0f, 0.0f}, {kMainWidth, kMainHeight}, {-kMargin, kMargin}};
    Button& applyButton = MakeButton(customizePanel, "apply", "APPLY", main, true);
    applyButton.onClick.AddPersistentListener(Call(menu, &MenuManager::ApplyCustomizationChanges));
    // Apply and buy share one spot and both start hidden, so the corner is empty until the menu
    // picks one.
    applyButton.gameObject().SetActive(false);
    menu.apply = &applyButton;
    Button& buyButton = MakeButton(customizePanel, "buy", "BUY", main, true);
    // The same handler as the showroom's buy button, and it takes no argument, so Buy has to tell
    // from the menu's own state what is being bought.
    buyButton.onClick.AddPersistentListener(Call(menu, &MenuManager::Buy));
    buyButton.gameObject().SetActive(false);
    menu.buy = &buyButton;
}

void BuildPromptPanel(GameObject& canvas, MenuManager& menu) {
    // The dimming fill and the dialog both live under this one object, so switching it on or off
    // shows or hides the whole prompt.
    GameObject& prompt = MakeLayer(canvas, "promptPanel");
    AddFill(prompt, Theme::dim);
    menu.promptPanel = &prompt;
    GameObject& dialog =
        MakePanel(prompt, "Dialog", {{0.5f, 0.5f}, {680.0f, 320.0f}, {0.0f, -20.0f}}, Theme::navy);
    menu.promptTitle = &MakeLabel(dialog, "promptTitle", "", {{0.5f, 1.0f}, {620.0f, 56.0f}, {0.0f, -28.0f}},
                                  Theme::titleSize + 8, true);
    menu.promptTitle->display = true;
    menu.promptText = &MakeLabel(dialog, "promptText", "", {{0.5f, 1.0f}, {620.0f, 80.0f}, {0.0f, -96.0f}},
                                 Theme::bodySize, false, TextAnchor::MiddleCenter, Theme::secondary);
    // Their actions are set each time the prompt opens.
    menu.cancel =
        &MakeButton(dialog, "cancel", "CANCEL", {{0.0f, 0.0f}, {220.0f, 72.0f}, {kMargin, kMargin}});
    menu.accept =
        &MakeButton(dialog, "accept", "OK", {{1.0f, 0.0f}, {220.0f, 72.0f}, {-kMargin, kMargin}}, true);
    prompt.SetActive(false);
}

}  // namespace ks::content
