/*
 * Plays the part of an advert SDK on top of AdSandbox: the sandbox rolls the outcomes, delays the
 * reports and shows the poster, and the code here turns that into the SDK's callbacks. A rewarded
 * advert goes through load, show and close on one object, while an app-open advert only comes into
 * being when its load succeeds. Failures are reported a moment after the call, but the opening
 * callbacks run inside Show. The two kinds differ in lifetime: a rewarded advert can be freed
 * while reports are pending, and an app-open advert is kept alive by them.
 */
#include "sdk/ads/MobileAds.h"

#include "engine/platform/Application.h"
#include "sdk/ads/AdSandbox.h"

namespace ks::ads {
namespace {

constexpr double kInitSeconds = 0.1;
constexpr double kReportSeconds = 0.05;  // a show's failure is reported a moment after the call

struct SdkState {
    bool initialized = false;
    bool hooked = false;
};
SdkState& Sdk() {
    static SdkState state;
    return state;
}

}  // namespace

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    if (!Sdk().hooked) {
        // The hook is added once however often Initialize is called; a second listener would raise
        // every state change twice. ResetForTests leaves this flag set for the same reason.
        Sdk().hooked = true;
        Application::onPause.AddListener([](bool paused) {
            AppStateEventNotifier::AppStateChanged.Invoke(paused ? AppState::Background
                                                                 : AppState::Foreground);
        });
    }
    AdSandbox::After(kInitSeconds, [done = std::move(done)] {
        // Set before the callback, so that code run by done already sees the SDK as initialised.
        Sdk().initialized = true;
        if (done) done(InitializationStatus{});
    });
}

bool MobileAds::initialized() {
    return Sdk().initialized;
}

void MobileAds::ResetForTests() {
    Sdk().initialized = false;
}

// ---------------------------------------------------------------- rewarded

// What outlives the advert object: a report that arrives after it is gone finds no owner.
struct RewardedAd::Shared {
    RewardedAd* owner = nullptr;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
};

RewardedAd::RewardedAd(std::string adUnitId)
    : adUnitId_(std::move(adUnitId)), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

RewardedAd::~RewardedAd() {
    // Reports still waiting on the clock share this state and check owner, so clearing it silences
    // them.
    shared_->owner = nullptr;
}

void RewardedAd::LoadAd(const AdRequest&) {
    // A call during a load or after a successful one is ignored. A failed load leaves both flags
    // false, so the same object can try again. After a show loaded stays true, so another video
    // needs a new object.
    if (shared_->loading || shared_->loaded) return;
    shared_->loading = true;
    AdSandbox::After(AdSandbox::Settings().loadSeconds, [shared = shared_] {
        shared->loading = false;
        if (!shared->owner) return;
        // Handlers are copied before the call: one may replace (and so free) this advert.
        if (AdSandbox::RollLoad()) {
            shared->loaded = true;
            if (auto handler = shared->owner->OnAdLoaded) handler();
        } else if (auto handler = shared->owner->OnAdFailedToLoad) {
            handler({3, "No fill."});
        }
    });
}

bool RewardedAd::IsLoaded() const {
    return shared_->loaded && !shared_->shown;
}

void RewardedAd::Show() {
    // The lambda holds the shared state and not this, because the advert may be freed before the
    // report is due.
    auto fail = [shared = shared_](std::string message) {
        AdSandbox::After(kReportSeconds, [shared, message] {
            if (!shared->owner) return;
            if (auto handler = shared->owner->OnAdFailedToShow) handler({1, message});
        });
    };
    if (!IsLoaded()) return fail("The ad is not ready to be shown.");
    // Set before the roll, so a show that fails from here on also uses up the advert: IsLoaded
    // turns false and the next Show reports that it is not ready.
    shared_->shown = true;
    if (AdSandbox::RollShowFailure()) return fail("Internal error while showing the ad.");
    const bool onScreen =
        AdSandbox::ShowFullScreen("REWARDED VIDEO", AdSandbox::Settings().rewardedSeconds, true, true,
                                  [shared = shared_](bool watched) {
                                      if (!shared->owner) return;
                                      // Both handlers are copied before either runs, since the
                                      // reward handler may free the advert. A watched video
                                      // reports the reward and then the close; a skipped one only
                                      // the close.
                                      auto closed = shared->owner->OnAdClosed;
                                      if (auto earned = shared->owner->OnUserEarnedReward; watched && earned)
                                          earned(Reward{});
                                      if (closed) closed();
                                  });
    if (!onScreen) return fail("Another ad is already on screen.");
    if (auto handler = OnAdOpening) handler();
}

// ---------------------------------------------------------------- app open

void AppOpenAd::Load(const std::string&, ScreenOrientation, const AdRequest&, LoadDone done) {
    AdSandbox::After(AdSandbox::Settings().loadSeconds, [done = std::move(done)] {
        if (!done) return;
        if (AdSandbox::RollLoad())
            done(std::make_shared<AppOpenAd>(), std::nullopt);
        else
            done(nullptr, AdError{3, "No fill."});
    });
}

void AppOpenAd::Show() {
    // Reports come after the call, holding the advert: its owner may drop it in any of them.
    auto self = shared_from_this();
    auto fail = [self](std::string message) {
        AdSandbox::After(kReportSeconds, [self, message] {
            if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed({1, message});
        });
    };
    if (shown_) return fail("The ad has already been shown.");
    shown_ = true;
    if (AdSandbox::RollShowFailure()) return fail("Internal error while presenting the ad.");
    // Not skippable, so the poster can be closed by hand only after appOpenSeconds. The watched
    // flag is ignored, as there is no reward to decide on.
    if (!AdSandbox::ShowFullScreen("ADVERT", AdSandbox::Settings().appOpenSeconds, false, false,
                                   [self](bool) {
                                       if (self->OnAdFullScreenContentClosed)
                                           self->OnAdFullScreenContentClosed();
                                   }))
        return fail("Another ad is already on screen.");
    // These three run in this order before Show returns, and self keeps the advert alive if one of
    // them drops it. The amount is in micros: 1200 is 0.0012 USD.
    if (OnAdFullScreenContentOpened) OnAdFullScreenContentOpened();
    if (OnAdImpressionRecorded) OnAdImpressionRecorded();
    if (OnAdPaid) OnAdPaid(AdValue{"USD", 1200});
}

}  // namespace ks::ads
