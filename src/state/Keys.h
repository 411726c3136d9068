// Every preference key the game reads or writes, declared once with its type and the default a
// reader uses when it is absent. Game code names keys only through this header.
#pragma once

#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

#include <string>

namespace keys {

struct IntKey {
    const char* name;
    int defaultValue = 0;
};
struct FloatKey {
    const char* name;
    float defaultValue = 0.0f;
};
struct StringKey {
    const char* name;
    const char* defaultValue = "";
};

// ---- progress and navigation
inline constexpr IntKey mode{"mode", 1};                        // 0 grass, 1 snow, 2 city
inline constexpr IntKey Level{"Level", 1};                      // progress counter, shared by all modes
inline constexpr IntKey playMode{"playMode", 1};                // level selection sets up buttons only when 1
inline constexpr IntKey ModeSelectionOn{"ModeSelectionOn", 0};  // 1: the menu opens on mode selection
inline constexpr IntKey Mode02{"Mode02", 0};                    // 1: snow is open
inline constexpr IntKey Mode03{"Mode03", 0};                    // 1: city is open

// ---- coins and rewards
// Absent on a first run: the kit's currency load stores its starting balance.
inline constexpr IntKey Currency{ks::kit::keys::Currency, 0};
inline constexpr IntKey Coins{"Coins", 0};                  // a second coin counter, never reset
inline constexpr IntKey day{"day", 0};                      // daily-reward day index
inline constexpr IntKey MY_REWARD_KEY{"MY_REWARD_KEY", 0};  // total of claimed daily prizes
inline constexpr IntKey dog1{"dog1", 0};
inline constexpr IntKey dog2{"dog2", 0};

// ---- garage: fixed keys, and keys built from catalogue names and item ids (joined with nothing)
inline constexpr IntKey SelectedVehicle{"SelectedVehicle", 0};  // applied only when present
inline std::string Vehicle(const std::string& vehicleName) {
    return vehicleName;
}  // 1 = owned
inline std::string Track(const std::string& trackName) {
    return trackName;
}  // 1 = owned
inline std::string BodyColor(int id, const std::string& vehicleName) {
    return "BodyColor" + std::to_string(id) + vehicleName;
}
inline std::string CurrentBodyColor(const std::string& vehicleName) {
    return "CurrentBodyColor" + vehicleName;
}
inline std::string VehicleRim(int id, const std::string& vehicleName) {
    return "VehicleRim" + std::to_string(id) + vehicleName;
}
inline std::string CurrentRim(const std::string& vehicleName) {
    return "CurrentRim" + vehicleName;
}

// ---- settings and race set-up (mostly kept by the racing kit)
inline constexpr FloatKey MasterVolume{ks::kit::keys::MasterVolume, 1.0f};
inline constexpr IntKey GraphicLevel{"GraphicLevel", 0};  // applied only when present
inline constexpr StringKey PlayerName{ks::kit::keys::PlayerName};
inline constexpr StringKey AutoAcceleration{ks::kit::keys::AutoAcceleration};    // "True" or "False"
inline constexpr StringKey MobileControlType{ks::kit::keys::MobileControlType};  // "Touch" or "Tilt"
inline constexpr StringKey SteeringAssist{ks::kit::keys::SteeringAssist};  // "True", "False"; absent: on
inline constexpr StringKey PlayerVehicle{"PlayerVehicle"};
inline constexpr StringKey RaceType{ks::kit::keys::RaceType};
inline constexpr StringKey AiDifficulty{ks::kit::keys::AiDifficulty};
inline constexpr IntKey Opponents{ks::kit::keys::Opponents, 0};
inline constexpr IntKey Laps{ks::kit::keys::Laps, 0};
inline constexpr IntKey PauseOnFocusLoss{ks::kit::keys::PauseOnFocusLoss, 1};
inline constexpr IntKey ShowFps{"ShowFps", 0};              // 1: races show the frames-per-second readout
inline constexpr IntKey ReducedMotion{"ReducedMotion", 0};  // 1: menus switch at once, nothing eases

// ---- player profile
inline constexpr IntKey setavater{"setavater", 0};
inline constexpr StringKey username{"username"};
inline constexpr IntKey openusername_Panel{"openusername_Panel", 0};

// ---- typed access through the catalogue
inline int Get(const IntKey& k) {
    return ks::PlayerPrefs::GetInt(k.name, k.defaultValue);
}
inline float Get(const FloatKey& k) {
    return ks::PlayerPrefs::GetFloat(k.name, k.defaultValue);
}
inline std::string Get(const StringKey& k) {
    return ks::PlayerPrefs::GetString(k.name, k.defaultValue);
}
inline void Set(const IntKey& k, int v) {
    ks::PlayerPrefs::SetInt(k.name, v);
}
inline void Set(const FloatKey& k, float v) {
    ks::PlayerPrefs::SetFloat(k.name, v);
}
inline void Set(const StringKey& k, const std::string& v) {
    ks::PlayerPrefs::SetString(k.name, v);
}
template <typename Key>
bool Has(const Key& k) {
    return ks::PlayerPrefs::HasKey(k.name);
}

}  // namespace keys
