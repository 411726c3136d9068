// The ad manager's rewarded flow (request, the 5 s real-time wait, the primary advert or the
// second network's), the reward hand-off through the reward buttons, and app-open adverts with
// their freshness and the return-to-app sequence.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/AdsIDS.h"
#include "ads/AdsManager.h"
#include "ads/AppOpenAdManager.h"
#include "ads/NetworkAdsScript.h"
#include "ads/RewardedAdsButton.h"
#include "ads/RewaredAdsEvents.h"
#include "ads/analyticsSetup.h"
#include "content/RewardsContent.h"
#include "engine/core/Resources.h"
#include "engine/platform/Network.h"
#include "rewards/RewardManager.h"
#include "scenes/MainScene.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/ads/HouseAdvert.h"
#include "sdk/ads/NetworkAds.h"
#include "support/GameFixture.h"

namespace ks::test {
namespace {

using analytics::Analytics;

// Builds a shop with the ad manager, a reward manager and two reward buttons over simulated
// adverts. Loads take 1 s and videos 2 s, and the tests time their waits around those figures.
class Ads : public GameFixture {
  protected:
    // The static state is reset and the record registered before the scene opens, because building
    // the scene creates the ad manager, which takes its configuration from that record.
    void SetUp() override {
        GameFixture::SetUp();
        ads::AdSandbox::ResetForTests();
        ads::NetworkAds::ResetForTests();
        AppOpenAdManager::ResetForTests();
        AdsIDS::instance = nullptr;
        Resources::RegisterData<AdsIDS>(AdsIDS::kResource,
                                        AdsIDS{true, "app", "rewarded", "open", "55", "Rewarded_Android"});
        ads::AdSettings s;
        s.loadSeconds = 1.0;
        s.rewardedSeconds = 2.0;
        s.appOpenSeconds = 2.0;
        ads::AdSandbox::Configure(s);
        ads::AdSandbox::Force(ads::Outcome::Completed);
        engine.RegisterScene("Shop", [this](Scene& scene) {
            content::EnsureAdsManager();
            rewards = &content::AddRewardManager(scene);
            GameObject& canvas = MakeCanvas(scene, "Canvas");
            coins = &content::MakeRewardButton(canvas, "freeCoins", "FREE", {}, 0);
            gift = &content::MakeRewardButton(canvas, "gift", "GIFT", {}, 2);
        });
        OpenScene("Shop");
    }
    void TearDown() override {
        ads::AdSandbox::ResetForTests();
        Network::Force(std::nullopt);
        Resources::Clear();
        AdsIDS::instance = nullptr;
        GameFixture::TearDown();
    }
    // Advances whole frames until the asked time is covered, so a part frame rounds up. The 1e-9
    // margin stops rounding error in t from adding a frame: with 0.1 s frames, ten additions give
    // slightly less than 1, and Run(1.0) would otherwise take an eleventh step.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
    }
    AdsManager& Manager() { return *AdsManager::Instance; }
    // Searches the objects that survive scene loads. Both networks' videos are found by this one
    // name, so a true result doesn't tell which of them is showing.
    bool AdvertOnScreen() { return engine.survivors().Find(ads::HouseAdvert::kObjectName) != nullptr; }

    RewardManager* rewards = nullptr;
    Button* coins = nullptr;
    Button* gift = nullptr;
};

// The first press, at 1.5 s, starts a 1 s load, so nothing is ready half a second later and the
// flag is set by 3 s. The second press raises the overlay and starts the wait.
TEST_F(Ads, TheFirstPressOnlyRequestsAndTheNextShowsAfterFiveSecondsOfRealTime) {
    Run(1.5);  // the buttons have subscribed
    Press(coins->gameObject());
    Run(0.5);
    EXPECT_FALSE(Manager().Adsreward->activeSelf());
    Run(1.0);
    ASSERT_TRUE(Manager().Isloadrewarded);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdLoaded event received"));

    // With the scale at zero a wait in game time would never end, so the advert appearing just
    // after 5 s proves that the wait counts real time.
    Time::timeScale = 0.0f;  // a paused game
    Press(coins->gameObject());
    EXPECT_TRUE(Manager().Adsreward->activeSelf());
    Run(4.9);
    EXPECT_FALSE(AdvertOnScreen());
    Run(0.2);
    EXPECT_TRUE(AdvertOnScreen());  // the fresh request loaded within the wait: the primary advert
    EXPECT_FALSE(Manager().Adsreward->activeSelf());
    EXPECT_TRUE(Log::Contains("HandleRewardedAdOpening event received"));
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 500);  // the coins button alone paid, though the gift heard it too
    EXPECT_TRUE(Analytics::Logged("reward_", "adShown", "1"));
    EXPECT_TRUE(Log::Contains("HandleRewardedAdClosed event received"));
}

