// Paint and rims: which are owned per bike, previewing one on the shown bike, the cart and its
// prices, applying what was bought or owned, reverting a preview, and the paint each bike wears.
#include <sstream>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "menu/MenuHelpers.h"
#include "menu/MenuManager.h"
#include "state/Keys.h"

using namespace ks;
using namespace menu;

namespace {

// A number as the player reads it: digit grouping of the player's locale, no decimals.
std::string Grouped(long long amount) {
    // The stream takes its digit grouping from the locale, so 12500 reads 12,500 where thousands
    // are split by commas.
    std::ostringstream out;
    out.imbue(MenuManager::PlayerLocale());
    out << amount;
    return out.str();
}

// The texture an item gives vehicle `vehicle`, or null when its list has no usable entry there.
std::shared_ptr<Texture> TextureFor(const VisualUpgrade& item, int vehicle) {
    // An item's list can be shorter than the catalogue: with three entries, vehicles 0 to 2 get a
    // texture and vehicle 3 gets null.
    if (vehicle < 0 || static_cast<std::size_t>(vehicle) >= item.visualUpgrade.size()) return nullptr;
    return item.visualUpgrade[static_cast<std::size_t>(vehicle)].texture;
}

// Both messages below stop at an opening bracket, so the log calls put the item's position between
// one of them and this ending.
const char* const kConfigureEnd = "] of this customization exists or isn't null.";
const char* const kColorMessage =
    "You haven't properly configured color customizations for this vehicle! Ensure you have assigned a "
    "material for your vehicle and the index [";
const char* const kRimMessage =
    "You haven't properly configured rim customizations for this vehicle! Ensure you have assigned a "
    "material for your vehicle and the index [";

}  // namespace

// ---------------------------------------------------------------- paint and rims

void MenuManager::CheckForUnlockedCustomizations() {
    // The unlocked flags sit in lists shared by the whole catalogue, so they describe one bike at
    // a time. Loading sets them for several bikes in turn, which is why Customize calls this again
    // before the cart is drawn.
    const MenuVehicle* v = CurrentVehicle();
    if (!v) return;
    for (VisualUpgrade& paint : bodyColors) paint.unlocked = StoredFlag(keys::BodyColor(paint.ID, v->name));
    for (VisualUpgrade& rim : rims) rim.unlocked = StoredFlag(keys::VehicleRim(rim.ID, v->name));
}

// Takes the paint's ID but records its list position, which is what the cart and the apply step
// index by. An ID that matches nothing leaves the earlier selection and price in place.
void MenuManager::SelectColor(int c) {
    ButtonSFX();
    const MenuVehicle* v = CurrentVehicle();
    if (!v || !v->vehicleBody) return;
    // Saved on the first preview only; saving again on a second one would make the first preview
    // the texture that a revert restores.
    if (!lastColTex) lastColTex = v->vehicleBody->mainTexture;
    for (std::size_t i = 0; i < bodyColors.size(); ++i) {
        const VisualUpgrade& paint = bodyColors[i];
        if (paint.ID != c) continue;
        selectedColorID = static_cast<std::int32_t>(i);
        // An owned paint adds nothing to the cart, so choosing it again is free.
        bodyColPrice = paint.unlocked ? 0 : paint.price;
        if (auto texture = TextureFor(paint, vehicleIndex))
            v->vehicleBody->mainTexture = texture;
        else
            Log::Info("{}{}{}", kColorMessage, i, kConfigureEnd);
    }
    // In the Customize state this reaches RenderCart, which turns the new price into the cart
    // total.
    UpdateUI();
}

// Works as SelectColor does but on its own selection, price and saved texture, so a paint and a
// rim can be previewed and paid for together.
void MenuManager::SelectRim(int r) {
    ButtonSFX();
    const MenuVehicle* v = CurrentVehicle();
    if (!v || !v->VehicleRims) return;
    if (!lastRimTex) lastRimTex = v->VehicleRims->mainTexture;
    for (std::size_t i = 0; i < rims.size(); ++i) {
        const VisualUpgrade& rim = rims[i];
        if (rim.ID != r) continue;
        selectedRimID = static_cast<std::int32_t>(i);
        rimPrice = rim.unlocked ? 0 : rim.price;
        if (auto texture = TextureFor(rim, vehicleIndex))
            v->VehicleRims->mainTexture = texture;
        else
            Log::Info("{}{}{}", kRimMessage, i, kConfigureEnd);
    }
    UpdateUI();
}

void MenuManager::RenderCart() {
    // Both prices are checked to be far below the int range when the catalogue is read.
    incartCr = bodyColPrice + rimPrice;
    for (const std::vector<VisualUpgrade>* list : {&bodyColors, &rims})
        for (const VisualUpgrade& item : *list)
            if (item.priceText) item.priceText->text = item.unlocked ? "Owned" : Grouped(item.price);
    // The chosen paint and rims: the one in the cart, else the one the bike wears.
    const MenuVehicle* v = CurrentVehicle();
    const auto mark = [&](std::vector<VisualUpgrade>& list, std::int32_t selected,
                          const std::string& storedKey, Text* name) {
        // Without a selection this falls back to the stored position, or 0 if none is stored. With
        // no vehicle it is -1, which matches no ring and leaves the name blank.
        const std::int32_t chosen = selected >= 0 ? selected : v ? PlayerPrefs::GetInt(storedKey, 0) : -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            Show(list[i].ring, static_cast<std::int32_t>(i) == chosen);
        if (name)
            name->text = chosen >= 0 && static_cast<std::size_t>(chosen) < list.size()
                             ? list[static_cast<std::size_t>(chosen)].name
                             : std::string();
    };
    mark(bodyColors, selectedColorID, v ? keys::CurrentBodyColor(v->name) : std::string(), paintName.get());
    mark(rims, selectedRimID, v ? keys::CurrentRim(v->name) : std::string(), rimName.get());
    Show(colorsPanel, true);
    // Apply and buy are never shown together. An unowned paint at 500 with an owned rim totals 500
    // and shows buy; two owned items total 0 and show apply; with nothing selected, neither
    // appears.
    ShowButton(apply, incartCr <= 0 && (selectedColorID >= 0 || selectedRimID >= 0));
    ShowButton(buy, incartCr > 0);
    if (itemPrice) itemPrice->text = Grouped(incartCr) + " Cr";
}

