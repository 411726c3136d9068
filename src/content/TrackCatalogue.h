// The garage's race tracks from data/tracks.json: each track's name (its ownership key), length
// text, the scene a race on it opens, and the race set-up the race options card starts from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kit/race/RaceSettings.h"

namespace ks::content {

struct TrackEntry {
    std::string name;
    std::string trackLength;
    std::string sceneName;
    kit::RaceType raceType = kit::RaceType::Circuit;
    kit::AiDifficulty aiDifficulty = kit::AiDifficulty::Medium;
    int laps = 3;
    int aiCount = 4;
    int price = 0;
    bool unlocked = false;
};

struct TrackCatalogue {
    std::vector<TrackEntry> tracks;

    // Throws DataFileError naming the file and the field for anything missing or out of range: at
    // least one track, each on one of `raceScenes`, with a name no other track, no bike of
    // `vehicleNames` and no other stored key has (the name is the ownership key).
    static TrackCatalogue Load(const std::filesystem::path& file, const std::vector<std::string>& raceScenes,
                               const std::vector<std::string>& vehicleNames);
    // The game's own file, read once.
    static const TrackCatalogue& Game();
};

}  // namespace ks::content
