// The mobile advertising SDK stand-in (the primary advert network): initialisation, rewarded
// adverts loaded by ad unit id and shown with an earned-reward callback, app-open adverts, and the
// app-state notifier fed by the engine's background and foreground. Adverts are the house advert
// of AdSandbox; loads take the configured time and fill at the configured rate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace ks::ads {

struct AdRequest {};
struct AdError {
    int code = 0;
    std::string message;
};
struct Reward {
    std::string type = "coins";
    double amount = 1.0;
};
struct AdValue {
    std::string currencyCode = "USD";
    std::int64_t value = 0;  // micros
};
struct InitializationStatus {
    bool ready = true;
};
enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait };
enum class AppState { Background, Foreground };

class MobileAds {
  public:
    // Starts the SDK; `done` runs a frame later with the status. Also hooks the app-state notifier
    // to the engine's focus changes (once).
    static void Initialize(std::function<void(const InitializationStatus&)> done);
    static bool initialized();
    static void ResetForTests();
};

// Raises AppStateChanged when the app goes to the background and comes back.
class AppStateEventNotifier {
  public:
    static inline Event<AppState> AppStateChanged;
};

// A rewarded advert: made for an ad unit, loaded once, shown once.
class RewardedAd {
  public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const AdError&)> OnAdFailedToShow;
    std::function<void(const Reward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    const std::string& adUnitId() const { return adUnitId_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Puts the advert on screen; a second show of the same advert fails to show.
    void Show();

  private:
    struct Shared;
    std::string adUnitId_;
    std::shared_ptr<Shared> shared_;
};

// An app-open advert, delivered by Load's completion and shown once.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
  public:
    using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadDone done);

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void(const AdValue&)> OnAdPaid;

    void Show();
    void Destroy() {}

  private:
    bool shown_ = false;
};

}  // namespace ks::ads
