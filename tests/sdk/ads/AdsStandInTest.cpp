// The advert stand-ins: loads take their time in real time, forced outcomes decide what a show
// does, the house advert covers the screen with the sound paused, and each report comes once.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/ads/HouseAdvert.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/ads/NetworkAds.h"

namespace ks::ads {
namespace {

// Drives the advert classes through load, show and close in an engine with an empty scene, and
// checks which reports arrive and in what state the screen and sound are left. A test usually
// forces an outcome, starts a load, calls Run past the load time, shows the advert and runs on
// past its length. Engine time moves only through Run, so reports that are due later need it
// before they can be counted. The sandbox, the network adverts, the preferences, the time scale
// and the audio pause are global, which is why the fixture resets them around each test.
class AdsStandIn : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        AdSandbox::ResetForTests();
        NetworkAds::ResetForTests();
        // Short times that the Run calls below depend on: 1.1 s covers a load, and 0.9 s stops
        // just before its end. Changing a value here means changing those waits too.
        AdSettings s;
        s.loadSeconds = 1.0;
        s.rewardedSeconds = 3.0;
        s.appOpenSeconds = 2.0;
        AdSandbox::Configure(s);
        engine.RegisterScene("Empty", [](Scene&) {});
        engine.LoadScene("Empty");
        Run(0.05);
    }
    void TearDown() override {
        // The store is a member of this fixture, so the preferences must let go of it before it is
        // destroyed.
        PlayerPrefs::Use(nullptr);
        Time::timeScale = 1.0f;
        AudioListener::pause = false;
        AdSandbox::ResetForTests();
    }
    void Run(double seconds) {
        // The small margin keeps rounding in the summed time from adding a frame: Run(0.05) makes
        // exactly three steps.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
    }
    // Looked up among the objects that outlive scene changes, and null when no advert is on
    // screen. Fetch it again for each use, since closing an advert destroys the object.
    GameObject* Advert() { return engine.survivors().Find(HouseAdvert::kObjectName); }
    void InitNetwork() {
        NetworkAds::Initialize("1234", true);
        // Initialisation takes some time to finish, so the engine is stepped before the caller
        // starts a load.
        Run(0.3);
    }

    static constexpr double kFrame = 1.0 / 60.0;
    MemoryPrefs store;
    Engine engine;
};

// Counts each report of a rewarded advert. Attaching a second advert adds to the same counts, so
// later expectations are running totals. The callbacks hold this object's address, so it must stay
// in place while adverts can still report.
struct Reports {
    int loaded = 0, failedToLoad = 0, opening = 0, failedToShow = 0, earned = 0, closed = 0;
    void Attach(RewardedAd& ad) {
        ad.OnAdLoaded = [this] { ++loaded; };
        ad.OnAdFailedToLoad = [this](const AdError&) { ++failedToLoad; };
        ad.OnAdOpening = [this] { ++opening; };
        ad.OnAdFailedToShow = [this](const AdError&) { ++failedToShow; };
        ad.OnUserEarnedReward = [this](const Reward&) { ++earned; };
        ad.OnAdClosed = [this] { ++closed; };
    }
};

TEST_F(AdsStandIn, RewardedAdvertLoadsInRealTimeAndPaysWhenWatchedThrough) {
    AdSandbox::Force(Outcome::Completed);
    Time::timeScale = 0.0f;  // a paused game still gets its advert
    RewardedAd ad("unit");
    Reports r;
    r.Attach(ad);
    ad.LoadAd({});
    // Stops at 0.9 s of the 1 s load, so no report is due yet; the next 0.2 s cross the end of the
    // load.
    Run(0.9);
    EXPECT_EQ(r.loaded, 0);
    Run(0.2);
    EXPECT_EQ(r.loaded, 1);
    ASSERT_TRUE(ad.IsLoaded());

    ad.Show();
    // Checked without a step in between: opening is reported, the advert is created and the sound
    // is paused inside Show itself.
    EXPECT_EQ(r.opening, 1);
    ASSERT_NE(Advert(), nullptr);
    EXPECT_TRUE(AudioListener::pause);
    Run(1.0);
    auto* countdown = Advert()->FindChild("Backdrop/CountdownChip/Countdown")->GetComponent<Text>();
    // One of the three seconds has passed, which leaves 2 on the countdown, and the close button
    // stays hidden until it ends.
    EXPECT_EQ(countdown->text, "REWARD IN 2");
    EXPECT_FALSE(Advert()->FindChild("Backdrop/AdClose")->activeSelf());
    // Brings the show to 4 s against a length of 3 s. With the forced outcome the advert closes by
    // itself, without a button press.
    Run(3.0);
    EXPECT_EQ(r.earned, 1);
    EXPECT_EQ(r.closed, 1);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_EQ(Advert(), nullptr);

    ad.Show();  // shown once only
    Run(0.1);
    // A watched advert is used up: showing it again reports a failure and pays no second reward.
    EXPECT_EQ(r.failedToShow, 1);
    EXPECT_EQ(r.earned, 1);
}

