// The one dispatcher of rewarded-advert payouts: a reward button stores its reward id here before
// the advert, and the advert's reward report pays by that id. Each scene that offers adverts has
// its own; the one created last is the live one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class RewardManager : public ks::Component {
  public:
    static inline ks::Ref<RewardManager> Instance;

    static constexpr int kCoinGrant = 500;

    int _ID = 0;  // set on the scene object, by IdSetter, or by the daily reward panel
    ks::Ref<ks::Text> playerCurrency;
    ks::Ref<ks::GameObject> play;
    ks::Ref<ks::GameObject> video;
    ks::Ref<ks::GameObject> video2;
    ks::Ref<ks::GameObject> Reward2xbtn;
    ks::Ref<ks::GameObject> SpinBtn;

    void Awake() override;

    // Pays by _ID; _ID stays, so another report without a new id pays the same again.
    void OnEndRewardedAds();
    void addcoins();
    void addcoinsgift();
    void GetSpin();
    void Dog1afterads();
    void Dog2afterads();
    void Claim();
    void Reward2x();
    void Reward4x();
    void Reward6x();

    // The second network's reward report, for the live reward manager if there is one.
    static void PayLive();

  private:
    void GrantCoins();
    void Multiply(int k);
};
