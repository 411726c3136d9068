// Drives the second advert network on its own: starts it, keeps its rewarded placement loaded and
// pays the live reward manager for each video watched to the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/ads/NetworkAds.h"

class NetworkAdsScript : public ks::Component {
  public:
    static inline ks::Ref<NetworkAdsScript> Instance;
    static inline std::vector<std::function<void(const std::string&)>> OnDebugLog;

    std::string GAME_ID;
    std::string REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";
    std::string _adUnitId;
    bool testMode = true;

    void Awake() override;
    void Start() override;

    void LoadRewardedAd();
    void ShowRewardedAd();
    void ShowNetworkRewardedVideo();
    void OnGameIDFieldChanged(const std::string& text);
    void DebugLog(const std::string& text);

  private:
    ks::ads::InitializationListener InitListener();
    ks::ads::LoadListener LoadListener();
    ks::ads::ShowListener ShowListener();
};
