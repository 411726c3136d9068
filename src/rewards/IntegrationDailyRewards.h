// Keeps a running total of the daily prizes claimed, under "MY_REWARD_KEY".
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class IntegrationDailyRewards : public ks::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    void OnClaimPrizeDailyRewards(int day);

  private:
    std::uint64_t subscription_ = 0;
    bool subscribed_ = false;
};