TEST_F(Ads, AFailedShowDropsTheLoadedFlagSoTheNextPressOnlyRequests) {
    Press(coins->gameObject());
    Run(1.5);
    // Forced only after the load has finished, so that loading succeeds and the showing alone
    // fails.
    ads::AdSandbox::Force(ads::Outcome::FailedToShow);
    Press(coins->gameObject());
    Run(5.5);
    EXPECT_FALSE(Manager().Isloadrewarded);
    EXPECT_TRUE(Analytics::Logged("reward_", "adShown", "0"));
    EXPECT_TRUE(Log::Contains("HandleRewardedAdFailedToShow event received with message: "));
    Press(coins->gameObject());
    EXPECT_FALSE(Manager().Adsreward->activeSelf());
}

TEST_F(Ads, TheSecondNetworkStandsInWhenTheFreshRequestIsLateAndPaysByTheStoredId) {
    Press(coins->gameObject());
    Run(1.5);
    // Changed after the first load, so the loaded flag is set and the wait starts, but the new
    // request needs 6 s and the primary advert isn't ready at 5 s.
    ads::AdSandbox::Settings().loadSeconds = 6.0;  // the fresh request misses the 5 s mark
    rewards->_ID = 2;
    Manager().ShowRewardedAds();
    Run(5.1);
    ASSERT_TRUE(AdvertOnScreen());  // the network's video, loaded at start
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 500);
    EXPECT_FALSE(Analytics::Logged("reward_"));  // the network's reward goes through no button

    ads::AdSandbox::Settings().loadSeconds = 1.0;
    Run(7.0);  // the reload after a completed video
    EXPECT_TRUE(ads::NetworkAds::IsLoaded("Rewarded_Android"));
    ads::AdSandbox::Force(ads::Outcome::Skipped);
    Manager().ShowNetworkRewardedVideo();
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 500);  // skipped: nothing, and nothing loaded again
    Run(2.0);
    EXPECT_FALSE(ads::NetworkAds::IsLoaded("Rewarded_Android"));
    Manager().ShowNetworkRewardedVideo();
    Run(0.2);
    EXPECT_TRUE(Log::Contains("Error showing Ad Unit Rewarded_Android: NOT_READY"));
}

// On one timeline: request at 0 s, first wait from 1.5 s to 6.5 s, second from 3.5 s to 8.5 s. The
// first checks fall at 6.6 s, between the two marks, and the last at 12.6 s, after both.
TEST_F(Ads, TwoPressesInsideTheWaitEachShowAtTheirOwnMark) {
    Press(coins->gameObject());
    Run(1.5);
    Press(coins->gameObject());
    Run(2.0);
    Press(gift->gameObject());
    Run(3.1);  // the first wait ends: its advert shows and the overlay goes while the second still waits
    EXPECT_TRUE(AdvertOnScreen());
    EXPECT_FALSE(Manager().Adsreward->activeSelf());
    Run(6.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 500);  // the gift asked last, so the one video paid the gift
    EXPECT_TRUE(Log::Contains("Error showing Ad Unit"));  // the second mark found nothing left to show
}

// HandleUserEarnedReward is called directly in place of a watched advert, so the count depends
// only on whether the button is subscribed. No frame runs between disabling the button and the
// last call, so unsubscribing must take effect at once.
TEST_F(Ads, AButtonHearsRewardsFromASecondAfterItIsEnabledUntilItIsDisabled) {
    auto* events = coins->gameObject().GetComponent<RewaredAdsEvents>();
    int heard = 0;
    events->onRewardedAdsDisplayed.AddListener([&] { ++heard; });
    Manager().HandleUserEarnedReward();
    EXPECT_EQ(heard, 0);  // not yet subscribed
    Run(1.1);
    Manager().HandleUserEarnedReward();
    EXPECT_EQ(heard, 1);
    coins->gameObject().SetActive(false);
    Manager().HandleUserEarnedReward();
    EXPECT_EQ(heard, 1);
}

TEST_F(Ads, WithoutTheConfigurationAdvertsStayOff) {
    // The record is removed before the new scene opens, so the manager created there has none to
    // read. Six seconds run past the 5 s mark, which rules out an advert that was only waiting.
    Resources::Clear();
    engine.RegisterScene("NoIds",
                         [](Scene& scene) { scene.CreateObject("AdsManager2").AddComponent<AdsManager>(); });
    OpenScene("NoIds");
    EXPECT_FALSE(Manager().adsEnabled);
    Manager().ShowRewardedAds();
    Manager().ShowNetworkRewardedVideo();
    Run(6.0);
    EXPECT_FALSE(AdvertOnScreen());
    EXPECT_FALSE(Manager().primaryRewardVideo);
}

