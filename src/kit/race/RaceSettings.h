// The race set-up the game hands to the kit through the preference store: race type, opponents,
// laps, the player's name and controls. A name the kit does not know, or an absent key, leaves
// the kit's own setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ks::kit {

enum class RaceType { Circuit = 0, LapKnockout, TimeTrial, SpeedTrap, Checkpoints, Elimination, Drift };
enum class AiDifficulty { Custom = 0, Easy, Medium, Hard };
enum class ControlType { Touch, Tilt };

inline constexpr int kRaceTypeCount = 7;
inline constexpr int kMaxOpponents = 5;
// The longest player name, in characters (code points), that a race shows: a longer stored one is
// cut there, at a character boundary.
inline constexpr int kMaxPlayerNameLength = 20;

const char* RaceTypeName(RaceType type);
std::optional<RaceType> RaceTypeFromName(std::string_view name);
const char* AiDifficultyName(AiDifficulty difficulty);
// Only "Easy", "Medium" and "Hard" are read back; "Custom" and anything else give nothing.
std::optional<AiDifficulty> AiDifficultyFromName(std::string_view name);

struct RaceSettings {
    RaceType raceType = RaceType::Circuit;
    AiDifficulty aiDifficulty = AiDifficulty::Medium;
    int opponents = 3;  // 0..kMaxOpponents
    int laps = 3;       // at least 1
    std::string playerName = "Player";
    ControlType controlType = ControlType::Touch;
    bool autoAcceleration = false;
    bool steeringAssist = true;  // towards the racing line and braking for bends, for beginners
    float masterVolume = 1.0f;

    // Reads the stored race set-up over `defaults`. Stores "Touch" under "MobileControlType" when
    // that key is absent. Out-of-range counts are clamped, not refused.
    static RaceSettings Load(const RaceSettings& defaults);
    static RaceSettings Load();
};

}  // namespace ks::kit
