// The one owner of rewarded video adverts for the whole run: starts both advert networks, shows a
// rewarded video when the player asks for one (the primary network's if it has loaded in time,
// else the second network's), and hands a watched video to the reward logic.
#pragma once

#include <memory>
#include <string>

#include "ads/AdsIDS.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/NetworkAds.h"

class AdsManager : public ks::Component {
  public:
    static inline ks::Ref<AdsManager> Instance;

    static constexpr double kRewardWait = 5.0;  // real seconds for the fresh request to load

    std::string primaryAppID, primaryRewardedAdId, networkGameID, RewardedPlacementId;
    std::string _adUnitId;
    bool networkTestAds = false;
    bool adsEnabled = false;
    std::unique_ptr<ks::ads::RewardedAd> primaryRewardVideo;
    std::shared_ptr<AdsIDS> adsIds;
    ks::Ref<ks::GameObject> Adsfeature;
    ks::Ref<ks::GameObject> Adsreward;
    bool Isloadrewarded = false;
    ks::Event<> OnUserEarnedReward;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void ShowRewardedAds();
    void RequestRewardedVideo();
    ks::Sequence WaitforRewardAds();
    void ShowPrimaryRewardAds();
    void ShowNetworkRewardedVideo();

    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    // The second network's reports, with this manager as the listener.
    ks::ads::InitializationListener InitListener();
    ks::ads::LoadListener LoadListener();
    ks::ads::ShowListener ShowListener();

  private:
    void RewardedVideoEvents();
};
