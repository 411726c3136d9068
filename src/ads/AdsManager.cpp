/*
 * Runs rewarded videos over two networks. Awake and OnEnable settle the ids and start both
 * networks, and Start loads the second network's placement. A request to show builds a fresh
 * primary video, waits a fixed time in a sequence, then shows that video if it has loaded or falls
 * back to the second network. The two rewards travel differently: the primary one is raised as an
 * event for subscribers, while the second network's completed video pays the reward manager
 * directly.
 */
#include "ads/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "rewards/RewardManager.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/analytics/Analytics.h"

using namespace ks;

namespace {
// Real seconds between asking for a video and hiding the Adsreward object again.
constexpr double kAfterShow = 0.05;
}

void AdsManager::Awake() {
    Instance = this;
    adsIds = Resources::Load<AdsIDS>(AdsIDS::kResource);
    // Publishing the record lets other readers share this copy; the test keeps a failed load from
    // overwriting one already there with null.
    if (adsIds) AdsIDS::instance = adsIds;
    GameObject::DontDestroyOnLoad(gameObject());
}

// Without a record adsEnabled stays as it was, false by default, and neither network is started.
void AdsManager::OnEnable() {
    if (adsIds) {
        if (adsIds->TestAds) {
            // In test mode the primary ids come from the sandbox settings. The second network
            // keeps the record's own ids in both modes and is told about testing through the flag
            // given to Initialize.
            primaryAppID = ads::AdSandbox::Settings().testAppId;
            primaryRewardedAdId = ads::AdSandbox::Settings().testRewardedId;
            networkTestAds = true;
        } else {
            primaryAppID = adsIds->primaryAppID;
            primaryRewardedAdId = adsIds->primaryRewardedAdId;
            networkTestAds = false;
        }
        networkGameID = adsIds->networkGameID;
        RewardedPlacementId = adsIds->RewardedPlacementId;
        _adUnitId = RewardedPlacementId;
        adsEnabled = true;
    }
    if (!adsEnabled) return;
    ads::MobileAds::Initialize([](const ads::InitializationStatus&) {});
    ads::NetworkAds::Initialize(networkGameID, networkTestAds, InitListener());
}

void AdsManager::Start() {
    if (adsEnabled) ads::NetworkAds::Load(RewardedPlacementId, LoadListener());
}

void AdsManager::ShowRewardedAds() {
    if (!adsEnabled) return;
    RequestRewardedVideo();
    if (!Isloadrewarded) return;
    StartSequence(WaitforRewardAds());
}

void AdsManager::RequestRewardedVideo() {
    if (!adsEnabled) return;
    // Assigning a new video destroys the previous one together with its handlers, so they are
    // attached again here, and before LoadAd so that no early report is missed.
    primaryRewardVideo = std::make_unique<ads::RewardedAd>(primaryRewardedAdId);
    RewardedVideoEvents();
    primaryRewardVideo->LoadAd(ads::AdRequest{});
}

void AdsManager::RewardedVideoEvents() {
    // The handlers hold a Ref and test it, so a report that comes after the manager has gone is
    // dropped.
    const Ref<AdsManager> self = this;
    primaryRewardVideo->OnAdLoaded = [self] {
        if (self) self->HandleRewardedAdLoaded();
    };
    primaryRewardVideo->OnAdOpening = [self] {
        if (self) self->HandleRewardedAdOpening();
    };
    primaryRewardVideo->OnAdFailedToShow = [self](const ads::AdError& error) {
        if (self) self->HandleRewardedAdFailedToShow(error.message);
    };
    primaryRewardVideo->OnUserEarnedReward = [self](const ads::Reward&) {
        if (self) self->HandleUserEarnedReward();
    };
    primaryRewardVideo->OnAdClosed = [self] {
        if (self) self->HandleRewardedAdClosed();
    };
}

Sequence AdsManager::WaitforRewardAds() {
    if (Adsreward) Adsreward->SetActive(true);
    co_await WaitForSecondsRealtime{kRewardWait};
    // The choice is made once, when the wait ends: a primary video that loaded after 3 s is shown,
    // while one that would need 6 s loses to the second network.
    if (primaryRewardVideo && primaryRewardVideo->IsLoaded())
        ShowPrimaryRewardAds();
    else
        ShowNetworkRewardedVideo();
    co_await WaitForSecondsRealtime{kAfterShow};
    // Tested again because the object may have been destroyed while the sequence was suspended.
    if (Adsreward) Adsreward->SetActive(false);
}

void AdsManager::ShowPrimaryRewardAds() {
    if (adsEnabled && primaryRewardVideo && primaryRewardVideo->IsLoaded()) primaryRewardVideo->Show();
}

void AdsManager::ShowNetworkRewardedVideo() {
    if (adsEnabled) ads::NetworkAds::Show(RewardedPlacementId, ShowListener());
}

void AdsManager::HandleRewardedAdLoaded() {
    Log::Info("HandleRewardedAdLoaded event received");
    Isloadrewarded = true;
}

void AdsManager::HandleRewardedAdOpening() {
    Log::Info("HandleRewardedAdOpening event received");
}

void AdsManager::HandleRewardedAdFailedToShow(const std::string& message) {
    Isloadrewarded = false;
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
    analytics::Analytics::LogEvent("reward_", "adShown", 0);
}

void AdsManager::HandleUserEarnedReward() {
    // Nothing is paid here; whoever subscribed to the event grants the reward. The analytics value
    // is 1 for an earned reward and 0 for a video that failed to show.
    OnUserEarnedReward.Invoke();
    analytics::Analytics::LogEvent("reward_", "adShown", 1);
}

void AdsManager::HandleRewardedAdClosed() {
    Log::Info("HandleRewardedAdClosed event received");
}

ads::InitializationListener AdsManager::InitListener() {
    return {[] { Log::Info("The second advert network's initialisation is complete."); },
            [](ads::InitializationError error, const std::string& message) {
                Log::Info("The second advert network's initialisation failed: " +
                          std::string(ads::ToString(error)) + " - " + message);
            }};
}

ads::LoadListener AdsManager::LoadListener() {
    return {
        {}, [](const std::string& placement, ads::LoadError error, const std::string& message) {
            Log::Info("Error loading Ad Unit: " + placement + " - " + ads::ToString(error) + " - " + message);
        }};
}

ads::ShowListener AdsManager::ShowListener() {
    ads::ShowListener listener;
    listener.failed = [](const std::string& placement, ads::ShowError error, const std::string& message) {
        Log::Info("Error showing Ad Unit " + placement + ": " + ads::ToString(error) + " - " + message);
    };
    listener.complete = [self = Ref<AdsManager>(this)](const std::string& placement,
                                                       ads::ShowCompletionState state) {
        // Only a video of this manager's placement that ran to completion pays; a skipped one ends
        // here without reward or reload.
        if (!self || placement != self->_adUnitId || state != ads::ShowCompletionState::Completed) return;
        RewardManager::PayLive();
        // Paying runs other code that may destroy this manager, so the Ref is tested a second time
        // before the next video is loaded.
        if (self) ads::NetworkAds::Load(self->_adUnitId, self->LoadListener());
    };
    return listener;
}
