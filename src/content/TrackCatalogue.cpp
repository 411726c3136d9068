/*
 * Turns the JSON list of race tracks into checked TrackEntry records. Load walks the entries in
 * file order and stops at the first bad field with an error that names its place, such as
 * tracks[2].laps, so a caller gets the full catalogue or none. OneOf maps a text field to its
 * position in a list of allowed words, which Load turns into a scene name or an enum value. Game
 * builds the shared catalogue on first use and needs the garage's catalogue first, for the bike
 * names.
 */
#include "content/TrackCatalogue.h"

#include <algorithm>
#include <set>

#include "content/DataFile.h"
#include "content/GarageCatalogue.h"
#include "content/TrackScene.h"

namespace ks::content {
namespace {

using nlohmann::json;

// One of `names`, by its position.
std::size_t OneOf(const json& entry, const std::string& field, const std::vector<std::string>& names,
                  const std::string& where, const std::filesystem::path& file) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    const std::string value = StringField(entry, field, where, file);
    const auto at = std::find(names.begin(), names.end(), value);
    if (at == names.end()) FailField(file, where + "." + field, "one of " + list);
    return static_cast<std::size_t>(at - names.begin());
}

}  // namespace

TrackCatalogue TrackCatalogue::Load(const std::filesystem::path& file,
                                    const std::vector<std::string>& raceScenes,
                                    const std::vector<std::string>& vehicleNames) {
    std::vector<std::string> raceTypes, difficulties;
    // Names go in by enum order from zero, so the position OneOf returns casts straight back to
    // the enumerator.
    for (int i = 0; i < kit::kRaceTypeCount; ++i)
        raceTypes.push_back(kit::RaceTypeName(static_cast<kit::RaceType>(i)));
    // A difficulty added after the fourth is refused in the file until this bound grows with it.
    for (int i = 0; i < 4; ++i)
        difficulties.push_back(kit::AiDifficultyName(static_cast<kit::AiDifficulty>(i)));

    const json root = ReadDataFile(file);
    if (!root.contains("tracks") || !root["tracks"].is_array() || root["tracks"].empty())
        FailField(file, "tracks", "a list with at least one entry");
    TrackCatalogue catalogue;
    std::set<std::string> names(vehicleNames.begin(), vehicleNames.end());
    const json& entries = root["tracks"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string where = "tracks[" + std::to_string(i) + "]";
        const json& e = entries[i];
        if (!e.is_object()) FailField(file, where, "an object");
        TrackEntry t;
        t.name = StringField(e, "name", where, file);
        // The set starts with the bikes' names and gains each track's, so a failed insert means a
        // clash with either; of two tracks with one name, the later is reported.
        if (!names.insert(t.name).second || IsStoredKeyName(t.name))
            FailField(file, where + ".name", "a name no bike, no other track and no other stored key has");
        t.trackLength = StringField(e, "trackLength", where, file);
        t.sceneName = raceScenes[OneOf(e, "sceneName", raceScenes, where, file)];
        t.raceType = static_cast<kit::RaceType>(OneOf(e, "raceType", raceTypes, where, file));
        t.aiDifficulty = static_cast<kit::AiDifficulty>(OneOf(e, "aiDifficulty", difficulties, where, file));
        t.laps = IntField(e, "laps", 1, 1000, where, file);
        t.aiCount = IntField(e, "aiCount", 0, kit::kMaxOpponents, where, file);
        t.price = IntField(e, "price", 0, GarageCatalogue::kMaxPrice, where, file);
        if (!e.contains("unlocked") || !e["unlocked"].is_boolean())
            FailField(file, where + ".unlocked", "true or false");
        t.unlocked = e["unlocked"].get<bool>();
        catalogue.tracks.push_back(t);
    }
    return catalogue;
}

const TrackCatalogue& TrackCatalogue::Game() {
    // If Load throws, the static stays unset and the next call reads the file again.
    static const TrackCatalogue catalogue = [] {
        std::vector<std::string> bikes;
        for (const GarageVehicle& v : GarageCatalogue::Game().vehicles) bikes.push_back(v.name);
        return Load(FindDataFile("tracks.json"), {kRaceTrackScene}, bikes);
    }();
    return catalogue;
}

}  // namespace ks::content
