// The play scene's smaller pieces: the rider's lean, the countdown hook, the bike model choice,
// the two cut scenes' shot lists and the cut-off readout's gap.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/race/CountdownSound.h"
#include "play/CharacterAnimator.h"
#include "play/CutSceneLevel_1.h"
#include "play/CutoffStanding.h"
#include "play/FinishCutScene.h"
#include "play/PlayerPositionSet.h"
#include "play/RaceSound.h"
#include "state/Keys.h"

namespace {

using namespace ks;

// Tries out the smaller play components one by one, each in a scene that holds little besides the
// component itself. A test hands Open a builder that creates the objects and keeps pointers to
// them in the test's locals; Open loads the scene and runs its first frame, after which the test
// calls the component and lets time pass with Run. The cut scenes wait in game time, so the time
// scale matters to them. The cut-off gap is a plain calculation and is checked from a table
// without an engine.
constexpr double kFrame = 1.0 / 50.0;  // a step of 0.04 at the lean's rate of 2 per second

class Pieces : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&prefs);
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // Builds a scene with `build`, loads it and runs its first frame.
    template <typename F>
    void Open(F build) {
        // build is copied into the registered function because that outlives this call. What the
        // builder itself captures by reference still has to live until the load below has run.
        engine.RegisterScene("Pieces", [build](Scene& scene) { build(scene); });
        engine.LoadScene("Pieces");
        engine.Step(kFrame);
        engine.Step(kFrame);
    }
    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
    }

    MemoryPrefs prefs;
    Engine engine;
};

TEST_F(Pieces, TheLeanEasesToJustPastItsBoundsAndReadsTheControlsOnceAFrame) {
    CharacterAnimator* lean = nullptr;
    Animator* rider = nullptr;
    Open([&](Scene& scene) {
        auto& bike = scene.CreateObject("player");
        lean = &bike.AddComponent<CharacterAnimator>();
        auto& np = bike.AddChild("Rider");
        np.SetTag("NP");
        rider = &np.AddComponent<Animator>();
        // Another rider tagged "NP" earlier in the scene must not be the one leaned.
        scene.CreateObject("OpponentRider").SetTag("NP");
    });
    ASSERT_EQ(lean->anim.get(), rider) << "the player's own rider is found first";
    const float step = static_cast<float>(kFrame) * lean->accelration;

    lean->LefttTurnDown();
    Run(1.0);
    EXPECT_GT(lean->turningL, 0.5f);
    // The value moves by whole steps and stops only once it is past the bound: with a step of
    // 0.04, 0.48 is still short and 0.52 is the end. The 1e-5 allows for float rounding over the
    // steps.
    EXPECT_LE(lean->turningL, 0.5f + step + 1e-5f) << "at most one step past the top";
    EXPECT_FLOAT_EQ(rider->GetFloat("TurningL"), lean->turningL);
    // Never pressed, it started at 0, was not yet below the bound and so took one step down to
    // -0.04, where it stays.
    EXPECT_FLOAT_EQ(lean->turningR, -step) << "a released channel rests one step below 0";
    lean->LefttTurnUp();
    Run(1.0);
    EXPECT_LT(lean->turningL, 0.0f);
    EXPECT_GE(lean->turningL, -step - 1e-5f);

    // A press and a release before the next frame: as if nothing had been pressed.
    const float before = lean->turningR;
    lean->RightTurnDown();
    lean->RightTurnUp();
    // The controls are read only in the step, and by then the press is already undone.
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(lean->turningR, before);
}

TEST_F(Pieces, WithoutARiderTheLeanStillMoves) {
    CharacterAnimator* lean = nullptr;
    Open([&](Scene& scene) { lean = &scene.CreateObject("player").AddComponent<CharacterAnimator>(); });
    EXPECT_FALSE(lean->anim);
    lean->RightTurnDown();
    Run(0.5);
    EXPECT_GT(lean->turningR, 0.5f);
}

TEST_F(Pieces, TheCountdownHookRemovesTheSoundComponentOnce) {
    GameObject* object = nullptr;
    Open([&](Scene& scene) {
        object = &scene.CreateObject("RaceSound");
        object->AddComponent<RaceSound>();
    });
    ASSERT_TRUE(RaceSound::instance);
    ASSERT_EQ(kit::CountdownSound::instance.get(), RaceSound::instance.get()) << "the kit reaches it";
    // Called through the kit's base class, as the kit would call it. The component is looked for
    // only after a step, which gives the removal a frame to take effect.
    kit::CountdownSound::instance->Sound();
    engine.Step(kFrame);
    EXPECT_FALSE(RaceSound::instance);
    EXPECT_FALSE(kit::CountdownSound::instance) << "a later countdown calls nothing";
    EXPECT_TRUE(GameObject::Find("RaceSound")) << "its object stays";
}

