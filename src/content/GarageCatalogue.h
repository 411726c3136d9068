// The garage's configured values from data/vehicles.json and data/customizations.json: the bikes
// with their prices and stats, and the paints and rims with their ids, prices and patterns.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ks::content {

struct GarageVehicle {
    std::string name;  // shown, and the bike's ownership key
    std::string resourceName;
    int price = 0;
    bool unlocked = false;
    float speed = 0.0f, acceleration = 0.0f, handling = 0.0f, braking = 0.0f;
};

// Whether `name` is one of the game's fixed stored keys or starts like a paint or rim key, so a
// catalogue entry whose name is its ownership key must not take it.
bool IsStoredKeyName(const std::string& name);

struct GarageItem {
    std::string name;
    int ID = 0;
    int price = 0;
    std::string pattern;  // one of PaintPatterns() or RimPatterns()
};

struct GarageCatalogue {
    // Prices stay far below the int range, so a paint and a rim always add up.
    static constexpr int kMaxPrice = 100'000'000;

    std::vector<GarageVehicle> vehicles;
    std::vector<GarageItem> paints;
    std::vector<GarageItem> rims;

    // Throws DataFileError naming the file and the field for anything missing or out of range:
    // `bikeCount` bikes exactly, with unique names that no other stored key uses.
    static GarageCatalogue Load(const std::filesystem::path& vehiclesFile,
                                const std::filesystem::path& customizationsFile, int bikeCount);
    // The game's own files, read once.
    static const GarageCatalogue& Game();
};

}  // namespace ks::content
