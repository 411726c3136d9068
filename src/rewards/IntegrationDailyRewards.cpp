/*
 * Listens to the daily rewards panel while enabled and adds each claimed prize's amount to a
 * stored total. The flag and the listener id tie OnEnable to OnDisable, and a claim is saved to
 * disk as soon as it is added.
 */
#include "rewards/IntegrationDailyRewards.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/dailyrewards/DailyRewards.h"
#include "state/Keys.h"

using namespace ks;
using dailyrewards::DailyRewards;

void IntegrationDailyRewards::OnEnable() {
    DailyRewards* panel = DailyRewards::instance.get();
    // Without a live panel nothing is subscribed, and the next OnEnable tries again. The flag
    // prevents a second listener, which would count each claim twice.
    if (!panel || subscribed_) return;
    subscription_ = panel->onClaimPrize.AddListener([self = Ref<IntegrationDailyRewards>(this)](int day) {
        if (self) self->OnClaimPrizeDailyRewards(day);
    });
    subscribed_ = true;
}

void IntegrationDailyRewards::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (DailyRewards* panel = DailyRewards::instance.get()) panel->onClaimPrize.RemoveListener(subscription_);
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* panel = DailyRewards::instance.get();
    const dailyrewards::DailyPrize* prize = panel ? panel->GetReward(day) : nullptr;
    if (!prize) {
        Log::Info("No daily prize for day {}", day);
        return;
    }
    Log::Info(prize->unit);
    Log::Info(std::to_string(prize->amount));
    keys::Set(keys::MY_REWARD_KEY, keys::Get(keys::MY_REWARD_KEY) + prize->amount);
    PlayerPrefs::Save();
}
