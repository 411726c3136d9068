// The finish gate's side of a level race: each counted rider finished in the order of entry, and
// the race ended with the outcome. A scene without a race (the outcome's own tests) has no live
// director, and nothing happens.
#include "play/LevelRaceRules.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

void LevelRaceRules::FinishThrough(const ks::Collider& body) {
    auto* director = ks::kit::RaceDirector::instance.get();
    if (!director || director->phase() != ks::kit::RacePhase::Racing) return;
    if (auto* racer = body.bodyObject().GetComponent<ks::kit::Racer>()) director->FinishRacer(*racer);
}

void LevelRaceRules::EndRace() {
    if (auto* director = ks::kit::RaceDirector::instance.get()) director->EndRace();
}
