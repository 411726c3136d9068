// The splash loader's labels, bar and timing, the start-up controller's scene change, and the
// title card leading through the splash to the menu, all in a headless engine.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/StartupScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Network.h"
#include "scenes/MainScene.h"
#include "scenes/SceneLoaderNew.h"
#include "scenes/SceneNames.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

// Steps a headless engine frame by frame and checks what the splash shows, when it gives way to
// the menu and how the network state changes that delay. Fixture tests open a small splash with
// OpenSplash, then watch the loader or run on until the menu is active. The start-up tests build
// their own engine, one of them with the real scenes, and the last group checks how network
// interfaces are classified. A requested scene becomes active during a step, so a step follows a
// load before the active scene is read. Reachability, time scale and target frame rate are global
// and get put back after use.
constexpr double kFrame = 1.0 / 60.0;

class Splash : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Forced offline so that the timing does not depend on the machine's network; a test that
        // needs the online path forces another value before it opens the splash.
        Network::Force(NetworkReachability::NotReachable);
        engine.RegisterScene(scenes::MainMenu, [](Scene& s) { s.CreateObject("Menu"); });
        engine.RegisterScene(scenes::Splash, [this](Scene& s) {
            GameObject& bar = s.CreateObject("imgLoading");
            GameObject& label = s.CreateObject("txtLoading");
            auto& l = s.CreateObject("SceneLoaderNew").AddComponent<SceneLoaderNew>();
            l.imgLoading = &bar.AddComponent<Image>();
            l.txtLoading = &label.AddComponent<Text>();
            // Set again each time the scene is built, so after a second OpenSplash it refers to
            // the new loader.
            loader = &l;
        });
    }
    void TearDown() override {
        // The forced value is static and would otherwise carry over into later tests.
        Network::Force(std::nullopt);
        GameFixture::TearDown();
    }

    // Loads the splash; returns the game time at which it became the active scene.
    double OpenSplash() {
        engine.LoadScene(scenes::Splash);
        engine.Step(kFrame);
        EXPECT_EQ(engine.activeScene().name(), scenes::Splash);
        return Time::time;
    }
    // Steps until the menu is active (or `limit` seconds pass); returns the game time it opened at.
    double RunUntilMenu(double limit = 40.0) {
        // The limit counts game seconds, so at half time scale it spans twice as many stepped
        // seconds. Reaching it also returns a time, so callers check the active scene as well.
        const double end = Time::time + limit;
        while (engine.activeScene().name() != scenes::MainMenu && Time::time < end) engine.Step(kFrame);
        return Time::time;
    }

    Ref<SceneLoaderNew> loader;
};

TEST_F(Splash, LabelsFollowTheFloatAccumulationAndTheBarEndsJustShortOfFull) {
    const double opened = OpenSplash();
    std::map<int, std::string> labels;  // step → label shown after it
    double firstStepAt = -1.0;
    // Starting value for the change detection below: a step is counted whenever the fill differs
    // from the last one seen.
    float last = loader->fillMount;
    int step = 0;
    // The 30 s cap ends the loop if the bar stalls; the count of 100 then fails instead of the
    // test hanging.
    while (step < 100 && Time::time < opened + 30.0) {
        engine.Step(kFrame);
        if (loader->fillMount == last) continue;
        last = loader->fillMount;
        if (++step == 1) firstStepAt = Time::time - opened;
        labels[step] = loader->txtLoading->text;
        // Read in the frame where the fill changed, so the image has to be updated in that same
        // frame.
        EXPECT_EQ(loader->imgLoading->fillAmount(), loader->fillMount) << "step " << step;
    }
    // Must hold before the label checks, because labels[at] would insert an empty entry for a step
    // that did not happen.
    ASSERT_EQ(step, 100);
    EXPECT_NEAR(firstStepAt, 1.0, 2.5 * kFrame);

    // The label does not simply repeat the step number: step 5 still reads 4%, step 30 reads 29%,
    // and steps 98 to 100 all read 100%. A change in how the fill is summed or rounded would move
    // these entries.
    const std::map<int, std::string> expected{
        {1, "Loading: 1%"},    {4, "Loading: 4%"},    {5, "Loading: 4%"},
        {16, "Loading: 16%"},  {30, "Loading: 29%"},  {97, "Loading: 96%"},
        {98, "Loading: 100%"}, {99, "Loading: 100%"}, {100, "Loading: 100%"},
    };
    for (const auto& [at, text] : expected) EXPECT_EQ(labels[at], text) << "step " << at;
    // Floats just below 1 lie about 6e-8 apart, so this tolerance admits little more than the
    // neighbouring value.
    EXPECT_NEAR(loader->fillMount, 0.9999993f, 1e-7f);
    EXPECT_LT(loader->fillMount, 1.0f);
}

