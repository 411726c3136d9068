#include "content/RaceField.h"

#include <array>

#include "content/GarageCatalogue.h"
#include "content/GarageTextures.h"
#include "engine/prefs/PlayerPrefs.h"
#include "state/Keys.h"

namespace ks::content {
namespace {
bool autopilot = false;
constexpr std::array<const char*, 5> kRiderNames = {"Marco", "Kenji", "Lena", "Diego", "Aiko"};
}  // namespace

void SetTrackAutopilot(bool on) { autopilot = on; }
bool TrackAutopilot() { return autopilot; }

const char* RiderName(int slot) {
    return kRiderNames[static_cast<std::size_t>(slot < 0 ? 0 : slot) % kRiderNames.size()];
}

kit::BikeStats StatsOf(int bike) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    if (bike < 0 || bike >= static_cast<int>(vehicles.size())) return {};
    const auto& v = vehicles[static_cast<std::size_t>(bike)];
    return {v.speed, v.acceleration, v.handling, v.braking};
}

namespace {

// The stored paint or rim index when it still fits the list, else -1.
int StoredChoice(const std::string& key, std::size_t count) {
    const int at = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, -1) : -1;
    return at >= 0 && static_cast<std::size_t>(at) < count ? at : -1;
}

}  // namespace

std::string GarageLookOf(int bike) {
    const auto& garage = GarageCatalogue::Game();
    if (bike < 0 || bike >= static_cast<int>(garage.vehicles.size())) return {};
    const std::string& name = garage.vehicles[static_cast<std::size_t>(bike)].name;
    const int paint = StoredChoice(keys::CurrentBodyColor(name), garage.paints.size());
    const int rim = StoredChoice(keys::CurrentRim(name), garage.rims.size());
    return name + " with " + (paint >= 0 ? garage.paints[static_cast<std::size_t>(paint)].name : "its own") +
           " paint and " + (rim >= 0 ? garage.rims[static_cast<std::size_t>(rim)].name : "its own") + " rims";
}

void PaintAsInTheGarage(const BikeModel& model, int bike) {
    const auto& garage = GarageCatalogue::Game();
    if (bike < 0 || bike >= static_cast<int>(garage.vehicles.size())) return;
    const std::string& name = garage.vehicles[static_cast<std::size_t>(bike)].name;
    const auto stored = StoredChoice;
    if (const int paint = stored(keys::CurrentBodyColor(name), garage.paints.size()); paint >= 0 && model.body)
        if (auto texture = MakePaint(garage.paints[static_cast<std::size_t>(paint)].pattern, BikeColour(bike),
                                     model.body->mainTexture))
            model.body->mainTexture = texture;
    if (const int rim = stored(keys::CurrentRim(name), garage.rims.size()); rim >= 0 && model.rims)
        if (auto texture = MakeRim(garage.rims[static_cast<std::size_t>(rim)].pattern, BikeColour(bike),
                                   model.rims->mainTexture))
            model.rims->mainTexture = texture;
}

}  // namespace ks::content
