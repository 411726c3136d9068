/*
 * Turns two JSON files into the garage's lists of bikes, paints and rims, and stops at the first
 * bad entry with an error naming the file and the field. Bikes are read first, then the two
 * customization lists, which share one reader. The checks count on FailField never returning, so
 * the code after a check may take the value as good. Names and IDs must be unique within their
 * list because ownership is stored under them. The game's own catalogue is loaded on first use and
 * kept from then on.
 */
#include "content/GarageCatalogue.h"

#include <set>

#include "content/DataFile.h"
#include "content/GarageTextures.h"
#include "content/models/Bikes.h"
#include "state/Keys.h"

namespace ks::content {
namespace {

using nlohmann::json;

// Returns a reference into `object`, so the caller must keep that JSON alive while using the list.
// An empty list is refused just like a missing one.
const json& Array(const json& object, const std::string& field, const std::filesystem::path& file) {
    // The order matters: indexing a const JSON object with an absent key is not allowed, so
    // contains() must come first.
    if (!object.contains(field) || !object[field].is_array() || object[field].empty())
        FailField(file, field, "a list with at least one entry");
    return object[field];
}

// Whole numbers pass as well, so 0 and 1 need no decimal point.
float Stat(const json& entry, const std::string& field, const std::string& where,
           const std::filesystem::path& file) {
    if (!entry.contains(field) || !entry[field].is_number())
        FailField(file, where + "." + field, "a number from 0 to 1");
    const double value = entry[field].get<double>();
    // Both ends are allowed. The test is made on the double before narrowing: 1.00000001 is
    // refused here, though as a float it would round to exactly 1. Written as a negated range, it
    // would also turn away a value that is not a number.
    if (!(value >= 0.0 && value <= 1.0)) FailField(file, where + "." + field, "a number from 0 to 1");
    return static_cast<float>(value);
}

// A bike's name is its ownership key, so it must not be one of the game's other keys or start
// like a paint or rim key.
bool ClashesWithAKey(const std::string& name) {
    // Built on the first call from the keys' own name members, so a renamed key is followed here
    // without an edit.
    static const std::set<std::string> fixed = {keys::mode.name,
                                                keys::Level.name,
                                                keys::playMode.name,
                                                keys::ModeSelectionOn.name,
                                                keys::Mode02.name,
                                                keys::Mode03.name,
                                                keys::Currency.name,
                                                keys::Coins.name,
                                                keys::day.name,
                                                keys::MY_REWARD_KEY.name,
                                                keys::dog1.name,
                                                keys::dog2.name,
                                                keys::SelectedVehicle.name,
                                                keys::MasterVolume.name,
                                                keys::GraphicLevel.name,
                                                keys::PlayerName.name,
                                                keys::AutoAcceleration.name,
                                                keys::MobileControlType.name,
                                                keys::PlayerVehicle.name,
                                                keys::RaceType.name,
                                                keys::AiDifficulty.name,
                                                keys::Opponents.name,
                                                keys::Laps.name,
                                                keys::setavater.name,
                                                keys::username.name,
                                                keys::openusername_Panel.name};
    if (fixed.count(name)) return true;
    // rfind with position 0 matches only at the start: "BodyColor7" clashes, "MyBodyColor" does
    // not. That is why the "Current" forms need entries of their own.
    for (const char* prefix : {"BodyColor", "VehicleRim", "CurrentBodyColor", "CurrentRim"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Reads either customization list; `patterns` holds the values its "pattern" field may take. Items
// keep the file's order, and a bad entry throws, so a partly filled list is never returned.
std::vector<GarageItem> Items(const json& root, const std::string& list,
                              const std::vector<std::string>& patterns, const std::filesystem::path& file) {
    std::vector<GarageItem> items;
    const json& entries = Array(root, list, file);
    // The ID names the swatch and the ownership key, so two items of one ID would be one object.
    std::set<int> ids;
    // Uniqueness is checked within one call, so a paint and a rim may share a name or an ID.
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string where = list + "[" + std::to_string(i) + "]";
        if (!entries[i].is_object()) FailField(file, where, "an object");
        GarageItem item;
        item.name = StringField(entries[i], "name", where, file);
        if (!names.insert(item.name).second)
            FailField(file, where + ".name", "a name no other item in " + list + " has");
        // Zero is a valid ID. If two paints have ID 7, the second fails with "(7 is taken)" in its
        // message.
        item.ID = IntField(entries[i], "ID", 0, 1'000'000, where, file);
        if (!ids.insert(item.ID).second)
            FailField(file, where + ".ID",
                      "an ID no other item in " + list + " has (" + std::to_string(item.ID) + " is taken)");
        item.price = IntField(entries[i], "price", 0, GarageCatalogue::kMaxPrice, where, file);
        item.pattern = StringField(entries[i], "pattern", where, file);
        bool known = false;
        // Hides the set of the same name for the rest of this pass; the set's check for this entry
        // is already done. The loop below does not stop at a match, because it also gathers the
        // list of choices for the error message.
        std::string names;
        for (const std::string& p : patterns) {
            known = known || p == item.pattern;
            names += (names.empty() ? "" : ", ") + p;
        }
        if (!known) FailField(file, where + ".pattern", "one of " + names);
        items.push_back(item);
    }
    return items;
}

}  // namespace

// Gives code outside this file the same test Load applies to bike names. It looks at the fixed
// keys and prefixes, not at the names of the bikes in the catalogue.
bool IsStoredKeyName(const std::string& name) {
    return ClashesWithAKey(name);
}

GarageCatalogue GarageCatalogue::Load(const std::filesystem::path& vehiclesFile,
                                      const std::filesystem::path& customizationsFile, int bikeCount) {
    GarageCatalogue catalogue;
    // Kept as a local because `entries` below refers into it.
    const json vehicles = ReadDataFile(vehiclesFile);
    const json& entries = Array(vehicles, "vehicles", vehiclesFile);
    // The count must match exactly, so a surplus entry stops the load just as a shortage does.
    if (static_cast<int>(entries.size()) != bikeCount)
        FailField(vehiclesFile, "vehicles", std::to_string(bikeCount) + " entries, one for each bike model");
    std::set<std::string> names;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string where = "vehicles[" + std::to_string(i) + "]";
        const json& e = entries[i];
        if (!e.is_object()) FailField(vehiclesFile, where, "an object");
        GarageVehicle v;
        v.name = StringField(e, "name", where, vehiclesFile);
        // A repeated name would make two bikes share one ownership record, so buying one would
        // unlock the other.
        if (!names.insert(v.name).second)
            FailField(vehiclesFile, where + ".name", "a name no other bike has");
        if (ClashesWithAKey(v.name))
            FailField(vehiclesFile, where + ".name", "a name that is not another stored key");
        v.resourceName = StringField(e, "resourceName", where, vehiclesFile);
        v.price = IntField(e, "price", 0, kMaxPrice, where, vehiclesFile);
        // Only a JSON boolean will do; 1 or "true" in quotes is refused.
        if (!e.contains("unlocked") || !e["unlocked"].is_boolean())
            FailField(vehiclesFile, where + ".unlocked", "true or false");
        v.unlocked = e["unlocked"].get<bool>();
        v.speed = Stat(e, "speed", where, vehiclesFile);
        v.acceleration = Stat(e, "acceleration", where, vehiclesFile);
        v.handling = Stat(e, "handling", where, vehiclesFile);
        v.braking = Stat(e, "braking", where, vehiclesFile);
        // Added only once every field has passed, in file order, so a bike's index here is its
        // index in the file.
        catalogue.vehicles.push_back(v);
    }

    const json customizations = ReadDataFile(customizationsFile);
    catalogue.paints = Items(customizations, "paints", PaintPatterns(), customizationsFile);
    catalogue.rims = Items(customizations, "rims", RimPatterns(), customizationsFile);
    return catalogue;
}

// The first call loads the files and later calls return the same object, so edits to the files
// show only after a restart. If loading throws, the error reaches the caller and the next call
// tries again.
const GarageCatalogue& GarageCatalogue::Game() {
    static const GarageCatalogue catalogue =
        Load(FindDataFile("vehicles.json"), FindDataFile("customizations.json"), BikeCount());
    return catalogue;
}

}  // namespace ks::content