// ---------------------------------------------------------------- app open

class AppOpen : public Ads {
  protected:
    AppOpenAdManager& M() { return AppOpenAdManager::Instance(); }
    // Waits 0.1 s beyond the load time, so the request has been answered on return. When a test
    // forces a load failure, there is no new advert.
    void Load() {
        M().LoadAd();
        Run(1.1);
    }
};

TEST_F(AppOpen, FreshForJustUnderFourHoursAndAStaleAdvertIsNeverShown) {
    EXPECT_FALSE(M().IsAdAvailable());
    Load();
    ASSERT_TRUE(M().ad);
    EXPECT_TRUE(Log::Contains("App open ad loaded"));
    // The clock jumps without running frames. At 3 h 59 min the advert is still fresh; another 60
    // s takes it to 4 h, where it counts as stale. The cast is unchecked and needs the fixture's
    // clock to be a ManualClock.
    static_cast<ManualClock&>(engine.clock()).Advance(3 * 3600.0 + 59 * 60.0);
    EXPECT_TRUE(M().IsAdAvailable());
    static_cast<ManualClock&>(engine.clock()).Advance(60.0);
    EXPECT_FALSE(M().IsAdAvailable());
    M().ShowAdIfAvailable();
    Run(0.1);
    EXPECT_FALSE(AdvertOnScreen());
    Load();  // a new load replaces it, with its own time
    EXPECT_TRUE(M().IsAdAvailable());
}

// No frame runs between the show call and the first checks, so the flag and log lines must be set
// during the call. Closing drops the advert, so showing again needs a new load.
TEST_F(AppOpen, ShownOnceThenDropped) {
    Load();
    M().ShowAdIfAvailable();
    EXPECT_TRUE(M().isShowingAd);
    EXPECT_TRUE(Log::Contains("Displayed app open ad"));
    EXPECT_TRUE(Log::Contains("Recorded ad impression"));
    EXPECT_TRUE(Log::Contains("Received paid event. (currency: USD, value: 1200"));
    M().ShowAdIfAvailable();  // on screen already: nothing
    Run(3.0);
    EXPECT_TRUE(Log::Contains("Closed app open ad"));
    EXPECT_FALSE(M().ad);
    EXPECT_FALSE(M().isShowingAd);
    EXPECT_FALSE(AdvertOnScreen());
}

// Three forced outcomes in turn: a load that succeeds but can't be presented sets the mark, two
// loads that fail leave it set, and a presentation that works clears it before the call returns.
TEST_F(AppOpen, AFailedPresentationStaysMarkedThroughLoadsUntilOneIsPresented) {
    ads::AdSandbox::Force(ads::Outcome::FailedToShow);
    Load();
    M().ShowAdIfAvailable();
    Run(0.2);
    EXPECT_TRUE(M().isloadfailsAd);
    EXPECT_FALSE(M().ad);
    EXPECT_TRUE(Log::Contains("Failed to present the ad (reason: "));
    ads::AdSandbox::Force(ads::Outcome::LoadFailure);
    Load();
    Load();
    EXPECT_TRUE(M().isloadfailsAd);
    EXPECT_TRUE(Log::Contains("Failed to load the ad. (reason: No fill.)"));
    ads::AdSandbox::Force(ads::Outcome::Completed);
    Load();
    M().ShowAdIfAvailable();
    EXPECT_FALSE(M().isloadfailsAd);
}

// Being online and coming to the foreground are both required: each of the first two calls lacks
// one of them and leaves the overlay off.
TEST_F(AppOpen, ReturningToTheAppOnlineOffersAnAdvertBehindTheOverlay) {
    Network::Force(NetworkReachability::NotReachable);
    MainScene::OnAppStateChanged(ads::AppState::Foreground);
    EXPECT_FALSE(Manager().Adsfeature->activeSelf());
    Network::Force(NetworkReachability::ReachableViaLocalAreaNetwork);
    MainScene::OnAppStateChanged(ads::AppState::Background);
    EXPECT_FALSE(Manager().Adsfeature->activeSelf());

    Time::timeScale = 0.0f;
    MainScene::OnAppStateChanged(ads::AppState::Foreground);
    EXPECT_TRUE(Manager().Adsfeature->activeSelf());
    Run(6.45);
    EXPECT_FALSE(AdvertOnScreen());
    Run(0.1);
    EXPECT_TRUE(AdvertOnScreen());
    EXPECT_FALSE(Manager().Adsfeature->activeSelf());

    // Back again while it shows: no new load, but the overlay and the show attempt all the same.
    MainScene::OnAppStateChanged(ads::AppState::Foreground);
    EXPECT_TRUE(Manager().Adsfeature->activeSelf());
    EXPECT_TRUE(M().isShowingAd);
    Run(6.6);
    EXPECT_FALSE(Manager().Adsfeature->activeSelf());
}

}  // namespace
}  // namespace ks::test

