// The level's outcome on a small scene of its own: the finish gates' counts, the fail panel, the
// completion with its progress, coins, timed panel and analytics, the reward multipliers, and the
// controller's guards (a second outcome, a level number without a record, a missing instance).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "kit/CurrencyStore.h"
#include "play/FinishCutScene.h"
#include "play/GameManager.h"
#include "play/Level_5_6_Complete.h"
#include "play/Level_Complete_Collider.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace {

using namespace ks;
using analytics::Analytics;

// Drives the level controller and the two finish gates through wins, losses and pauses in a scene
// built in code. Open loads that scene and runs it until the controller is up; a test then calls
// the gates or the controller by hand, lets time pass with Run, and reads the result from the
// panels, texts, store, log and analytics record. Build reads the fixture's flags during the load,
// so a test sets them before Open. Build also appends to riders, so a test that opens the scene
// again clears that list first.
constexpr double kFrame = 1.0 / 50.0;
constexpr int kLevels = 16;
constexpr int kCoins = 700;  // every level's coinReward here
// Kept different from kCoins so that a check can tell the coins paid at completion (700) from the
// reward shown on the panel (300).
constexpr int kShown = 300;  // every level's LevelsReward here

class Outcome : public ::testing::Test {
  protected:
    // The balance, the analytics record and the current level are static and outlive a fixture, so
    // each test starts by resetting them. The scene is only registered here; Build runs once Open
    // loads it, which leaves a test room to change rewardBase or withCutScene first.
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&prefs);
        Analytics::ClearForTests();
        kit::CurrencyStore::balance = 0;
        save_data::Instance.CurrentLevel = 0;
        engine.RegisterScene("Outcome", [this](Scene& scene) { Build(scene); });
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        // A failure leaves the global time scale at 0 and a pause at 0.01; carried over, either
        // would hold up the timed panels of the next test.
        Time::timeScale = 1.0f;
    }

    void Build(Scene& scene) {
        auto& root = scene.CreateObject("GameManager");
        auto& gm = root.AddComponent<GameManager>();
        auto& levels = scene.CreateObject("Levels");
        for (int i = 0; i < kLevels; ++i) {
            auto& level = levels.AddChild("Level" + std::to_string(i));
            level.SetActive(false);
            Level_Data data;
            data.LevelObject = &level;
            data.SpawnPoint = &level.AddChild("SpawnPoint");
            data.isRewardBase = rewardBase;
            data.coinReward = kCoins;
            gm.MyLevels.push_back(data);
            gm.LevelsReward.push_back(kShown);
        }
        auto& player = scene.CreateObject("player");
        player.SetActive(false);
        gm.player = &player;
        const auto panel = [&](const char* name) {
            auto& g = scene.CreateObject(name);
            g.AddComponent<AudioSource>().SetEnabled(false);
            g.SetActive(false);
            return &g;
        };
        gm.FailPanel = panel("FailPanel");
        gm.CompletePanel = panel("CompletePanel");
        gm.PausePanel = panel("PausePanel");
        gm.NoThank = panel("NoThank");
        gm.Nextbtn = &scene.CreateObject("Nextbtn");
        for (int i = 0; i < 3; ++i) gm.LCBtns.emplace_back(panel(("LCBtns" + std::to_string(i)).c_str()));
        gm.Currency = &scene.CreateObject("Currency").AddComponent<Text>();
        gm.LevelRewardText = &scene.CreateObject("LevelRewardText").AddComponent<Text>();
        gm.AudioListenerOnly = panel("AudioListenerOnly");
        if (withCutScene) {
            auto& cut = scene.CreateObject("FinishCutScene").AddComponent<FinishCutScene>();
            cut.CutSceneObject = panel("FinishRig");
        }

        auto& gate = scene.CreateObject("Gate");
        gate.AddComponent<BoxCollider>(glm::vec3(10.0f, 4.0f, 1.0f)).SetTrigger(true);
        single = &gate.AddComponent<Level_Complete_Collider>();
        twoPass = &scene.CreateObject("TwoPassGate").AddComponent<Level_5_6_Complete>();
        // The riders as the kit builds them: the tag on the body, the colliders on its children. They
        // stand well apart from the gate and each other: the test rides them through by hand.
        float x = 100.0f;
        for (const char* tag : {"Player", "Opponent", "Opponent"}) {
            auto& body = scene.CreateObject(tag);
            body.SetTag(tag);
            body.transform().SetPosition({x += 50.0f, 0.0f, 0.0f});
            body.AddComponent<Rigidbody>();
            // The order matters: Player() takes entry 0 and Opponent(n) entry 1 + n. The collider
            // kept is the untagged child, so a gate has to find the tag on the body above it.
            riders.push_back(&body.AddChild("ChassisCollider").AddComponent<BoxCollider>(glm::vec3(1.0f)));
        }
    }

    // Loads the scene and runs its first frame: the controller has set the level up.
    GameManager& Open() {
        engine.LoadScene("Outcome");
        engine.Step(kFrame);
        engine.Step(kFrame);
        return *GameManager::instance;
    }
    // Steps whole frames of 0.02 s, so Run(0.1) makes five. The 1e-9 margin absorbs the rounding
    // in the summed t, which could otherwise fall just short of the end and add a frame. The
    // seconds are unscaled: at a time scale of 0.01 the game advances by a hundredth of them.
    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
    }
    Collider& Player() { return *riders[0]; }
    Collider& Opponent(int n = 0) { return *riders[static_cast<std::size_t>(1 + n)]; }
    static bool On(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    static bool SourceOn(const Ref<GameObject>& g) { return g->GetComponent<AudioSource>()->enabled(); }

    MemoryPrefs prefs;
    Engine engine;
    bool rewardBase = true;
    bool withCutScene = true;
    Level_Complete_Collider* single = nullptr;
    Level_5_6_Complete* twoPass = nullptr;
    std::vector<Collider*> riders;
};