// The path for a cart that costs nothing; no coins are taken here. Applying must come before Back,
// because Back reverts the preview and clears both selections. Each apply drops its saved texture,
// so that revert leaves the new look on the bike.
void MenuManager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

// Shared by the free apply, the purchase and the load at startup. It records ownership and the
// worn paint, then dresses the bike; payment is the caller's business.
void MenuManager::ApplyColorCustomization(int bodyCol, int tovehicleIndex) {
    // A position from the store that no longer fits the lists is ignored: nothing is written.
    if (bodyCol < 0 || static_cast<std::size_t>(bodyCol) >= bodyColors.size() || tovehicleIndex < 0 ||
        static_cast<std::size_t>(tovehicleIndex) >= menuVehicles.size()) {
        Log::Error("{}{}{}", kColorMessage, bodyCol, kConfigureEnd);
        return;
    }
    VisualUpgrade& paint = bodyColors[static_cast<std::size_t>(bodyCol)];
    const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(tovehicleIndex)];
    paint.unlocked = true;
    const std::string owned = keys::BodyColor(paint.ID, v.name);
    // Ownership is keyed by the paint's ID and the bike's name, and an entry already stored is
    // left as it is.
    if (!PlayerPrefs::HasKey(owned)) PlayerPrefs::SetInt(owned, 1);
    // The worn paint is stored as a list position, not an ID, so reordering bodyColors changes
    // which paint a saved choice refers to.
    PlayerPrefs::SetInt(keys::CurrentBodyColor(v.name), bodyCol);
    const auto texture = TextureFor(paint, tovehicleIndex);
    if (v.vehicleBody && texture)
        v.vehicleBody->mainTexture = texture;
    else
        Log::Error("{}{}{}", kColorMessage, bodyCol, kConfigureEnd);
    // With the saved texture gone, a later revert has nothing to put back over the applied paint.
    lastColTex.reset();
}

// The rim counterpart of ApplyColorCustomization: ownership goes by ID, the worn rim by its
// position in rims.
void MenuManager::ApplyRimCustomization(int rimIndex, int tovehicleIndex) {
    if (rimIndex < 0 || static_cast<std::size_t>(rimIndex) >= rims.size() || tovehicleIndex < 0 ||
        static_cast<std::size_t>(tovehicleIndex) >= menuVehicles.size()) {
        Log::Error("{}{}{}", kRimMessage, rimIndex, kConfigureEnd);
        return;
    }
    VisualUpgrade& rim = rims[static_cast<std::size_t>(rimIndex)];
    const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(tovehicleIndex)];
    rim.unlocked = true;
    const std::string owned = keys::VehicleRim(rim.ID, v.name);
    if (!PlayerPrefs::HasKey(owned)) PlayerPrefs::SetInt(owned, 1);
    PlayerPrefs::SetInt(keys::CurrentRim(v.name), rimIndex);
    const auto texture = TextureFor(rim, tovehicleIndex);
    if (v.VehicleRims && texture)
        v.VehicleRims->mainTexture = texture;
    else
        Log::Error("{}{}{}", kRimMessage, rimIndex, kConfigureEnd);
    lastRimTex.reset();
}

// Runs when the player leaves Customize and whenever the prompt closes. Textures go back onto the
// current vehicle, so it must run before vehicleIndex moves away from the previewed bike.
void MenuManager::RevertCustomizationChanges() {
    if (const MenuVehicle* v = CurrentVehicle()) {
        if (lastColTex && v->vehicleBody) v->vehicleBody->mainTexture = lastColTex;
        if (lastRimTex && v->VehicleRims) v->VehicleRims->mainTexture = lastRimTex;
    }
    // The two item prices are cleared along with the total, since RenderCart recomputes the total
    // from them.
    incartCr = 0;
    bodyColPrice = 0;
    rimPrice = 0;
    selectedColorID = -1;
    selectedRimID = -1;
    lastColTex.reset();
    lastRimTex.reset();
}

// Puts the stored paint and rims back on each bike by running the same apply step a purchase uses,
// so a stored choice also counts as owned.
void MenuManager::LoadCustomizations() {
    for (std::size_t i = 0; i < menuVehicles.size(); ++i) {
        const std::string& name = menuVehicles[i].name;
        const int vehicle = static_cast<int>(i);
        // Without this test a bike with no stored paint would be given position 0, and that paint
        // would be recorded as owned and worn.
        if (PlayerPrefs::HasKey(keys::CurrentBodyColor(name)))
            ApplyColorCustomization(PlayerPrefs::GetInt(keys::CurrentBodyColor(name), 0), vehicle);
        if (PlayerPrefs::HasKey(keys::CurrentRim(name)))
            ApplyRimCustomization(PlayerPrefs::GetInt(keys::CurrentRim(name), 0), vehicle);
    }
}
