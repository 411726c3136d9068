// Keeps at most one app-open advert: loads one, says whether a fresh one is ready and shows it
// once. A plain object made on first use and kept for the run. Freshness is counted on the
// engine's clock.
#pragma once

#include <memory>

#include "sdk/ads/MobileAds.h"

class AppOpenAdManager {
  public:
    static constexpr double kFreshHours = 4.0;

    static AppOpenAdManager& Instance();
    static void ResetForTests();

    std::shared_ptr<ks::ads::AppOpenAd> ad;
    bool isShowingAd = false;
    bool isloadfailsAd = false;
    double loadTime = 0.0;  // the engine clock's seconds when `ad` finished loading

    bool IsAdAvailable() const;
    void LoadAd();
    void ShowAdIfAvailable();

  private:
    static double Now();
};