TEST_F(AdsStandIn, ForcedOutcomesDecideLoadsAndShows) {
    struct Case {
        Outcome outcome;
        int loaded, failedToLoad, failedToShow, earned, closed;
    };
    // A failed load also counts one failed show, because the loop calls Show whatever the load
    // did. A skipped advert still reports that it closed, but pays nothing.
    const Case cases[] = {
        {Outcome::LoadFailure, 0, 1, 1, 0, 0},
        {Outcome::FailedToShow, 1, 0, 1, 0, 0},
        {Outcome::Skipped, 1, 0, 0, 0, 1},
        {Outcome::Completed, 1, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OutcomeName(c.outcome));
        AdSandbox::Force(c.outcome);
        // A new advert for each case, since one that has been shown cannot be shown again.
        RewardedAd ad("unit");
        Reports r;
        r.Attach(ad);
        ad.LoadAd({});
        Run(1.1);
        ad.Show();
        Run(5.0);
        EXPECT_EQ(r.loaded, c.loaded);
        EXPECT_EQ(r.failedToLoad, c.failedToLoad);
        EXPECT_EQ(r.failedToShow, c.failedToShow);
        EXPECT_EQ(r.earned, c.earned);
        EXPECT_EQ(r.closed, c.closed);
        EXPECT_EQ(Advert(), nullptr);
        EXPECT_FALSE(AudioListener::pause);
    }
}

TEST_F(AdsStandIn, OutcomeCanBeForcedFromAStoredPreference) {
    PlayerPrefs::SetString(kOutcomePref, "load-failure");
    EXPECT_EQ(AdSandbox::Forced(), Outcome::LoadFailure);
    EXPECT_FALSE(AdSandbox::RollLoad());
    // The preference is read again on each call, so the new text takes effect at once. Text that
    // names no outcome counts as nothing forced.
    PlayerPrefs::SetString(kOutcomePref, "nonsense");
    EXPECT_EQ(AdSandbox::Forced(), std::nullopt);
}

TEST_F(AdsStandIn, AdvertFreedBeforeItsReportHearsNothing) {
    int loaded = 0;
    {
        RewardedAd ad("unit");
        ad.OnAdLoaded = [&] { ++loaded; };
        ad.LoadAd({});
    }
    // The advert was destroyed with its load pending. Running past the 1 s load time gives a late
    // report the chance to arrive, and none may.
    Run(1.5);
    EXPECT_EQ(loaded, 0);
}

TEST_F(AdsStandIn, PlayerClosingEarlyOrAfterTheCountdown) {
    // No forced outcome: the advert waits for the player.
    RewardedAd ad("unit");
    Reports r;
    r.Attach(ad);
    ad.LoadAd({});
    Run(1.1);
    ad.Show();
    // One second into the three-second countdown, so the skip button is showing and leaving now
    // costs the reward.
    Run(1.0);
    GameObject* skip = Advert()->FindChild("Backdrop/AdSkip");
    ASSERT_TRUE(skip->activeSelf());
    skip->GetComponent<Button>()->onClick.Invoke();
    Run(0.1);
    EXPECT_EQ(r.earned, 0);
    EXPECT_EQ(r.closed, 1);

    RewardedAd second("unit");
    r.Attach(second);
    second.LoadAd({});
    Run(1.1);
    second.Show();
    // Just past the countdown, when the close button has appeared and closing pays the reward.
    Run(3.1);
    GameObject* close = Advert()->FindChild("Backdrop/AdClose");
    ASSERT_TRUE(close->activeSelf());
    close->GetComponent<Button>()->onClick.Invoke();
    Run(0.1);
    // Totals over both adverts: two were closed, and only the second was watched through.
    EXPECT_EQ(r.earned, 1);
    EXPECT_EQ(r.closed, 2);
}

