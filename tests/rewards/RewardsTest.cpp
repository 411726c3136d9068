// The reward dispatcher on the real scenes: every reward id's payout, the daily claim through an
// advert, the wheel's multipliers on the complete panel, and the running total of daily prizes.
#include <gtest/gtest.h>

#include "content/RewardsContent.h"
#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "play/GameManager.h"
#include "rewards/Demo.h"
#include "rewards/IdSetter.h"
#include "rewards/IntegrationDailyRewards.h"
#include "rewards/RewardManager.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/dailyrewards/DailyRewards.h"
#include "state/Keys.h"
#include "state/save_data.h"
#include "support/GameFixture.h"

namespace ks::test {
namespace {

// Pays rewards on scenes built from the game's own content and checks the balance, stored keys,
// labels and buttons they leave behind. Pay puts an id on the live RewardManager and calls its
// end-of-advert handler directly, so no advert has to play, but a scene holding a manager must be
// open first. The tests move from the garage menu to a scene with little but a manager, then to
// the wheel on the complete panel and the daily prize panel. Static values outlive a scene, so
// TearDown puts back the ones changed here before the fixture's own teardown runs.
class Rewards : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        content::RegisterScenes(engine);
        ads::AdSandbox::ResetForTests();
        MenuManager::FirstOpen = false;
    }
    void TearDown() override {
        MenuManager::FirstOpen = true;
        save_data::Instance.CurrentLevel = 1;
        dailyrewards::DailyRewards::epochAtClockZero = -1.0;
        GameFixture::TearDown();
    }
    // The id stays on the manager after the call, so a later OnEndRewardedAds without a new id
    // repeats this payout.
    RewardManager& Pay(int id) {
        RewardManager& rm = *RewardManager::Instance;
        rm._ID = id;
        rm.OnEndRewardedAds();
        return rm;
    }
};

TEST_F(Rewards, CoinGrantsAndTheDogFlagsInTheMenu) {
    MenuManager& menu = OpenMenu();
    ASSERT_TRUE(RewardManager::Instance);
    Pay(0);
    EXPECT_TRUE(Log::Contains("Case 0"));
    // Ids 0 and 2 pay 500 each, and the sum has to reach both the live balance and the stored key.
    Pay(2);
    EXPECT_EQ(kit::CurrencyStore::balance, 1000);
    EXPECT_EQ(keys::Get(keys::Currency), 1000);
    Frames(60);  // the label counts to the new balance
    EXPECT_EQ(menu.Score->text, "1000");

    GameObject& dog1Ad = Find("Canvas/vehicleSelectPanel/Bikepanel/dog1Ad");
    // The button must start visible, or finding it hidden after the payout would prove nothing.
    ASSERT_TRUE(dog1Ad.activeSelf());
    Pay(3);
    EXPECT_EQ(keys::Get(keys::dog1), 1);
    EXPECT_FALSE(dog1Ad.activeSelf());
    EXPECT_TRUE(menu.play->activeSelf());
    EXPECT_TRUE(Log::Contains("DOGS1"));
    menu.videobtn->SetActive(true);
    Pay(4);
    EXPECT_EQ(keys::Get(keys::dog2), 1);
    EXPECT_FALSE(menu.videobtn->activeSelf());
    EXPECT_TRUE(Log::Contains("case 4"));
    EXPECT_TRUE(Log::Contains("dog20"));
}

TEST_F(Rewards, ModesOpenAndAStaleIdPaysAgain) {
    MenuManager& menu = OpenMenu();
    EXPECT_FALSE(menu.Modes[1]->interactable);
    keys::Set(keys::Mode02, 1);  // already open: stored again, buttons re-applied
    Pay(8);
    EXPECT_EQ(keys::Get(keys::Mode02), 1);
    EXPECT_TRUE(menu.Modes[1]->interactable);
    EXPECT_FALSE(menu.Modes[1]->gameObject().FindChild("Lock")->activeSelf());
    Pay(9);
    EXPECT_TRUE(menu.Modes[2]->interactable);

    // Read first, so the check is on a rise of three whatever the counter held before.
    const int level = save_data::Instance.Level();
    for (int i = 0; i < 3; ++i) Pay(1);  // no level selection here: the counter still rises
    EXPECT_EQ(save_data::Instance.Level(), level + 3);

    Pay(0);
    RewardManager::Instance->OnEndRewardedAds();  // no new id: the same payout again
    EXPECT_EQ(kit::CurrencyStore::balance, 1000);
    // 42 matches no reward, so the balance stays at the two payouts of 500.
    Pay(42);
    EXPECT_EQ(kit::CurrencyStore::balance, 1000);
}

