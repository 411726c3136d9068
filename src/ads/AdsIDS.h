// The advert configuration record, the resource "Ad ids": which ids each network is started with
// and whether both run in test mode.
#pragma once

#include <memory>
#include <string>

class AdsIDS {
  public:
    static constexpr const char* kResource = "Ad ids";
    static inline std::shared_ptr<AdsIDS> instance;
    // `instance`, loading the resource first when it is empty; null when there is none.
    static std::shared_ptr<AdsIDS> Instance();

    bool TestAds = true;
    std::string primaryAppID;
    std::string primaryRewardedAdId;
    std::string primaryAppOpenAdId;
    std::string networkGameID;
    std::string RewardedPlacementId;
};
