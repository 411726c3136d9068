// The rewards and adverts as scene configuration: the advert settings and ids (data/adids.json,
// the resource "Ad ids"), the wheel's pieces and the daily prizes (data/rewards.json), the ad
// manager with its two overlays, each scene's reward manager, and the buttons that offer a
// rewarded advert for a reward id.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdsIDS.h"
#include "engine/ui/Widgets.h"
#include "rewards/RewardManager.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/dailyrewards/DailyRewards.h"
#include "sdk/spinwheel/SpinWheel.h"

namespace ks::content {

struct RewardsData {
    AdsIDS ids;
    ads::AdSettings standIn;
    std::vector<spinwheel::WheelPiece> wheel;
    std::vector<dailyrewards::DailyPrize> daily;
    std::vector<int> advertDaily;  // the menu's coins per day for an advert claim

    static RewardsData Load(const std::filesystem::path& adIds, const std::filesystem::path& rewards);
    // data/adids.json and data/rewards.json, read once on first use.
    static const RewardsData& Game();
};

// Registers "Ad ids" and sets the stand-ins up from the game's data. Once, before any scene.
void RegisterAdvertResources();

// The ad manager (kept for the run) with its overlays, made by the first scene that offers adverts.
void EnsureAdsManager();

// The scene's reward manager.
RewardManager& AddRewardManager(Scene& scene);

// A button that stores `id` on the live reward manager and asks for a rewarded advert; a primary
// advert's reward then pays through the reward manager, for this button only.
Button& MakeRewardButton(GameObject& parent, const std::string& name, const std::string& label, Spot spot,
                         int id, bool accent = false);

}  // namespace ks::content
