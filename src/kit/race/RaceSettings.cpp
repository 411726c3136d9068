// Reading the race set-up from the preference store.
#include "kit/race/RaceSettings.h"

#include <algorithm>
#include <array>

#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

namespace ks::kit {

namespace {

// In the order of RaceType, because the enum value is used as the index both ways; a new type
// needs its name at the same place and a higher kRaceTypeCount.
constexpr std::array<const char*, kRaceTypeCount> kRaceTypeNames = {
    "Circuit", "LapKnockout", "TimeTrial", "SpeedTrap", "Checkpoints", "Elimination", "Drift"};
// In the order of AiDifficulty, whose value indexes it.
constexpr std::array<const char*, 4> kDifficultyNames = {"Custom", "Easy", "Medium", "Hard"};

// The first `limit` characters of UTF-8 `text`: the cut falls before a lead byte, never inside a
// character's continuation bytes.
std::string FirstCharacters(const std::string& text, int limit) {
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so a two-byte letter counts once, at
        // its lead byte.
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        // The cut comes at the lead byte of the first character too many: with a limit of 2, "abc"
        // stops at index 2 and gives "ab".
        if (!continuation && ++characters > limit) return text.substr(0, i);
    }
    return text;
}

}  // namespace

const char* RaceTypeName(RaceType type) {
    const auto i = static_cast<std::size_t>(type);
    // A value cast from outside the enum gives an empty name instead of reading past the table.
    return i < kRaceTypeNames.size() ? kRaceTypeNames[i] : "";
}

// The match is exact, including case: "circuit" gives nothing.
std::optional<RaceType> RaceTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kRaceTypeNames.size(); ++i)
        if (name == kRaceTypeNames[i]) return static_cast<RaceType>(i);
    return std::nullopt;
}

const char* AiDifficultyName(AiDifficulty difficulty) {
    const auto i = static_cast<std::size_t>(difficulty);
    return i < kDifficultyNames.size() ? kDifficultyNames[i] : "";
}

std::optional<AiDifficulty> AiDifficultyFromName(std::string_view name) {
    if (name == "Easy") return AiDifficulty::Easy;
    if (name == "Medium") return AiDifficulty::Medium;
    if (name == "Hard") return AiDifficulty::Hard;
    return std::nullopt;
}

RaceSettings RaceSettings::Load() {
    return Load(RaceSettings{});
}

// Starts from a copy of `defaults` and overwrites a field only where the store has something
// usable, so unknown names leave the caller's choice in place.
RaceSettings RaceSettings::Load(const RaceSettings& defaults) {
    RaceSettings s = defaults;
    if (PlayerPrefs::HasKey(keys::RaceType))
        if (auto type = RaceTypeFromName(PlayerPrefs::GetString(keys::RaceType))) s.raceType = *type;
    if (PlayerPrefs::HasKey(keys::AiDifficulty))
        if (auto d = AiDifficultyFromName(PlayerPrefs::GetString(keys::AiDifficulty))) s.aiDifficulty = *d;
    // A count stored as another type ("3" as a string, 2.0 as a float) reads as absent: the store
    // hands back the default for it, so the kit keeps its own count.
    s.opponents = std::clamp(PlayerPrefs::GetInt(keys::Opponents, s.opponents), 0, kMaxOpponents);
    // A stored 0 or negative count becomes one lap; there is no upper limit.
    s.laps = std::max(1, PlayerPrefs::GetInt(keys::Laps, s.laps));
    if (PlayerPrefs::HasKey(keys::PlayerName)) {
        const std::string name =
            FirstCharacters(PlayerPrefs::GetString(keys::PlayerName), kMaxPlayerNameLength);
        // A stored but empty name counts as not set.
        if (!name.empty()) s.playerName = name;
    }
    // Written back before the read below, so an absent key ends up as Touch even when `defaults`
    // asks for Tilt.
    if (!PlayerPrefs::HasKey(keys::MobileControlType))
        PlayerPrefs::SetString(keys::MobileControlType, "Touch");
    const std::string control = PlayerPrefs::GetString(keys::MobileControlType);
    if (control == "Touch") s.controlType = ControlType::Touch;
    if (control == "Tilt") s.controlType = ControlType::Tilt;
    if (PlayerPrefs::HasKey(keys::AutoAcceleration)) {
        const std::string on = PlayerPrefs::GetString(keys::AutoAcceleration);
        // Only the exact words "True" and "False" are understood; other text keeps the default.
        if (on == "True") s.autoAcceleration = true;
        if (on == "False") s.autoAcceleration = false;
    }
    if (PlayerPrefs::HasKey(keys::SteeringAssist)) {
        const std::string on = PlayerPrefs::GetString(keys::SteeringAssist);
        if (on == "True") s.steeringAssist = true;
        if (on == "False") s.steeringAssist = false;
    }
    s.masterVolume = std::clamp(PlayerPrefs::GetFloat(keys::MasterVolume, 1.0f), 0.0f, 1.0f);
    return s;
}

}  // namespace ks::kit
