// A reward button's link to the ad manager: asks it for a rewarded video, and from a second after
// it is enabled hears of every primary reward and raises its configured event.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class AdsManager;

class RewaredAdsEvents : public ks::Component {
  public:
    ks::Event<> onRewardedAdsDisplayed;

    // The button that asked for the advert last: its configured reward is the one a player expects.
    static inline ks::Ref<RewaredAdsEvents> lastRequested;
    bool RequestedLast() const { return lastRequested.get() == this; }

    void OnEnable() override;
    void OnDisable() override;

    void UserEnared();
    void OnRewardedAdsDisplayed();
    void ShowRewaredAd();
    void showNetworkReward();

  private:
    ks::Ref<AdsManager> subscribedTo_;
    std::uint64_t subscription_ = 0;
};
