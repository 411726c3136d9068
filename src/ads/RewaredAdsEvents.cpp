/*
 * Connects a reward button to the live ad manager. A delayed call after enabling subscribes to the
 * manager's reward event, which is passed on as onRewardedAdsDisplayed, and disabling undoes both
 * the delayed call and the subscription.
 */
#include "ads/RewaredAdsEvents.h"

#include "ads/AdsManager.h"
#include "engine/core/Log.h"

using namespace ks;

namespace {
constexpr float kSubscribeDelay = 1.0f;

AdsManager* LiveAds(const char* what) {
    if (AdsManager* ads = AdsManager::Instance.get()) return ads;
    Log::Info("No ad manager is live: {} does nothing", what);
    return nullptr;
}
}  // namespace

void RewaredAdsEvents::OnEnable() {
    Invoke([this] { UserEnared(); }, kSubscribeDelay, "UserEnared");
}

void RewaredAdsEvents::OnDisable() {
    // Cancelling matters when the component is disabled within the first second; otherwise the
    // pending call would subscribe it while disabled.
    CancelInvoke("UserEnared");
    if (AdsManager* ads = subscribedTo_.get()) ads->OnUserEarnedReward.RemoveListener(subscription_);
    subscribedTo_ = nullptr;
}

void RewaredAdsEvents::UserEnared() {
    AdsManager* ads = LiveAds("UserEnared");
    // Being subscribed to this manager already ends the call, so a repeat cannot make one reward
    // arrive twice.
    if (!ads || subscribedTo_.get() == ads) return;
    // If a different manager is live now, the old subscription goes first, because subscription_
    // can hold just one id.
    if (AdsManager* old = subscribedTo_.get()) old->OnUserEarnedReward.RemoveListener(subscription_);
    subscription_ = ads->OnUserEarnedReward.AddListener([self = Ref<RewaredAdsEvents>(this)] {
        if (self) self->OnRewardedAdsDisplayed();
    });
    subscribedTo_ = ads;
}

void RewaredAdsEvents::OnRewardedAdsDisplayed() {
    onRewardedAdsDisplayed.Invoke();
}

void RewaredAdsEvents::ShowRewaredAd() {
    if (AdsManager* ads = LiveAds("ShowRewaredAd")) {
        // Recorded before the request, so RequestedLast() is already right for anything the
        // request triggers.
        lastRequested = this;
        ads->ShowRewardedAds();
    }
}

void RewaredAdsEvents::showNetworkReward() {
    if (AdsManager* ads = LiveAds("showNetworkReward")) ads->ShowNetworkRewardedVideo();
}
