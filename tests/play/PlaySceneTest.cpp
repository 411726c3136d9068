// The real play scene, headless: the chosen level built in the stored environment with the
// garage's bike, the race on it, the gates wired, and a stored bike outside the garage's ten.
#include <gtest/gtest.h>

#include "audio/soundsManager.h"
#include "content/Scenes.h"
#include "content/levels/LevelContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "play/CharacterAnimator.h"
#include "play/GameManager.h"
#include "play/Level_5_6_Complete.h"
#include "play/Level_Complete_Collider.h"
#include "play/PlayerPositionSet.h"
#include "play/RaceSound.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace ks::content {
namespace {

// Loads the game's own play scene and checks that it is put together from what the player chose. A
// test writes its choices to an in-memory store, then Open sets the level number, loads the scene
// and steps it until the level's objects have started; after that the test finds objects by name
// and checks their state, in places against LevelPlans. The choices have to be stored before Open,
// because they shape the scene as it is set up. Opening again in a loop replaces the scene, so
// objects are looked up afresh each time.
class PlayScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&prefs);
        RegisterScenes(engine);
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        // The save data is static and outlives the fixture, so the level left by the last Open is
        // not passed on to other tests.
        save_data::Instance.CurrentLevel = 1;
    }
    void Open(int level) {
        save_data::Instance.CurrentLevel = level;
        engine.LoadScene(scenes::GamePlay);
        engine.Step(1.0 / 60);  // built at the end of this frame
        engine.Step(1.0 / 60);  // set up in this one
        engine.Step(1.0 / 60);  // the level's own objects start
    }

    MemoryPrefs prefs;
    Engine engine;
};

TEST_F(PlayScene, TheChosenLevelIsRacedInTheStoredEnvironmentOnTheGaragesBike) {
    prefs.SetInt(keys::mode.name, 2);
    prefs.SetInt(keys::SelectedVehicle.name, 3);
    prefs.SetString(keys::MobileControlType.name, "Tilt");
    bool placed = false;
    // With mode 2 the scene asks for env2, and this test prefab reports through placed that it was
    // built.
    Resources::RegisterData("Environments/env2",
                            EnvironmentPrefab{{0.0f, -2.0f, 0.0f}, [&](GameObject&) { placed = true; }});
    Open(3);
    // The registry is static and the first prefab's callback refers to the local placed; replacing
    // it keeps that reference from being used once the test is over.
    Resources::RegisterData("Environments/env2", EnvironmentPrefab{});

    EXPECT_TRUE(placed);
    ASSERT_TRUE(GameManager::instance);
    EXPECT_TRUE(GameObject::Find("Levels/Level3"));
    EXPECT_FALSE(GameObject::Find("Levels/Level2")) << "the other levels are gone";
    GameObject* player = GameObject::Find("player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->tag(), "Player");
    const GameObject* spawn = GameObject::Find("Levels/Level3/SpawnPoint");
    ASSERT_TRUE(spawn);
    EXPECT_LT(glm::length(player->transform().position() - spawn->transform().position()), 0.5f);
    EXPECT_TRUE(PlayerPositionSet::instance->chr[3]->activeSelf());
    EXPECT_FALSE(PlayerPositionSet::instance->chr[0]->activeSelf());
    EXPECT_EQ(player->GetComponent<kit::PlayerInput>()->controlType, kit::ControlType::Tilt);
    EXPECT_FALSE(player->GetComponent<kit::BikeController>()->driveRiderLean) << "the lean is the game's";
    EXPECT_TRUE(player->GetComponent<CharacterAnimator>()->anim) << "the ridden model's rider";

    const LevelPlan& plan = LevelPlans()[3];
    ASSERT_TRUE(kit::RaceDirector::instance);
    EXPECT_EQ(kit::RaceDirector::instance->settings.aiDifficulty, plan.difficulty);
    // The tag counts the opponents alone; the director's list below also holds the player, hence
    // one more.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Opponent").size(),
              static_cast<std::size_t>(plan.opponents));
    EXPECT_EQ(kit::RaceDirector::instance->racers.size(), static_cast<std::size_t>(plan.opponents + 1));
    EXPECT_EQ(GameManager::instance->LevelsReward[3], plan.levelsReward);
    EXPECT_EQ(GameManager::instance->MyLevels[3].coinReward, plan.coinReward);
    EXPECT_EQ(GameManager::instance->level, 15);
    // The hook removes its own component when it is called, so an empty instance is the sign that
    // the countdown reached it.
    EXPECT_FALSE(RaceSound::instance) << "the countdown has started and called it";
}

// A player who never chose rides with the steering assist on the first three levels only; a choice
// in the settings holds on every level.
TEST_F(PlayScene, TheSteeringAssistIsOnForTheFirstLevelsUntilThePlayerChooses) {
    struct Case {
        int level;
        const char* stored;  // nullptr: never chosen (the store cannot forget, so these come first)
        bool on;
    };
    // Levels 2 and 3 mark the edge of the default: on, then off. The last two passes turn the
    // default round, so a stored choice is seen to win both ways.
    for (const Case& c : {Case{0, nullptr, true}, Case{2, nullptr, true}, Case{3, nullptr, false},
                          Case{3, "True", true}, Case{1, "False", false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + (c.stored ? c.stored : "absent"));
        if (c.stored) prefs.SetString(keys::SteeringAssist.name, c.stored);
        Open(c.level);
        GameObject* player = GameObject::Find("player");
        ASSERT_TRUE(player);
        EXPECT_EQ(player->GetComponent<kit::PlayerInput>()->assist.enabled, c.on);
    }
}

TEST_F(PlayScene, TheFinishGateOfAPursuitLevelCountsTwoPasses) {
    prefs.SetInt(keys::mode.name, 0);
    Open(5);
    // The plan decides which gate is expected, so the test still holds if level 5 changes to the
    // other kind. It checks that this gate's component is present and the other one is not.
    const bool twoPass = LevelPlans()[5].twoPassGate;
    GameObject* gate = GameObject::Find(twoPass ? "Level_5_6_Complete" : "Level_Complete_Collider");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->GetComponent<Level_5_6_Complete>() != nullptr, twoPass);
    EXPECT_EQ(gate->GetComponent<Level_Complete_Collider>() != nullptr, !twoPass);
}

TEST_F(PlayScene, AStoredBikeOutsideTheGaragesTenRidesTheFirst) {
    // 10 is one past the last index and -2 lies below the first; both must fall back to model 0
    // rather than index outside chr.
    for (int stored : {10, -2}) {
        SCOPED_TRACE(stored);
        prefs.SetInt(keys::SelectedVehicle.name, stored);
        Open(0);
        GameObject* player = GameObject::Find("player");
        ASSERT_TRUE(player);
        EXPECT_TRUE(player->GetComponent<kit::BikeController>());
        EXPECT_TRUE(PlayerPositionSet::instance->chr[0]->activeSelf());
        for (int i = 1; i < 10; ++i)
            EXPECT_FALSE(PlayerPositionSet::instance->chr[static_cast<std::size_t>(i)]->activeSelf());
    }
}

}  // namespace
}  // namespace ks::content