namespace ks::test {
namespace {

// ---------------------------------------------------------------- the optional components

class NetworkComponents : public Ads {};

TEST_F(NetworkComponents, TheScriptTakesItsIdsFromTheRecordAndPaysForWatchedVideosOnly) {
    AdsIDS::instance = nullptr;  // as if no ad manager had loaded the record
    std::vector<std::string> heard;
    // The listener refers to the local heard, while OnDebugLog is static, so the list must be
    // cleared before the test ends or a later line would write to a dead object.
    NetworkAdsScript::OnDebugLog = {[&](const std::string& line) { heard.push_back(line); }};
    engine.RegisterScene("Net", [](Scene& scene) {
        content::AddRewardManager(scene);
        scene.CreateObject("NetworkAdsScript").AddComponent<NetworkAdsScript>();
    });
    OpenScene("Net");
    EXPECT_TRUE(Log::Contains("AdsIDS.instance cannot be found"));
    EXPECT_TRUE(Log::Contains("AdsIDS.instance Has Been Re Assigned and Managed Successfully"));
    NetworkAdsScript& script = *NetworkAdsScript::Instance;
    EXPECT_EQ(script.GAME_ID, "55");
    EXPECT_EQ(script._adUnitId, "Rewarded_Android");
    Run(1.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"Linux supported by Advertisement", "Init Success",
                                               "Load Success: Rewarded_Android"}));
    // A shown video is used up, so another is loaded before the second call. ShowRewardedAd is the
    // call that pays, which is why the balance stays 0 after the first video and reaches 500 after
    // the second.
    script.ShowNetworkRewardedVideo();  // no listener: no reward
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 0);
    script.LoadRewardedAd();
    Run(1.1);
    script.ShowRewardedAd();
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 500);
    NetworkAdsScript::OnDebugLog.clear();
}

TEST_F(NetworkComponents, TheButtonOpensOnceLoadedAndClosesWhileShowing) {
    ads::NetworkAds::Initialize("55", true);
    Button* button = nullptr;
    RewardedAdsButton* ad = nullptr;
    engine.RegisterScene("Btn", [&](Scene& scene) {
        GameObject& canvas = MakeCanvas(scene, "Canvas");
        button = &MakeButton(canvas, "ShowAd", "SHOW", {});
        GameObject& holder = scene.CreateObject("RewardedAdsButton");
        // The holder is inactive while the component is added, so _showAdButton is already set
        // when activation starts the component.
        holder.SetActive(false);
        ad = &holder.AddComponent<RewardedAdsButton>();
        ad->_showAdButton = button;
        holder.SetActive(true);
    });
    OpenScene("Btn");
    EXPECT_FALSE(button->interactable);
    ad->LoadAd();
    Run(1.1);
    EXPECT_TRUE(Log::Contains("Ad Loaded: Rewarded_Android"));
    ASSERT_TRUE(button->interactable);
    Press(button->gameObject());
    EXPECT_FALSE(button->interactable);
    Run(3.0);
    EXPECT_EQ(kit::CurrencyStore::balance, 0);  // it pays nothing
    EXPECT_TRUE(Log::Contains("Loading Ad: Rewarded_Android"));
    // Destruction is given one frame to take effect. The button lives on in the canvas, so the
    // component must remove its own click listener or a press would reach a destroyed object.
    Object::Destroy(ad->gameObject());
    Frames(1);
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
}

TEST_F(NetworkComponents, AnalyticsStartsWithItsDefaultApp) {
    engine.RegisterScene("Analytics", [](Scene& scene) {
        scene.CreateObject("analyticsSetup").AddComponent<analyticsSetup>();
    });
    OpenScene("Analytics");
    auto* setup = engine.activeScene().Find("analyticsSetup")->GetComponent<analyticsSetup>();
    // The answer comes from another thread: give it real time.
    for (int i = 0; i < 2000 && !setup->app; ++i) {
        // The loop ends as soon as the app is set. After 2000 passes of at least 1 ms it gives up,
        // so a missing answer fails the check below and doesn't hang the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    EXPECT_EQ(setup->app, analytics::AnalyticsApp::DefaultInstance());
}

}  // namespace
}  // namespace ks::test
