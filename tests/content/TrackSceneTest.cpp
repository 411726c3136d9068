// The race scene built from the stored race options: the field, the player's controls, the HUD's
// steering mode and the player's bike painted as in the garage.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "kit/KitKeys.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/hud/RaceHUD.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "audio/soundsManager.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"

namespace ks::content {
namespace {

class TrackScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&prefs);
        RegisterScenes(engine);
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    void Open() {
        engine.LoadScene(kRaceTrackScene);
        engine.Step(1.0 / 60);  // the scene is built at the end of this frame
        engine.Step(1.0 / 60);  // and starts in this one
    }

    // The texture on the player's bike's painted parts.
    std::shared_ptr<Texture> PlayerPaint() {
        for (MeshRenderer* r : GameObject::Find("PlayerBike")->GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject().name() == "Body" && r->material()) return r->material()->mainTexture;
        return nullptr;
    }

    MemoryPrefs prefs;
    Engine engine;
};

TEST_F(TrackScene, TheStoredOptionsMakeTheRace) {
    prefs.SetInt(kit::keys::Opponents, 4);
    prefs.SetInt(kit::keys::Laps, 2);
    prefs.SetString(kit::keys::RaceType, "Elimination");
    prefs.SetString(kit::keys::MobileControlType, "Tilt");
    Open();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Opponent").size(), 4u);
    GameObject* player = GameObject::FindWithTag("Player");
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->GetComponent<kit::PlayerInput>());
    EXPECT_FALSE(player->GetComponent<kit::AIRider>());
    ASSERT_TRUE(kit::RaceDirector::instance);
    EXPECT_EQ(kit::RaceDirector::instance->settings.raceType, kit::RaceType::Elimination);
    EXPECT_EQ(kit::RaceDirector::instance->totalLaps(), 2);
    EXPECT_EQ(kit::RaceDirector::instance->racers.size(), 5u);
    ASSERT_TRUE(kit::RaceHUD::instance);
    EXPECT_EQ(kit::RaceHUD::instance->controlType, kit::ControlType::Tilt);
}

TEST_F(TrackScene, ATimeTrialIsRiddenAloneOnTheChosenBike) {
    prefs.SetString(kit::keys::RaceType, "TimeTrial");
    prefs.SetInt(keys::SelectedVehicle.name, 42);  // no such bike: the first one
    Open();
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Opponent").empty());
    EXPECT_TRUE(GameObject::Find("PlayerBike"));
}

// The factory paint is a plain colour (a one-pixel texture); a bought pattern is an image.
TEST_F(TrackScene, TheGaragePaintIsOnThePlayersBike) {
    prefs.SetInt(keys::SelectedVehicle.name, 1);
    prefs.SetInt(keys::CurrentBodyColor("Redline"), 6);
    Open();
    ASSERT_TRUE(PlayerPaint());
    EXPECT_GT(PlayerPaint()->width(), 1);
}

TEST_F(TrackScene, APaintOutOfTheListLeavesTheFactoryPaint) {
    prefs.SetInt(keys::SelectedVehicle.name, 1);
    prefs.SetInt(keys::CurrentBodyColor("Redline"), 99);
    Open();
    ASSERT_TRUE(PlayerPaint());
    EXPECT_EQ(PlayerPaint()->width(), 1);
}

TEST_F(TrackScene, ThePlayMusicRunsForTheRaceAndStopsWhenItIsLeft) {
    Open();
    auto* sounds = soundsManager::instance.get();
    ASSERT_TRUE(sounds && sounds->mode1 && sounds->mainMenu);
    EXPECT_TRUE(sounds->mode1->activeSelf());
    EXPECT_FALSE(sounds->mainMenu->activeSelf());
    engine.LoadScene(scenes::MainMenu);
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    EXPECT_FALSE(sounds->mode1->activeSelf());
    EXPECT_TRUE(sounds->mainMenu->activeSelf());
}

// The circuit is not flat: each bike's blob shadow lies on the road under its wheels.
TEST_F(TrackScene, ShadowsLieOnTheRoadUnderTheWheels) {
    Open();
    engine.RunFor(1.0);
    auto* bike = GameObject::Find("PlayerBike")->GetComponent<kit::BikeController>();
    ASSERT_TRUE(bike);
    ASSERT_FALSE(bike->shadowCasters.empty());
    const float road = kit::RaceDirector::instance->path->Project(bike->transform().position()).point.y;
    for (const auto& caster : bike->shadowCasters) {
        ASSERT_TRUE(caster && caster->shadowGround);
        EXPECT_NEAR(*caster->shadowGround, road, 0.3f);
    }
}

}  // namespace
}  // namespace ks::content