// Offline the bar's 21 s are followed by 3 s; online by the app-open advert's 7 s and 1.2 s.
TEST_F(Splash, TheMenuOpensAfterTheBarAndTheClosingWindow) {
    struct Case {
        NetworkReachability reachability;
        bool advert;
        double seconds;
    };
    for (const Case c : {Case{NetworkReachability::NotReachable, false, 24.0},
                         Case{NetworkReachability::ReachableViaLocalAreaNetwork, true, 29.2},
                         Case{NetworkReachability::ReachableViaCarrierDataNetwork, true, 29.2}}) {
        SCOPED_TRACE(static_cast<int>(c.reachability));
        // The cases share one log. Without clearing it, the advert line from the first online case
        // would also satisfy the second.
        Log::ClearRecent();
        Network::Force(c.reachability);
        const double opened = OpenSplash();
        const double menu = RunUntilMenu();
        EXPECT_EQ(engine.activeScene().name(), scenes::MainMenu);
        // Allows about 0.04 s, since scene changes and waits can land only on whole frames.
        EXPECT_NEAR(menu - opened, c.seconds, 2.5 * kFrame);
        EXPECT_EQ(Log::Contains("App open ad loaded"), c.advert);
    }
}

TEST_F(Splash, WaitsCountScaledGameTime) {
    // At half speed the offline 24 s of game time take 24 / 0.5 = 48 s of unscaled time. The
    // tolerance is doubled to five frames for the same reason.
    Time::timeScale = 0.5f;
    OpenSplash();
    const double openedReal = Time::unscaledTime;
    RunUntilMenu(60.0);
    // Global, so it goes back to normal before the checks.
    Time::timeScale = 1.0f;
    EXPECT_EQ(engine.activeScene().name(), scenes::MainMenu);
    EXPECT_NEAR(Time::unscaledTime - openedReal, 48.0, 5 * kFrame);
}

TEST_F(Splash, LosingTheBarAndTheLabelMidwayStillOpensTheMenu) {
    OpenSplash();
    // Five seconds in, the bar is part way through its fill, so the loader still has updates to
    // make after its label and image are destroyed.
    engine.RunFor(5.0);
    GameObject* label = engine.activeScene().Find("txtLoading");
    GameObject* bar = engine.activeScene().Find("imgLoading");
    ASSERT_TRUE(label && bar);
    Object::Destroy(label);
    Object::Destroy(bar);
    RunUntilMenu();
    EXPECT_EQ(engine.activeScene().name(), scenes::MainMenu);
}

TEST(StartupScene, LoadSceneOpensBuildIndexOneAndWakingSetsTheFrameRate) {
    Log::Init({.console = false});
    Engine engine;
    engine.RegisterScene("First", [](Scene& s) { s.CreateObject("MainScene").AddComponent<MainScene>(); });
    engine.RegisterScene("Second", [](Scene&) {});
    // Indices count from 0, so "Second" is build index 1, the scene that MainScene::LoadScene has
    // to open.
    engine.SetBuildList({"First", "Second"});
    // Preset to a different value so that the 300 below can come only from the scene waking.
    Application::targetFrameRate = -1;
    engine.LoadScene("First");
    engine.Step(kFrame);
    EXPECT_EQ(Application::targetFrameRate, 300);
    engine.activeScene().Find("MainScene")->GetComponent<MainScene>()->LoadScene();
    engine.Step(kFrame);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    Application::targetFrameRate = -1;
}

