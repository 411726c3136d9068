// One level of the play scene as the scene configures it: its content root, where the player's
// bike starts, and what completing it pays. A plain record; the controller holds one per level.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

struct Level_Data {
    ks::Ref<ks::GameObject> LevelObject;     // root of the level's own content
    ks::Ref<ks::GameObject> SpawnPoint;      // the player's bike starts at its position and rotation
    ks::Ref<ks::GameObject> hidePosition;    // configured; nothing reads it
    ks::Ref<ks::GameObject> unhidePosition;  // configured; nothing reads it
    std::string Objectives;                  // configured; nothing reads it
    bool isTimeBased = false;                // configured; nothing reads it
    bool isGhostLevel = false;               // configured; nothing reads it
    int Minutes = 0;                         // configured; nothing reads it
    int Seconds = 0;                         // configured; nothing reads it
    bool isRewardBase = false;               // completing the level pays coinReward
    int coinReward = 0;
    int gemReward = 0;     // configured; nothing reads it
    int numOfenemies = 0;  // threshold of the per-frame success check
    int skybox = 0;        // index into the controller's skyboxes and particles
};