TEST_F(Outcome, TheFinishGateCountsOpponentEntriesAndTheFirstOutcomeStands) {
    // P the player, 0/1 an opponent (the same one may come back).
    struct Case {
        const char* entries;
        bool failed, completed;
    };
    // Each character is one gate entry. The third opponent entry fails the level, so "01P" still
    // wins after two, while in "010P" the player comes too late.
    const Case cases[] = {
        {"010", true, false},  // three entries, two riders: entries are counted, not riders
        {"000", true, false},   {"01P", false, true},
        {"01P0", false, true},  // an opponent after the player: no fail panel over the win
        {"010P", true, false},  // the player after the third: nothing
        {"P0000", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // Build appends, so without this riders[0] would still be the player's collider from the
        // previous pass's scene.
        riders.clear();
        // A store of its own for each pass: a win writes 2, and in a shared store the next win
        // would make it 3.
        MemoryPrefs fresh;
        PlayerPrefs::Use(&fresh);
        Analytics::ClearForTests();
        Time::timeScale = 1.0f;
        GameManager& gm = Open();
        for (const char* e = c.entries; *e; ++e)
            single->OnTriggerEnter(*e == 'P' ? Player() : Opponent(*e - '0'));
        EXPECT_EQ(On(gm.FailPanel), c.failed);
        EXPECT_EQ(Time::timeScale, c.failed ? 0.0f : 1.0f);
        EXPECT_EQ(Analytics::Logged("Level_Failed", "Level_No ", "0"), c.failed);
        EXPECT_EQ(keys::Get(keys::Level), c.completed ? 2 : 1);
        EXPECT_EQ(On(gm.AudioListenerOnly), c.completed);
        EXPECT_FALSE(single->gameObject().GetComponent<BoxCollider>()->enabled())
            << "the gate switches itself off";
        // fresh dies at the end of this pass, so the store is pointed back at the fixture's own
        // before that.
        PlayerPrefs::Use(&prefs);
    }
}

TEST_F(Outcome, ThePursuitGateCompletesOnTheSecondPlayerPassOnly) {
    GameManager& gm = Open();
    twoPass->OnTriggerEnter(Player());
    EXPECT_EQ(keys::Get(keys::Level), 1) << "the first pass is the start";
    EXPECT_FALSE(gm.outcomeDone());
    twoPass->OnTriggerEnter(Player());
    EXPECT_EQ(keys::Get(keys::Level), 2);
    twoPass->OnTriggerEnter(Player());
    EXPECT_EQ(keys::Get(keys::Level), 2) << "a third pass does nothing";
    // The gate goes on counting after the win, as Bikecheck shows; it is the controller that
    // refuses the fail panel, and the log line proves the request reached it.
    for (int i = 0; i < 3; ++i) twoPass->OnTriggerEnter(Opponent());
    EXPECT_EQ(twoPass->Bikecheck, 3);
    EXPECT_FALSE(On(gm.FailPanel)) << "the third opponent after a completion fails nothing";
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Log::Contains("The level is already over: no fail panel"));
}