// The real scenes: the title card's clip opens the splash after two seconds, the splash shows
// its bar and label under the names its loader refers to, and the menu follows.
TEST(StartupScene, TheTitleCardLeadsThroughTheSplashToTheMenu) {
    Log::Init({.console = false});
    Network::Force(NetworkReachability::NotReachable);
    Engine engine;
    content::RegisterStartupScenes(engine);
    engine.RegisterScene(scenes::MainMenu, [](Scene&) {});
    engine.SetBuildList({scenes::Startup, scenes::Splash, scenes::MainMenu});
    engine.LoadScene(scenes::Startup);
    engine.Step(kFrame);
    ASSERT_EQ(engine.activeScene().name(), scenes::Startup);

    // 1.9 s and then 0.2 s more bracket the two-second clip: still the title card before it, the
    // splash just after it.
    engine.RunFor(1.9);
    EXPECT_EQ(engine.activeScene().name(), scenes::Startup);
    engine.RunFor(0.2);
    ASSERT_EQ(engine.activeScene().name(), scenes::Splash);
    GameObject* loaderObject = engine.activeScene().Find("SceneLoaderNew");
    ASSERT_TRUE(loaderObject);
    auto* loader = loaderObject->GetComponent<SceneLoaderNew>();
    ASSERT_TRUE(loader && loader->imgLoading && loader->txtLoading);
    EXPECT_EQ(loader->imgLoading->gameObject().name(), "imgLoading");
    EXPECT_EQ(loader->txtLoading->gameObject().name(), "txtLoading");

    engine.RunFor(11.0);  // half-way through the fill
    EXPECT_EQ(loader->txtLoading->text, "Loading: 50%");
    // One fill step is about 0.01, so the tolerance accepts being one step off.
    EXPECT_NEAR(loader->imgLoading->fillAmount(), 0.5f, 0.011f);
    // The splash is about 0.1 s old when the title card check ends. With 11.0 and 13.1 s more it
    // reaches about 24.2 s, just past the 24 s of the offline path.
    engine.RunFor(13.1);
    EXPECT_EQ(engine.activeScene().name(), scenes::MainMenu);
    Network::Force(std::nullopt);
}

TEST(NetworkReachability, AnInterfaceThatIsUpWithAnAddressAndNotLoopbackIsAConnection) {
    using R = NetworkReachability;
    // The three flags are up, loopback and has an address, in that order; the entries below each
    // switch one of them.
    const NetworkInterface lo{"lo", true, true, true};
    const NetworkInterface ethUp{"eth0", true, false, true};
    const NetworkInterface ethDown{"eth0", false, false, true};
    const NetworkInterface ethNoAddress{"eth0", true, false, false};
    // Differs from the wifi entry in its name alone, so the name has to decide between carrier and
    // local network.
    const NetworkInterface modem{"wwan0", true, false, true};
    const NetworkInterface wifi{"wlan0", true, false, true};
    struct Case {
        std::vector<NetworkInterface> interfaces;
        R expected;
    };
    // In the last case the modem is listed first and the local network still wins, so taking the
    // first usable interface would fail.
    const std::vector<Case> cases{
        {{}, R::NotReachable},
        {{lo}, R::NotReachable},
        {{lo, ethDown}, R::NotReachable},
        {{lo, ethNoAddress}, R::NotReachable},
        {{lo, ethUp}, R::ReachableViaLocalAreaNetwork},
        {{lo, modem}, R::ReachableViaCarrierDataNetwork},
        {{modem, wifi}, R::ReachableViaLocalAreaNetwork},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Network::Classify(cases[i].interfaces), cases[i].expected) << "case " << i;
}

TEST(NetworkReachability, ForcingWinsUntilItIsLifted) {
    // Taken from the machine's real interfaces before anything is forced, so the final comparison
    // works with or without a network.
    const NetworkReachability measured = Network::Classify(Network::Interfaces());
    Network::Force(NetworkReachability::NotReachable);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
    Network::Force(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Network::Force(std::nullopt);
    EXPECT_EQ(Network::Reachability(), measured);
}

TEST(NetworkReachability, TheMachinesLoopbackIsRecognisedAsLoopback) {
    bool sawLoopback = false;
    for (const NetworkInterface& i : Network::Interfaces())
        if (i.name == "lo") sawLoopback = sawLoopback || i.loopback;
    EXPECT_TRUE(sawLoopback);
}

}  // namespace