TEST_F(Pieces, TheStoredBikeChoosesTheModelAndAnyOtherValueLeavesThemAsConfigured) {
    // -1: nothing stored. Configured: model 4 on, the rest off.
    for (int stored : {-1, 0, 7, 9, 10, -3}) {
        SCOPED_TRACE(stored);
        MemoryPrefs fresh;
        PlayerPrefs::Use(&fresh);
        if (stored != -1) fresh.SetInt(keys::SelectedVehicle.name, stored);
        PlayerPositionSet* set = nullptr;
        Open([&](Scene& scene) {
            auto& root = scene.CreateObject("player");
            set = &root.AddComponent<PlayerPositionSet>();
            for (int i = 0; i < 10; ++i) {
                auto& model = root.AddChild("chr" + std::to_string(i));
                // Model 4 is the configured one so that a rejected value, which leaves 4 on,
                // cannot be mistaken for a fallback to model 0.
                model.SetActive(i == 4);
                set->chr[static_cast<std::size_t>(i)] = &model;
            }
        });
        EXPECT_EQ(PlayerPositionSet::instance.get(), set);
        // An absent key gives model 0, a stored 7 gives 7, and 10 or -3 leave model 4 on.
        const int shown = stored == -1 ? 0 : (stored >= 0 && stored <= 9 ? stored : 4);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(set->chr[static_cast<std::size_t>(i)]->activeSelf(), i == shown) << i;
        PlayerPrefs::Use(&prefs);
    }
}

TEST_F(Pieces, TheIntroAndTheFinishShotSwitchOnTheirTimers) {
    CutSceneLevel_1* intro = nullptr;
    FinishCutScene* finish = nullptr;
    Open([&](Scene& scene) {
        const auto off = [&](const char* name) {
            auto& g = scene.CreateObject(name);
            g.SetActive(false);
            return &g;
        };
        intro = &scene.CreateObject("Intro").AddComponent<CutSceneLevel_1>();
        intro->CutSceneObject = off("IntroRig");
        intro->Camera1 = off("C1");
        intro->Camera2 = off("C2");
        intro->Camera3 = off("C3");
        intro->Playercamera = &scene.CreateObject("Main Camera");
        finish = &scene.CreateObject("Finish").AddComponent<FinishCutScene>();
        finish->CutSceneObject = off("FinishRig");
        finish->Camera1 = off("F1");
        finish->Bike = off("Bike");
        finish->Particles = off("Particles");
        finish->FAdeinout = off("Fade");
    });
    ASSERT_EQ(FinishCutScene::instance.get(), finish);
    const auto on = [](const Ref<GameObject>& g) { return g->activeSelf(); };
    intro->PlayCutScene();
    finish->FinishPlayCutScene();
    EXPECT_TRUE(on(intro->CutSceneObject) && on(intro->Camera1) && !on(intro->Playercamera));
    EXPECT_TRUE(on(finish->CutSceneObject) && on(finish->Camera1) && on(finish->Bike) &&
                on(finish->Particles));
    // The first switch in both scenes is due at about 1.5 s: 74 frames make 1.48 s, and the next
    // two reach 1.52.
    Run(1.48);
    EXPECT_TRUE(on(intro->Camera1));
    EXPECT_FALSE(on(finish->FAdeinout));
    Run(0.04);
    EXPECT_TRUE(!on(intro->Camera1) && on(intro->Camera2));
    EXPECT_TRUE(on(finish->FAdeinout));
    // That brings the total to 3.02 s, just past a second wait of about 1.5 s in both scenes.
    Run(1.5);
    EXPECT_TRUE(!on(intro->Camera2) && on(intro->Camera3));
    EXPECT_FALSE(on(finish->CutSceneObject));
    EXPECT_TRUE(on(finish->Camera1) && on(finish->FAdeinout)) << "the rig's parts stay as they are";
    // A pause stretches the intro's last wait a hundredfold.
    Time::timeScale = 0.01f;
    Run(20.0);
    EXPECT_TRUE(on(intro->CutSceneObject));
    // Also needed for the tests that follow, since the scale is global and this fixture's TearDown
    // leaves it alone.
    Time::timeScale = 1.0f;
    Run(2.0);
    EXPECT_FALSE(on(intro->CutSceneObject));
    EXPECT_TRUE(on(intro->Playercamera));
}

TEST(CutoffGap, IsTheGapOverTheTrailingRidersSpeed) {
    struct Case {
        float player, playerSpeed, cutoff, cutoffSpeed, seconds;
    };
    // The distance is divided by the speed of the rider in front: 60 / 30 = 2, where the other's
    // 20 would give 3. The result is negative when the player is behind. In the third case the
    // stopped leader is timed as if rolling at 4, so 20 / 4 = 5 and nothing is divided by zero.
    const Case cases[] = {
        {120.0f, 30.0f, 60.0f, 20.0f, 2.0f},  // ahead: the player was 60 m back 2 s ago
        {60.0f, 0.0f, 120.0f, 15.0f, -4.0f},  // behind, stopped: the rival passed here 4 s ago
        {200.0f, 0.0f, 180.0f, 30.0f, 5.0f},  // ahead but stopped: timed at a slow roll
        {80.0f, 20.0f, 80.0f, 20.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CutoffStanding::GapSeconds(c.player, c.playerSpeed, c.cutoff, c.cutoffSpeed), c.seconds,
                    1e-4f);
}

}  // namespace
