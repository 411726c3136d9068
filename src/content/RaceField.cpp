#include "content/RaceField.h"

#include <array>

#include "content/GarageCatalogue.h"
#include "content/GarageTextures.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/bike/BikeController.h"
#include "kit/race/Racer.h"
#include "state/Keys.h"

namespace ks::content {
namespace {
bool autopilot = false;
bool reversedStart = false;
constexpr std::array<const char*, 5> kRiderNames = {"Marco", "Kenji", "Lena", "Diego", "Aiko"};
}  // namespace

void SetTrackAutopilot(bool on) {
    autopilot = on;
}
bool TrackAutopilot() {
    return autopilot;
}
void SetTrackReversedStart(bool on) {
    reversedStart = on;
}
bool TrackReversedStart() {
    return reversedStart;
}

const char* RiderName(int slot) {
    return kRiderNames[static_cast<std::size_t>(slot < 0 ? 0 : slot) % kRiderNames.size()];
}

kit::BikeStats StatsOf(int bike) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    if (bike < 0 || bike >= static_cast<int>(vehicles.size())) return {};
    const auto& v = vehicles[static_cast<std::size_t>(bike)];
    return {v.speed, v.acceleration, v.handling, v.braking};
}

std::string GarageName(int bike) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    if (bike < 0 || bike >= static_cast<int>(vehicles.size())) return BikeName(bike);
    return vehicles[static_cast<std::size_t>(bike)].name;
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
    if (const int paint = stored(keys::CurrentBodyColor(name), garage.paints.size());
        paint >= 0 && model.body)
        if (auto texture = MakePaint(garage.paints[static_cast<std::size_t>(paint)].pattern, BikeColour(bike),
                                     model.body->mainTexture))
            model.body->mainTexture = texture;
    if (const int rim = stored(keys::CurrentRim(name), garage.rims.size()); rim >= 0 && model.rims)
        if (auto texture = MakeRim(garage.rims[static_cast<std::size_t>(rim)].pattern, BikeColour(bike),
                                   model.rims->mainTexture))
            model.rims->mainTexture = texture;
}

namespace {

// Team colours far enough apart to tell at a glance, in grid order: red, cyan, yellow, green,
// magenta, white, orange, violet.
constexpr std::array<glm::vec4, 8> kRivalColours = {
    glm::vec4{0.86f, 0.12f, 0.14f, 1.0f}, glm::vec4{0.10f, 0.70f, 0.86f, 1.0f},
    glm::vec4{0.98f, 0.84f, 0.12f, 1.0f}, glm::vec4{0.16f, 0.72f, 0.26f, 1.0f},
    glm::vec4{0.84f, 0.20f, 0.70f, 1.0f}, glm::vec4{0.94f, 0.94f, 0.96f, 1.0f},
    glm::vec4{0.98f, 0.46f, 0.08f, 1.0f}, glm::vec4{0.46f, 0.30f, 0.90f, 1.0f},
};

constexpr float kRivalNear = 1.5f;  // metres within which a rival's bike is heard at full volume

glm::vec4 Shade(glm::vec4 c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace

Livery RivalLivery(int slot) {
    const std::size_t at = static_cast<std::size_t>(slot < 0 ? 0 : slot);
    Livery livery;
    livery.colour = kRivalColours[at % kRivalColours.size()];
    const auto& paints = GarageCatalogue::Game().paints;
    // Past the first round of colours the paints change, so a repeated colour wears another pattern.
    if (!paints.empty()) livery.paint = static_cast<int>((at + at / kRivalColours.size()) % paints.size());
    const glm::vec4 dark{0.07f, 0.07f, 0.09f, 1.0f};
    livery.rider.suit = Shade(livery.colour, 0.55f);
    livery.rider.stripe = at % 2 == 0 ? glm::vec4{0.95f, 0.95f, 0.95f, 1.0f} : dark;
    livery.rider.helmet = livery.colour;
    return livery;
}

namespace {

// The livery's paint on the bike's body material; its rider's colours are the caller's to give.
void Paint(const BikeModel& model, const Livery& livery) {
    const auto& paints = GarageCatalogue::Game().paints;
    if (!model.body) return;
    std::shared_ptr<Texture> texture;
    if (livery.paint >= 0 && static_cast<std::size_t>(livery.paint) < paints.size())
        texture = MakePaint(paints[static_cast<std::size_t>(livery.paint)].pattern, livery.colour,
                            model.body->mainTexture);
    if (texture)
        model.body->mainTexture = texture;
    else
        model.body->color = livery.colour;  // no pattern: the bike's own texture in the team colour
}

}  // namespace

void Wear(const BikeModel& model, const Livery& livery) {
    Paint(model, livery);
    if (model.rider) DressRider(*model.rider, livery.rider);
}

kit::Racer& AddRider(Scene& scene, const std::string& objectName, const GridSlot& grid, int bike,
                     const std::string& displayName, bool isPlayer, int livery) {
    auto& root = scene.CreateObject(objectName);
    root.SetTag(isPlayer ? "Player" : "Opponent");
    auto& model = root.AddChild("Model");
    // A rival's rider is dressed as the bike is built, so its far levels are made once and off
    // the frame.
    const Livery rival = isPlayer ? Livery{} : RivalLivery(livery);
    const BikeModel built = isPlayer ? BuildBike(bike, model) : BuildBike(bike, model, rival.rider);
    if (isPlayer) {
        PaintAsInTheGarage(built, bike);
        Log::Info("The player rides {}.", GarageLookOf(bike));
    } else {
        Paint(built, rival);
    }
    auto& controller = kit::MakeRideable(root, model, StatsOf(bike));
    controller.Place(grid.position, grid.forward);
    // The player hears from their own seat: a rival is as loud only when right alongside.
    if (!isPlayer)
        for (AudioSource* source : root.GetComponentsInChildren<AudioSource>(true))
            source->minDistance = kRivalNear;
    auto& racer = root.AddComponent<kit::Racer>();
    racer.displayName = displayName;
    racer.bikeName = GarageName(bike);  // as the showroom calls it
    racer.isPlayer = isPlayer;
    return racer;
}

kit::AIRider& AddOpponentAI(kit::Racer& racer, int slot, kit::AiDifficulty difficulty) {
    auto& ai = racer.gameObject().AddComponent<kit::AIRider>();
    ai.difficulty = difficulty;
    ai.laneBias = (slot % 2 == 0 ? -1.0f : 1.0f) * 0.8f;
    ai.paceVariation = 0.015f * static_cast<float>((slot * 7) % 5 - 2);
    return ai;
}

}  // namespace ks::content
