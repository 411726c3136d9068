// The preference keys the racing kit keeps: the coin balance and the race set-up it reads.
// The game's key catalogue (state/Keys.h) names these same constants.
#pragma once

#include <string>
#include <string_view>

namespace ks::kit::keys {

inline constexpr const char* Currency = "Currency";
inline constexpr const char* MasterVolume = "MasterVolume";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* AutoAcceleration = "AutoAcceleration";
inline constexpr const char* MobileControlType = "MobileControlType";
inline constexpr const char* RaceType = "RaceType";
inline constexpr const char* AiDifficulty = "AiDifficulty";
inline constexpr const char* Opponents = "Opponents";
inline constexpr const char* Laps = "Laps";
// 1 (the default): a race pauses and the sound fades when the window loses focus; 0: neither.
inline constexpr const char* PauseOnFocusLoss = "PauseOnFocusLoss";
// Followed by a race action's name ("KeyBindingThrottle"): the key names bound to it, e.g. "w Up".
inline constexpr const char* KeyBindingPrefix = "KeyBinding";
// Float: the best time trial lap in seconds on one course with one bike, e.g. "BestTime Circuit|Redline".
inline std::string BestTime(std::string_view course, std::string_view bike) {
    std::string key = "BestTime ";
    key.append(course).append("|").append(bike);
    return key;
}

}  // namespace ks::kit::keys