TEST_F(Outcome, AFailureStopsTheLevelAndCountsNothing) {
    prefs.SetInt(keys::Currency.name, 40);
    kit::CurrencyStore::balance = 40;
    GameManager& gm = Open();
    gm.failPanel();
    EXPECT_TRUE(On(gm.FailPanel));
    EXPECT_TRUE(SourceOn(gm.FailPanel)) << "the fail music";
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Reading the key would give 1 whether that was stored or merely the default, so HasKey is
    // what shows that nothing was written.
    EXPECT_FALSE(prefs.HasKey(keys::Level.name));
    EXPECT_EQ(keys::Get(keys::Currency), 40);
    EXPECT_TRUE(Log::Contains("Level Failed No: 0"));
    gm.commpletefun();
    EXPECT_FALSE(prefs.HasKey(keys::Level.name)) << "no completion after a failure";
}

TEST_F(Outcome, TheCompletePanelFollowsTheTimelineAndTheEventsCarryTheStoredCount) {
    prefs.SetInt(keys::Level.name, 4);  // a replay of level 0 with four levels open
    GameManager& gm = Open();
    single->OnTriggerEnter(Player());
    EXPECT_EQ(keys::Get(keys::Level), 5) << "every completion counts, a replay too";
    EXPECT_EQ(keys::Get(keys::Currency), kCoins) << "the coins are paid at once";
    EXPECT_TRUE(FinishCutScene::instance->CutSceneObject->activeSelf());
    // 145 frames leave the panel off and the next five bring it on, which pins the wait to 3 s
    // within a tenth.
    Run(2.9);
    EXPECT_FALSE(On(gm.CompletePanel));
    Run(0.1);
    EXPECT_TRUE(On(gm.CompletePanel));
    EXPECT_FALSE(FinishCutScene::instance->CutSceneObject->activeSelf());
    EXPECT_TRUE(SourceOn(gm.CompletePanel));
    EXPECT_EQ(gm.Currency->text, std::to_string(kCoins));
    EXPECT_EQ(gm.LevelRewardText->text, std::to_string(kShown));
    EXPECT_TRUE(On(gm.Nextbtn));
    EXPECT_TRUE(Analytics::Logged("Level Complete", "Level No. ", "4"));
    EXPECT_TRUE(Analytics::Logged(Analytics::EventLevelUp, Analytics::ParameterLevel, "4"));
    EXPECT_TRUE(Analytics::Logged("Level_4_Complete"));
    EXPECT_TRUE(Log::Contains("Level Completed No: 4"));
    EXPECT_FALSE(On(gm.NoThank));
    // NoThank has a 3 s wait of its own that starts when the complete panel appears, so it comes
    // about 6 s after the finish.
    Run(2.9);
    EXPECT_FALSE(On(gm.NoThank));
    Run(0.1);
    EXPECT_TRUE(On(gm.NoThank));
    gm.NoThanks();
    EXPECT_FALSE(On(gm.NoThank));
    for (const auto& b : gm.LCBtns) EXPECT_TRUE(On(b));
}

