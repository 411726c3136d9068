// The daily reward panel: one claim per calendar day, the claim event before the payment, the
// prizes in order round the list, and a clock that tests can move by days.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/dailyrewards/DailyRewards.h"

namespace ks::dailyrewards {
namespace {

// Midday of a day in the local zone, so the test holds wherever it runs.
double LocalMidday() {
    // Only the local date of this moment matters; the time of day is replaced by 12:00:00 below.
    const std::time_t t = 1'800'000'000;
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    // mktime reads the fields as local time, which undoes localtime_r and gives epoch seconds
    // again.
    return static_cast<double>(std::mktime(&local));
}

// Sets up a panel with three prizes on a clock that starts at local midday. Tests move the date
// with NextDay or by stepping the engine for hours.
class Daily : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        // Set before the scene loads, so the panel sees the test's date from its first frame.
        DailyRewards::epochAtClockZero = LocalMidday();
        engine.RegisterScene("Menu", [this](Scene& scene) {
            GameObject& g = scene.CreateObject("dailyReward");
            daily = &g.AddComponent<DailyRewards>();
            daily->rewards = {{"Coins", 100, nullptr}, {"Coins", 250, nullptr}, {"Coins", 400, nullptr}};
            // Records each payment; a test may replace it, as the order test does.
            daily->payPrize = [this](int amount) { paid.push_back(amount); };
        });
        engine.LoadScene("Menu");
        engine.Step(1.0 / 60.0);
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        DailyRewards::epochAtClockZero = -1.0;
    }
    // Stores the total number of days ahead, not an increment: the first call writes 1, the second
    // 2.
    void NextDay() { PlayerPrefs::SetInt(DailyRewards::kDaysAheadKey, ++daysAhead); }

    MemoryPrefs store;
    Engine engine;
    DailyRewards* daily = nullptr;
    std::vector<int> paid;
    int daysAhead = 0;
};

TEST_F(Daily, OneClaimPerDayInOrderRoundTheList) {
    std::vector<std::string> order;
    daily->onClaimPrize.AddListener([&](int day) { order.push_back("event " + std::to_string(day)); });
    daily->payPrize = [&](int amount) { order.push_back("paid " + std::to_string(amount)); };

    daily->ClaimPrize();
    daily->ClaimPrize();  // same day: nothing
    EXPECT_FALSE(daily->CanClaimToday());
    for (int i = 0; i < 3; ++i) {
        NextDay();
        EXPECT_TRUE(daily->CanClaimToday());
        daily->ClaimPrize();
    }
    // The claims on four different days pay 100, 250, 400 and then 100 again, as the list starts
    // over. The repeated claim on the first day leaves no entry.
    EXPECT_EQ(order, (std::vector<std::string>{"event 1", "paid 100", "event 2", "paid 250", "event 3",
                                               "paid 400", "event 1", "paid 100"}));
}

TEST_F(Daily, TheCalendarDayTurnsAtMidnightNotAfterTwentyFourHours) {
    daily->ClaimPrize();
    const auto today = DailyRewards::Today();
    // From midday, 11 hours lead to 23:00 on the same date. The next step of 13 hours and a minute
    // leads to 12:01 on the following day.
    engine.Step(11 * 3600.0);
    EXPECT_FALSE(daily->CanClaimToday());
    engine.Step(13 * 3600.0 + 60.0);
    EXPECT_GT(DailyRewards::Today(), today);
    EXPECT_TRUE(daily->CanClaimToday());
}

TEST_F(Daily, UnreadableOrNegativeBookkeepingDoesNotBlockOrBreakTheClaim) {
    PlayerPrefs::SetString(DailyRewards::kLastClaimKey, "garbage");
    PlayerPrefs::SetInt(DailyRewards::kClaimedKey, -5);
    daily->ClaimPrize();
    // An unreadable last claim counts as no claim today, and a negative count starts at the first
    // prize.
    EXPECT_EQ(paid, std::vector<int>{100});
}

TEST_F(Daily, CloseHidesThePanelAndShowsTheMenu) {
    GameObject& panel = engine.activeScene().CreateObject("panel");
    GameObject& main = engine.activeScene().CreateObject("main");
    // Hidden first, so that the check below shows Close turned it on.
    main.SetActive(false);
    daily->panel = &panel;
    daily->mainPanel = &main;
    daily->Close();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(main.activeSelf());
    // Rewards are numbered from 1, so with three of them both 0 and 4 are out of range and give
    // null, while 2 is the prize of 250.
    EXPECT_EQ(daily->GetReward(0), nullptr);
    EXPECT_EQ(daily->GetReward(4), nullptr);
    EXPECT_EQ(daily->GetReward(2)->amount, 250);
}

}  // namespace
}  // namespace ks::dailyrewards
