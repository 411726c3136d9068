/*
 * Counts trigger entries by tag: the third opponent entry asks for the fail panel, the second
 * player entry for completion. The two counts are independent, and the manager decides which
 * request stands.
 */
#include "play/Level_5_6_Complete.h"

#include "play/BodyTag.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "play/GameManager.h"
#include "play/LevelRaceRules.h"

using ks::Log;

void Level_5_6_Complete::OnTriggerEnter(ks::Collider& other) {
    Log::Info("0000");
    const std::string& tag = BodyTag(other);
    auto* manager = GameManager::instance.get();
    if (tag == "Opponent") {
        Log::Info("0011");
        ++Bikecheck;
        LevelRaceRules::FinishThrough(other);
        // Equality rather than at least: a fourth entry still goes to FinishThrough but does not
        // ask for the fail panel again.
        if (Bikecheck == 3) {
            Log::Info("0001");
            if (manager)
                manager->failPanel();  // refused once the level is completed
            else
                Log::Info("No level controller: no fail panel");
        }
    }
    if (tag == "Player") {
        ++check;
        if (check == 2) {
            LevelRaceRules::FinishThrough(other);  // the first pass was the start
            if (manager)
                manager->commpletefun();  // refused once the level has failed
            else
                Log::Info("No level controller: the level is not completed");
        }
    }
}