TEST_F(Rewards, AFreeBikeForTheShownBike) {
    MenuManager& menu = OpenMenu();
    menu.VehicleSelect();
    menu.NextArrow();
    // The bike's name is also the PlayerPrefs key that records it as owned.
    const std::string bike = menu.menuVehicles[static_cast<std::size_t>(menu.vehicleIndex)].name;
    ASSERT_FALSE(menu.menuVehicles[static_cast<std::size_t>(menu.vehicleIndex)].unlocked);
    Pay(7);
    EXPECT_EQ(PlayerPrefs::GetInt(bike, 0), 1);
}

TEST_F(Rewards, TheDailyClaimThroughAnAdvert) {
    MenuManager& menu = OpenMenu();
    menu.rewardCoins = {100, 200, 300, 400};
    kit::CurrencyStore::balance = 50;
    keys::Set(keys::Coins, 1000);
    // The day indexes rewardCoins from zero: day 2 gives 300, and the stored Coins add 1000, hence
    // the 1300 paid below. The day then moves on to 3.
    keys::Set(keys::day, 2);
    Pay(6);
    EXPECT_EQ(kit::CurrencyStore::balance, 50 + 1300);
    EXPECT_EQ(keys::Get(keys::Currency), 1350);
    Frames(60);  // the label counts to the new balance
    EXPECT_EQ(menu.Score->text, "1350");
    EXPECT_EQ(keys::Get(keys::day), 3);
    EXPECT_EQ(keys::Get(keys::Coins), 1000);  // never reset by the claim

    for (int day : {4, 9, -1}) {  // at or past the table's end, or a damaged store: nothing changes
        SCOPED_TRACE(day);
        keys::Set(keys::day, day);
        Pay(6);
        EXPECT_EQ(kit::CurrencyStore::balance, 1350);
        EXPECT_EQ(keys::Get(keys::day), day);
    }
}

TEST_F(Rewards, WithoutTheirControllersOrObjectsRewardsAreSkipped) {
    engine.RegisterScene("Bare", [](Scene& scene) { content::AddRewardManager(scene); });
    OpenScene("Bare");
    // Each of these ids wants a menu, level or button that this scene lacks; the calls must return
    // without touching one.
    for (int id : {3, 4, 5, 6, 7, 8, 9}) Pay(id);
    EXPECT_EQ(keys::Get(keys::Mode02), 0);
    EXPECT_EQ(keys::Get(keys::Mode03), 0);
    EXPECT_EQ(keys::Get(keys::dog1), 1);  // the flag is the reward; only the missing buttons are skipped
    EXPECT_TRUE(Log::Contains("Reward 8 needs the garage menu"));
    Pay(0);  // no label: the coins are still paid
    EXPECT_EQ(kit::CurrencyStore::balance, 500);
    RewardManager::Instance->Reward2x();  // no level controller
    EXPECT_EQ(kit::CurrencyStore::balance, 500);

    Object::Destroy(RewardManager::Instance->gameObject());
    // Destruction takes effect with the frame, so Instance is empty only after this step. Both
    // calls below must then cope with having no manager.
    Frames(1);
    RewardManager::PayLive();
    IdSetter setter;
    setter.GetId();
    EXPECT_TRUE(Log::Contains("No reward manager is live"));
}

TEST_F(Rewards, TheSpinAdvertShowsTheSpinAndTheWheelMultipliesTheLevelReward) {
    // Level 0 takes its reward from LevelsReward[0], which is set to 150 below so the multiples
    // are easy to read.
    save_data::Instance.CurrentLevel = 0;
    engine.LoadScene(scenes::GamePlay);
    Frames(3);
    GameManager& gm = *GameManager::instance;
    gm.LevelsReward[0] = 150;
    gm.CompletePanel->SetActive(true);
    Frames(1);
    GameObject& spinAd = Find("PlayCanvas/CompletePanel/Card/SpinWheel/Reward2xbtn");
    GameObject& spinBtn = Find("PlayCanvas/CompletePanel/Card/SpinWheel/SpinBtn");
    EXPECT_TRUE(spinAd.activeSelf());
    EXPECT_FALSE(spinBtn.activeSelf());
    Pay(5);
    EXPECT_FALSE(spinAd.activeSelf());
    EXPECT_TRUE(spinBtn.activeSelf());

    Demo& demo = *Find("PlayCanvas/CompletePanel/Card/SpinWheel").GetComponent<Demo>();
    struct Case {
        int piece;
        int paid;
    };
    // The factor is 2 + 2 * (piece % 3): piece 4 gives 2 + 2 * 1 = 4, and 4 * 150 = 600. Piece 6
    // would come to 300 by that formula, but it is outside the wheel's six pieces and pays
    // nothing.
    for (const Case c :
         {Case{0, 300}, Case{3, 300}, Case{1, 600}, Case{4, 600}, Case{2, 900}, Case{5, 900}, Case{6, 0}}) {
        SCOPED_TRACE(c.piece);
        const int before = kit::CurrencyStore::balance;
        // Reset for each case, so a total left over from the previous one cannot pass the check.
        gm.LevelRewardText->text = "-";
        // The amount of 7 only reaches the log; the payout depends on the piece's index.
        demo.Landed({c.piece, "x", 7, 12.5f, glm::vec4(1.0f)});
        EXPECT_EQ(kit::CurrencyStore::balance - before, c.paid);
        if (c.paid) {
            EXPECT_EQ(gm.LevelRewardText->text, std::to_string(c.paid));
        }
        EXPECT_TRUE(gm.LCBtns[1]->activeSelf());
    }
    EXPECT_TRUE(Log::Contains(
        " <b>Index:</b> 6           <b>Label:</b> x\n <b>Amount:</b> 7      <b>Chance:</b> 12.5%"));
}