TEST_F(Outcome, OnlyTheFirstSixCountsHaveTheirOwnEventAndOnlyTheLastLevelHidesNext) {
    struct Case {
        int storedLevel, current;
        bool ownEvent, nextShown;
    };
    // 6 and 7 lie on either side of the last count with its own event, 14 and 15 on either side of
    // the step to the last level index. The pair 20 and 3 shows that Next depends on the level
    // being played, not on the stored count.
    for (const Case c : {Case{1, 0, true, true}, Case{6, 14, true, true}, Case{7, 15, false, false},
                         Case{20, 3, false, true}}) {
        SCOPED_TRACE(c.storedLevel);
        riders.clear();
        Analytics::ClearForTests();
        prefs.SetInt(keys::Level.name, c.storedLevel);
        save_data::Instance.CurrentLevel = c.current;
        GameManager& gm = Open();
        gm.commpletefun();
        Run(3.0);
        const int n = c.storedLevel;  // the stored count after the increment, less one
        EXPECT_TRUE(Analytics::Logged("Level Complete", "Level No. ", std::to_string(n)));
        EXPECT_EQ(Analytics::Logged("Level_" + std::to_string(n) + "_Complete"), c.ownEvent);
        EXPECT_EQ(On(gm.Nextbtn), c.nextShown);
    }
}

TEST_F(Outcome, PausingStretchesTheWaitForTheCompletePanel) {
    GameManager& gm = Open();
    gm.commpletefun();
    Run(1.0);
    gm.PauseBtn();
    EXPECT_EQ(Time::timeScale, 0.01f);
    Run(20.0);  // a fifth of a second of game time
    EXPECT_FALSE(On(gm.CompletePanel));
    gm.ResumeBtn();
    EXPECT_FALSE(On(gm.PausePanel));
    // Game time so far is 1.0 + 0.2 + 1.7 = 2.9 s, just short of the 3 s wait; the last 0.2 s
    // takes it to 3.1.
    Run(1.7);
    EXPECT_FALSE(On(gm.CompletePanel));
    Run(0.2);
    EXPECT_TRUE(On(gm.CompletePanel));
}

TEST_F(Outcome, ALevelWithoutBaseRewardPaysNothingYetShowsItsRewardAndMultipliersAddOnTop) {
    rewardBase = false;
    GameManager& gm = Open();
    gm.commpletefun();
    EXPECT_EQ(kit::CurrencyStore::balance, 0);
    Run(3.0);
    EXPECT_EQ(gm.LevelRewardText->text, std::to_string(kShown));
    gm.Reward2x();
    EXPECT_EQ(gm.LevelRewardText->text, std::to_string(2 * kShown));
    EXPECT_EQ(keys::Get(keys::Currency), 2 * kShown);
    EXPECT_EQ(gm.Currency->text, std::to_string(2 * kShown));
    gm.Reward6x();  // each call adds again
    // The 2x call paid 600 and the 6x call adds 1800, both taken from the shown 300: 2400 in all,
    // in the store and in the balance alike.
    EXPECT_EQ(keys::Get(keys::Currency), 8 * kShown);
    EXPECT_EQ(kit::CurrencyStore::balance, 8 * kShown);
}

TEST_F(Outcome, ALevelNumberWithoutARecordPlaysLevelZero) {
    for (int bad : {kLevels, -1, 99}) {
        SCOPED_TRACE(bad);
        riders.clear();
        save_data::Instance.CurrentLevel = bad;
        GameManager& gm = Open();
        EXPECT_EQ(save_data::Instance.CurrentLevel, 0);
        EXPECT_TRUE(gm.MyLevels[0].LevelObject->activeSelf());
        engine.Step(kFrame);
        EXPECT_FALSE(gm.MyLevels[1].LevelObject) << "the other levels are destroyed";
        // The 16 in the expected text is kLevels written out, so the two have to change together.
        EXPECT_TRUE(
            Log::Contains("Level " + std::to_string(bad) + " is not one of the 16 levels: playing level 0"));
        gm.commpletefun();
        Run(3.0);
        EXPECT_EQ(gm.LevelRewardText->text, std::to_string(kShown));
    }
}

TEST_F(Outcome, AFinishWithoutTheCutSceneOrTheSoundManagerStillCompletes) {
    // Build never creates a sound manager, so only the cut scene needs a flag to be left out.
    withCutScene = false;
    GameManager& gm = Open();
    single->OnTriggerEnter(Player());
    EXPECT_EQ(keys::Get(keys::Level), 2);
    EXPECT_TRUE(Log::Contains("No finish cut scene: the finish is not shown"));
    EXPECT_TRUE(Log::Contains("No sound manager: no win sound"));
    Run(3.0);
    EXPECT_TRUE(On(gm.CompletePanel));
}

}  // namespace
