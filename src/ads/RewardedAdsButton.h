// A button that shows the second network's rewarded placement once it has loaded. It pays nothing
// itself; it only shows the video.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "sdk/ads/NetworkAds.h"

class RewardedAdsButton : public ks::Component {
  public:
    ks::Ref<ks::Button> _showAdButton;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    std::string _adUnitId;

    void Awake() override;
    void OnDestroy() override;

    void LoadAd();
    void ShowAd();
    void OnAdLoaded(const std::string& placement);

  private:
    ks::ads::ShowListener ShowListener();
};