TEST_F(Rewards, ASpinTurnsTheWheelOnceAndLandsOnItsPick) {
    save_data::Instance.CurrentLevel = 0;
    engine.LoadScene(scenes::GamePlay);
    Frames(3);
    GameManager& gm = *GameManager::instance;
    gm.CompletePanel->SetActive(true);
    Pay(5);
    Frames(2);
    Demo& demo = *Find("PlayCanvas/CompletePanel/Card/SpinWheel").GetComponent<Demo>();
    // A fixed seed makes the pick repeatable from run to run.
    demo.spinWheel->Seed(7);
    Press(demo.uiSpinButton->gameObject());
    EXPECT_FALSE(demo.uiSpinButton->interactable);
    EXPECT_EQ(demo.uiSpinButtonText->text, "Spinning");
    EXPECT_FALSE(gm.NoThank->activeSelf());
    // Taken while the wheel is still turning, since the payout comes on landing.
    const int before = kit::CurrencyStore::balance;
    // Five seconds of frames, enough for the spin to finish and pay.
    for (int i = 0; i < 5 * 60; ++i) engine.Step(kFrame);
    EXPECT_FALSE(demo.uiSpinButton->gameObject().activeSelf());
    // The button is hidden and also stays disabled, which keeps it to one spin.
    EXPECT_FALSE(demo.uiSpinButton->interactable);
    EXPECT_EQ(demo.uiSpinButtonText->text, "Spin");
    const int k = 2 + 2 * (demo.spinWheel->pickedIndex() % 3);
    EXPECT_EQ(kit::CurrencyStore::balance - before, gm.LevelsReward[0] * k);
}

TEST_F(Rewards, DailyPrizesAddUpUnderTheirKeyOnlyWhileTheHookIsEnabled) {
    // Gives the daily clock a fixed starting epoch; TearDown restores -1.0.
    dailyrewards::DailyRewards::epochAtClockZero = 1'800'000'000.0;
    MenuManager& menu = OpenMenu();
    menu.dailyReward->SetActive(true);
    Frames(1);
    auto& daily = *dailyrewards::DailyRewards::instance;
    daily.rewards = {{"Coins", 100, nullptr}, {"Coins", 250, nullptr}};
    const int commits = store.commits;
    Press(Find("Canvas/dailyReward/Panel/dailyClaim"));
    EXPECT_GT(store.commits, commits);  // saved at once, not at the end of the frame
    // Moves the clock one day on, so the second prize can be claimed: 100 + 250 = 350.
    PlayerPrefs::SetInt(dailyrewards::DailyRewards::kDaysAheadKey, 1);
    Press(Find("Canvas/dailyReward/Panel/dailyClaim"));
    EXPECT_EQ(keys::Get(keys::MY_REWARD_KEY), 350);
    EXPECT_EQ(kit::CurrencyStore::balance, 350);
    EXPECT_EQ(menu.Score->text, "350");

    // With the hook off, the third claim wraps round to the first prize. Its 100 still reaches the
    // balance, making 450, while the running total stays at 350.
    menu.dailyReward->GetComponent<IntegrationDailyRewards>()->SetEnabled(false);
    PlayerPrefs::SetInt(dailyrewards::DailyRewards::kDaysAheadKey, 2);
    Press(Find("Canvas/dailyReward/Panel/dailyClaim"));
    EXPECT_EQ(keys::Get(keys::MY_REWARD_KEY), 350);
    EXPECT_EQ(kit::CurrencyStore::balance, 450);
}

}  // namespace
}  // namespace ks::test
