// One bike of the garage's catalogue: its name (also its ownership key), its showroom model and
// materials, its price and the four stats its bars ease towards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

class MenuVehicle {
  public:
    std::string name;                 // shown to the player and stored as the ownership key
    std::string resourceName;         // stored as the player's vehicle when a race starts
    ks::Ref<ks::GameObject> vehicle;  // the showroom model; its transform turns on the turntable
    std::int32_t price = 0;
    bool unlocked = false;  // configured: owned from the start; at runtime: owned now
    std::shared_ptr<ks::Material> vehicleBody;
    std::shared_ptr<ks::Material> VehicleRims;
    // Stat bar targets, as fill amounts from 0 to 1.
    float speed = 0.0f;
    float acceleration = 0.0f;
    float handling = 0.0f;
    float braking = 0.0f;
};
