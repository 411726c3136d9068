/*
 * Runs the second network without the ad manager. Awake settles the game id and placement from the
 * shared advert record, Start initialises the network and requests the first video, and each
 * completed video pays the reward and requests the next. The listeners report through DebugLog,
 * which passes every message to the static OnDebugLog callbacks and then to the log.
 */
#include "ads/NetworkAdsScript.h"

#include "ads/AdsIDS.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "rewards/RewardManager.h"

using namespace ks;

void NetworkAdsScript::Awake() {
    GameObject::DontDestroyOnLoad(gameObject());
    // A record already published is reused; otherwise it is loaded and published here for later
    // readers. If neither works, GAME_ID and the placement keep the values they had, such as the
    // default "Rewarded_Android".
    if (AdsIDS::instance) {
        Log::Info("AdsIDS.instance Has Been Found");
        GAME_ID = AdsIDS::instance->networkGameID;
        REWARDED_VIDEO_PLACEMENT = AdsIDS::instance->RewardedPlacementId;
    } else {
        Log::Info("AdsIDS.instance cannot be found");
        if (auto ids = Resources::Load<AdsIDS>(AdsIDS::kResource)) {
            AdsIDS::instance = ids;
            GAME_ID = ids->networkGameID;
            REWARDED_VIDEO_PLACEMENT = ids->RewardedPlacementId;
            Log::Info("AdsIDS.instance Has Been Re Assigned and Managed Successfully");
        }
    }
    // Copied last, once the placement is final. Completed videos are matched against this copy
    // while loading and showing on request use REWARDED_VIDEO_PLACEMENT, so the two must stay
    // equal for a video to be paid.
    _adUnitId = REWARDED_VIDEO_PLACEMENT;
}

void NetworkAdsScript::Start() {
    if (ads::NetworkAds::isSupported())
        DebugLog(std::string(ads::NetworkAds::platformName()) + " supported by Advertisement");
    ads::NetworkAds::Initialize(GAME_ID, testMode, InitListener());
    // Requested straight after Initialize, without waiting for its success report.
    ads::NetworkAds::Load(_adUnitId, LoadListener());
    Instance = this;
}

void NetworkAdsScript::LoadRewardedAd() {
    ads::NetworkAds::Load(REWARDED_VIDEO_PLACEMENT, LoadListener());
}
void NetworkAdsScript::ShowRewardedAd() {
    ads::NetworkAds::Show(REWARDED_VIDEO_PLACEMENT, ShowListener());
}
void NetworkAdsScript::ShowNetworkRewardedVideo() {
    // No listener is passed, so this path does not reach the payment and reload in ShowListener.
    ads::NetworkAds::Show(REWARDED_VIDEO_PLACEMENT);
}
void NetworkAdsScript::OnGameIDFieldChanged(const std::string& text) {
    GAME_ID = text;
}

void NetworkAdsScript::DebugLog(const std::string& text) {
    const auto callbacks = OnDebugLog;  // a callback may change the list
    // Empty callbacks are skipped, since calling an empty std::function throws.
    for (const auto& callback : callbacks)
        if (callback) callback(text);
    Log::Info(text);
}

ads::InitializationListener NetworkAdsScript::InitListener() {
    // The network may report long after the call, so the callbacks hold a Ref and do nothing once
    // this component has gone.
    const Ref<NetworkAdsScript> self = this;
    return {[self] {
                if (self) self->DebugLog("Init Success");
            },
            [self](ads::InitializationError error, const std::string& message) {
                if (self)
                    self->DebugLog("Init Failed: [" + std::string(ads::ToString(error)) + "]: " + message);
            }};
}

ads::LoadListener NetworkAdsScript::LoadListener() {
    const Ref<NetworkAdsScript> self = this;
    return {[self](const std::string& placement) {
                if (self) self->DebugLog("Load Success: " + placement);
            },
            [self](const std::string& placement, ads::LoadError error, const std::string& message) {
                if (self)
                    self->DebugLog("Load Failed: [" + std::string(ads::ToString(error)) + ":" + placement +
                                   "] " + message);
            }};
}

ads::ShowListener NetworkAdsScript::ShowListener() {
    const Ref<NetworkAdsScript> self = this;
    ads::ShowListener listener;
    listener.failed = [self](const std::string&, ads::ShowError error, const std::string& message) {
        if (self) self->DebugLog("OnShowFailure: [" + std::string(ads::ToString(error)) + "]: " + message);
    };
    listener.start = [self](const std::string& placement) {
        if (self) self->DebugLog("OnShowStart: " + placement);
    };
    listener.click = [self](const std::string& placement) {
        if (self) self->DebugLog("OnShowClick: " + placement);
    };
    listener.complete = [self](const std::string& placement, ads::ShowCompletionState state) {
        // Another placement's report, or a video that was not completed, earns nothing and starts
        // no reload.
        if (!self || placement != self->_adUnitId || state != ads::ShowCompletionState::Completed) return;
        Log::Info("The rewarded video was watched to the end");
        RewardManager::PayLive();
        // The payment runs outside code that could destroy this component, hence the second test
        // before loading the next video.
        if (self) ads::NetworkAds::Load(self->_adUnitId, self->LoadListener());
    };
    return listener;
}
