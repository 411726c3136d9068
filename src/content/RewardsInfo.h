// "How rewards work": the wheel's pieces with their real chances, the daily prizes, and the
// analytics events this machine has recorded, read from the game's own data and local log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace ks::content {

struct RewardsData;

// The events of an analytics log, newest first, as lines a player can read ("reward_  adShown=1");
// at most `count`. Lines that are not events are skipped.
std::vector<std::string> RecentEvents(const std::filesystem::path& file, std::size_t count);
// A piece's share of the summed chances, in percent with one decimal ("30.0%").
std::string ChanceText(float chance, float total);

// Refreshes the recorded events each time the page opens.
class RewardsInfoView : public Component {
  public:
    Ref<Text> events;
    void OnEnable() override;
};

// Builds the page as an overlay of `parent`, hidden; CLOSE hides it again.
GameObject& BuildRewardsInfo(GameObject& parent, const RewardsData& data);

}  // namespace ks::content
