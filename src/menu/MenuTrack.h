// One track of the garage's race catalogue: the scene a race start opens and the race set-up the
// player adjusts on the race options card before pressing RACE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "kit/race/RaceSettings.h"

class MenuTrack {
  public:
    std::string name;         // shown on the card, and the track's ownership key
    std::string trackLength;  // display text
    std::string sceneName;    // the scene a race start loads
    std::shared_ptr<ks::Texture> image;
    ks::kit::RaceType raceType = ks::kit::RaceType::Circuit;
    ks::kit::AiDifficulty aiDifficulty = ks::kit::AiDifficulty::Medium;
    std::int32_t laps = 3;
    std::int32_t aiCount = 4;
    std::int32_t price = 0;
    bool unlocked = false;  // configured: owned from the start; at runtime: owned now
};
