// The race options and the race start: the track catalogue, the card's steps for race type,
// difficulty, laps and opponents, the race set-up stored for the kit, and loading the track.
#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "menu/MenuHelpers.h"
#include "menu/MenuManager.h"
#include "state/Keys.h"

using namespace ks;
using namespace menu;

namespace {

// A step from a control may be any int: add in a wider type so a huge one cannot wrap past a bound.
std::int32_t Step(std::int32_t value, std::int32_t step, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{value} + step, lo, std::max(lo, hi)));
}

// What the card shows for each race type and difficulty; the stored names are the kit's own.
const char* RaceTypeLabel(kit::RaceType type) {
    switch (type) {
        case kit::RaceType::Circuit:
            return "Circuit";
        case kit::RaceType::LapKnockout:
            return "Lap Knockout";
        case kit::RaceType::TimeTrial:
            return "Time Trial";
        case kit::RaceType::SpeedTrap:
            return "Speed Trap";
        case kit::RaceType::Checkpoints:
            return "Checkpoints";
        case kit::RaceType::Elimination:
            return "Elimination";
        case kit::RaceType::Drift:
            return "Drift";
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------- the catalogue

MenuTrack* MenuManager::CurrentTrack() {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= menuTracks.size()) return nullptr;
    return &menuTracks[static_cast<std::size_t>(trackIndex)];
}

void MenuManager::CheckForUnlockedTracks() {
    for (MenuTrack& t : menuTracks) {
        if (t.unlocked) PlayerPrefs::SetInt(keys::Track(t.name), 1);
        t.unlocked = StoredFlag(keys::Track(t.name));
    }
}

// ---------------------------------------------------------------- the card's steps

void MenuManager::AdjustRaceType(std::int32_t val) {
    raceTypeIndex = Step(raceTypeIndex, val, 1, raceTypes);
    // Positions past the kit's seven types (a catalogue configured with more) change nothing.
    if (MenuTrack* t = CurrentTrack(); t && raceTypeIndex <= kit::kRaceTypeCount)
        t->raceType = static_cast<kit::RaceType>(raceTypeIndex - 1);
    UpdateUI();
}

void MenuManager::AdjustAiDifficulty(std::int32_t val) {
    aiDiffIndex = Step(aiDiffIndex, val, 1, 4);
    if (MenuTrack* t = CurrentTrack()) t->aiDifficulty = static_cast<kit::AiDifficulty>(aiDiffIndex - 1);
    UpdateUI();
}

void MenuManager::AdjustLaps(std::int32_t val) {
    if (MenuTrack* t = CurrentTrack()) t->laps = Step(t->laps, val, 1, 1000);
    UpdateUI();
}

void MenuManager::AdjustAiCount(std::int32_t val) {
    if (MenuTrack* t = CurrentTrack()) t->aiCount = Step(t->aiCount, val, 0, maxOpponents);
    UpdateUI();
}

void MenuManager::CycleTracks() {
    UpdateUI();
}

void MenuManager::RenderRaceOptions() {
    const MenuTrack* t = CurrentTrack();
    if (!t) return;
    if (trackName) trackName->text = t->name;
    if (raceTypeText) raceTypeText->text = RaceTypeLabel(t->raceType);
    if (aiDifficultyText) aiDifficultyText->text = kit::AiDifficultyName(t->aiDifficulty);
    if (aiCountText) aiCountText->text = std::to_string(t->aiCount);
    if (lapsText) lapsText->text = std::to_string(t->laps);
}

// ---------------------------------------------------------------- the race start

void MenuManager::Play() {
    // A second press while the track loads would start a second load.
    if (state == State::Loading) return;
    const MenuTrack* track = CurrentTrack();
    if (!track) {
        Log::Error("This menu has no track to race on.");
        return;
    }
    state = State::Loading;
    UpdateUI();
    StoreRaceSettings();
    StartSequence(LoadScene(track->sceneName));
}

void MenuManager::StoreRaceSettings() {
    const MenuTrack* track = CurrentTrack();
    if (!track) return;
    if (const MenuVehicle* v = CurrentVehicle()) keys::Set(keys::PlayerVehicle, v->resourceName);
    keys::Set(keys::RaceType, kit::RaceTypeName(track->raceType));
    keys::Set(keys::AiDifficulty, kit::AiDifficultyName(track->aiDifficulty));
    keys::Set(keys::Opponents, track->aiCount);
    keys::Set(keys::Laps, track->laps);
}
