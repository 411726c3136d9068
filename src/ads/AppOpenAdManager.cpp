/*
 * Holds one app-open advert from load to close. LoadAd stores the advert and its load time when
 * the report arrives, and ShowAdIfAvailable shows it only while it is fresh and no other is on
 * screen. The callbacks reach the manager through Instance() rather than a captured pointer, and
 * closing or failing drops the advert, so LoadAd must be called again before another can be shown.
 */
#include "ads/AppOpenAdManager.h"

#include <string>

#include "ads/AdsIDS.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/ads/AdSandbox.h"

using namespace ks;

namespace {
// A function-local static is built on first call, so the slot is ready whenever it is first
// needed.
std::unique_ptr<AppOpenAdManager>& Slot() {
    static std::unique_ptr<AppOpenAdManager> instance;
    return instance;
}

// The record's own id is used only when it is out of test mode and the id is not empty; every
// other case falls back to the sandbox's test id.
std::string AppOpenAdUnitId() {
    auto ids = AdsIDS::Instance();
    if (ids && !ids->TestAds && !ids->primaryAppOpenAdId.empty()) return ids->primaryAppOpenAdId;
    return ads::AdSandbox::Settings().testAppOpenId;
}
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
    if (!Slot()) Slot() = std::make_unique<AppOpenAdManager>();
    return *Slot();
}

void AppOpenAdManager::ResetForTests() {
    Slot().reset();
}

double AppOpenAdManager::Now() {
    Engine* engine = Engine::Current();
    return engine ? engine->clock().Now() : 0.0;
}

bool AppOpenAdManager::IsAdAvailable() const {
    // Seconds become hours before the comparison: loaded at 3600 s and asked at 14400 s gives 3.0,
    // still fresh; at 18000 s it gives 4.0, which is already too old.
    return ad != nullptr && (Now() - loadTime) / 3600.0 < kFreshHours;
}

void AppOpenAdManager::LoadAd() {
    ads::AppOpenAd::Load(AppOpenAdUnitId(), ads::ScreenOrientation::LandscapeLeft, ads::AdRequest{},
                         [](std::shared_ptr<ads::AppOpenAd> loaded, std::optional<ads::AdError> error) {
                             // The manager lives for the run, so its reports always find it.
                             AppOpenAdManager& self = Instance();
                             // A failed load returns before touching the state, so an advert held
                             // from earlier stays with its own load time.
                             if (error || !loaded) {
                                 Log::Info("Failed to load the ad. (reason: {})",
                                           error ? error->message : "");
                                 return;
                             }
                             self.ad = std::move(loaded);
                             Log::Info("App open ad loaded");
                             self.loadTime = Now();
                         });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    if (!IsAdAvailable() || isShowingAd) return;
    // The callbacks are set before Show so that none of its reports can be missed.
    ad->OnAdFullScreenContentClosed = [] {
        Log::Info("Closed app open ad");
        Instance().ad = nullptr;
        Instance().isShowingAd = false;
    };
    ad->OnAdFullScreenContentFailed = [](const ads::AdError& error) {
        Log::Info("Failed to present the ad (reason: {})", error.message);
        Instance().ad = nullptr;
        Instance().isloadfailsAd = true;
    };
    ad->OnAdFullScreenContentOpened = [] {
        Log::Info("Displayed app open ad");
        Instance().isShowingAd = true;
        Instance().isloadfailsAd = false;
    };
    ad->OnAdImpressionRecorded = [] { Log::Info("Recorded ad impression"); };
    ad->OnAdPaid = [](const ads::AdValue& value) {
        Log::Info("Received paid event. (currency: {}, value: {}", value.currencyCode,
                  static_cast<long long>(value.value));
    };
    ad->Show();
}
