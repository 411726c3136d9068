// The ten bike models with their riders, built the same way for the garage showroom and the race:
// one body material and one rim material per bike, so repainting a material repaints the whole bike.
#pragma once

#include "content/models/Rider.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace ks::content {

struct BikeModel {
    GameObject* root = nullptr;
    std::shared_ptr<Material> body;  // the painted parts: tank, fairing, fenders, side panels
    std::shared_ptr<Material> rims;
    GameObject* rider = nullptr;  // tagged "NP", with the lean animator
};

int BikeCount();
// The kind's display name ("Dirt Bike"); empty for an index outside 0..BikeCount()-1.
std::string BikeName(int index);
glm::vec4 BikeColour(int index);

// Builds bike `index` under `parent`: its root stands on the ground at the parent's origin, facing +Z,
// with static colliders on its parts for the showroom's ray casts. Each wheel is its own child,
// "FrontWheel" and "RearWheel", placed at its axle with the wheel's axis along its local X, so a ridden
// bike can spin and steer them. An index outside the range is logged and builds nothing (all fields null).
// The rider wears `look`: given here rather than by DressRider afterwards, the far levels of detail
// are made once, from the meshes it wears, and off the frame.
BikeModel BuildBike(int index, GameObject& parent, const RiderLook& look = {});
// Each kind's meshes are made on its first build and shared by every later one; this makes them all
// ahead (safe on a worker), so no scene's set-up waits for them.
void MakeBikeMeshes();

}  // namespace ks::content
