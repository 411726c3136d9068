/*
 * Overwrites the live manager's _ID, so the last id written before a payout decides it.
 */
#include "rewards/IdSetter.h"

#include "engine/core/Log.h"
#include "rewards/RewardManager.h"

void IdSetter::GetId() {
    if (RewardManager* live = RewardManager::Instance.get()) {
        live->_ID = ID;
        return;
    }
    ks::Log::Info("No reward manager is live: reward id {} is not stored", ID);
}
