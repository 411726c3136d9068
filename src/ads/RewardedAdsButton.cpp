/*
 * Ties a button to one rewarded placement. The button stays disabled until the network reports the
 * placement loaded; pressing it disables it again and shows the video, and a completed video
 * starts the next load. Awake only prepares the id, so LoadAd has to be called to begin the cycle.
 */
#include "ads/RewardedAdsButton.h"

#include "engine/core/Log.h"

using namespace ks;

void RewardedAdsButton::Awake() {
    // The Android id is the one used for loading, showing and matching reports.
    _adUnitId = _androidAdUnitId;
    if (_showAdButton) _showAdButton->interactable = false;
}

void RewardedAdsButton::LoadAd() {
    Log::Info("Loading Ad: " + _adUnitId);
    const Ref<RewardedAdsButton> self = this;
    ads::NetworkAds::Load(
        _adUnitId,
        {[self](const std::string& placement) {
             if (self) self->OnAdLoaded(placement);
         },
         [](const std::string& placement, ads::LoadError error, const std::string& message) {
             Log::Info("Error loading Ad Unit " + placement + ": " + ads::ToString(error) + " - " + message);
         }});
}

void RewardedAdsButton::OnAdLoaded(const std::string& placement) {
    Log::Info("Ad Loaded: " + placement);
    // A report for another placement must not enable this button, and the button itself may be
    // gone by the time the load finishes.
    if (placement != _adUnitId || !_showAdButton) return;
    _showAdButton->onClick.AddListener([self = Ref<RewardedAdsButton>(this)] {
        if (self) self->ShowAd();
    });
    _showAdButton->interactable = true;
}

void RewardedAdsButton::ShowAd() {
    // Disabled before the show starts, so a second press cannot ask for the same video twice.
    if (_showAdButton) _showAdButton->interactable = false;
    ads::NetworkAds::Show(_adUnitId, ShowListener());
}

ads::ShowListener RewardedAdsButton::ShowListener() {
    ads::ShowListener listener;
    listener.failed = [](const std::string& placement, ads::ShowError error, const std::string& message) {
        Log::Info("Error showing Ad Unit " + placement + ": " + ads::ToString(error) + " - " + message);
    };
    listener.complete = [self = Ref<RewardedAdsButton>(this)](const std::string& placement,
                                                              ads::ShowCompletionState state) {
        // Only a completed video of this placement loads the next one.
        if (!self || placement != self->_adUnitId || state != ads::ShowCompletionState::Completed) return;
        Log::Info("The rewarded video was watched to the end");
        self->LoadAd();
    };
    return listener;
}

void RewardedAdsButton::OnDestroy() {
    if (_showAdButton) _showAdButton->onClick.RemoveAllListeners();
}