TEST_F(AdsStandIn, NetworkReportsCompletedOrSkippedAndNeedsALoadPerShow) {
    InitNetwork();
    std::vector<ShowCompletionState> completes;
    std::vector<ShowError> failures;
    ShowListener listener;
    listener.complete = [&](const std::string&, ShowCompletionState s) { completes.push_back(s); };
    listener.failed = [&](const std::string&, ShowError e, const std::string&) { failures.push_back(e); };

    NetworkAds::Show("Rewarded_Android", listener);  // nothing loaded yet
    Run(0.1);
    ASSERT_EQ(failures, std::vector<ShowError>{ShowError::NotReady});

    for (Outcome o : {Outcome::Completed, Outcome::Skipped}) {
        AdSandbox::Force(o);
        NetworkAds::Load("Rewarded_Android");
        Run(1.1);
        ASSERT_TRUE(NetworkAds::IsLoaded("Rewarded_Android"));
        NetworkAds::Show("Rewarded_Android", listener);
        // Show uses up the load at once, before the advert has finished, so each pass of the loop
        // has to load again.
        EXPECT_FALSE(NetworkAds::IsLoaded("Rewarded_Android"));
        Run(4.0);
    }
    EXPECT_EQ(completes, (std::vector<ShowCompletionState>{ShowCompletionState::Completed,
                                                           ShowCompletionState::Skipped}));
}

TEST_F(AdsStandIn, NetworkLoadFailsWithoutInitialisationOrFill) {
    std::vector<LoadError> errors;
    LoadListener listener;
    listener.failed = [&](const std::string&, LoadError e, const std::string&) { errors.push_back(e); };
    // The fixture's reset leaves the network uninitialised, so this load must come before
    // InitNetwork to get the initialisation error. The second load gets past that point and fails
    // for lack of fill instead.
    NetworkAds::Load("Rewarded_Android", listener);
    Run(1.1);
    InitNetwork();
    AdSandbox::Force(Outcome::LoadFailure);
    NetworkAds::Load("Rewarded_Android", listener);
    Run(1.1);
    EXPECT_EQ(errors, (std::vector<LoadError>{LoadError::Initialize, LoadError::NoFill}));
}

TEST_F(AdsStandIn, AppOpenAdvertReportsInOrderAndMayBeDroppedInItsReports) {
    AdSandbox::Force(Outcome::Completed);
    std::shared_ptr<AppOpenAd> ad;
    AppOpenAd::Load("open", ScreenOrientation::LandscapeLeft, {},
                    [&](std::shared_ptr<AppOpenAd> a, auto error) {
                        EXPECT_FALSE(error);
                        // The callback hands over the loaded advert, and the report handlers can
                        // be set only once it exists. The test's pointer keeps it for the show.
                        ad = a;
                    });
    Run(1.1);
    ASSERT_TRUE(ad);
    std::vector<std::string> reports;
    ad->OnAdFullScreenContentOpened = [&] { reports.push_back("opened"); };
    ad->OnAdImpressionRecorded = [&] { reports.push_back("impression"); };
    ad->OnAdPaid = [&](const AdValue&) { reports.push_back("paid"); };
    ad->OnAdFullScreenContentClosed = [&] {
        reports.push_back("closed");
        // Releases the test's pointer while the advert's own closed handler is running, so the
        // code that calls the handler cannot count on the owner keeping the advert alive
        // afterwards.
        ad.reset();  // the owner lets go inside the report
    };
    ad->Show();
    EXPECT_NE(Advert(), nullptr);
    Run(3.0);
    EXPECT_EQ(reports, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
    EXPECT_EQ(Advert(), nullptr);
}

TEST_F(AdsStandIn, AppStateFollowsTheEnginesFocus) {
    std::vector<AppState> states;
    MobileAds::Initialize({});
    auto id = AppStateEventNotifier::AppStateChanged.AddListener([&](AppState s) { states.push_back(s); });
    // The focus changes are reported directly, with no engine step in between.
    Application::SetFocused(false);
    Application::SetFocused(true);
    // The event is static and the listener refers to a local vector, so it has to be removed
    // before the test returns.
    AppStateEventNotifier::AppStateChanged.RemoveListener(id);
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

}  // namespace
}  // namespace ks::ads
