// The race scene built from the stored race options: the field, the player's controls, the HUD's
// steering mode and the player's bike painted as in the garage.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/soundsManager.h"
#include "content/GarageCatalogue.h"
#include "content/RaceField.h"
#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "kit/CurrencyStore.h"
#include "kit/KitKeys.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Theme.h"
#include "kit/hud/CountdownBeeps.h"
#include "kit/hud/RaceHUD.h"
#include "kit/race/Racer.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace ks::content {
namespace {

class TrackScene : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        RegisterScenes(engine);
    }

    void Open() { OpenScene(kRaceTrackScene); }

    // The texture on the player's bike's painted parts.
    std::shared_ptr<Texture> PlayerPaint() {
        for (MeshRenderer* r : GameObject::Find("PlayerBike")->GetComponentsInChildren<MeshRenderer>())
            if (r->gameObject().name() == "Body" && r->material()) return r->material()->mainTexture;
        return nullptr;
    }
};

TEST_F(TrackScene, TheStoredOptionsMakeTheRace) {
    store.SetInt(kit::keys::Opponents, 4);
    store.SetInt(kit::keys::Laps, 2);
    store.SetString(kit::keys::RaceType, "Elimination");
    store.SetString(kit::keys::MobileControlType, "Tilt");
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

// The colours a rider's helmet mesh is drawn in.
bool HelmetIs(GameObject& bike, glm::vec4 colour) {
    for (MeshRenderer* r : bike.GetComponentsInChildren<MeshRenderer>()) {
        if (r->gameObject().name() != "Head") continue;
        for (glm::vec4 c : r->mesh->colors)
            if (glm::distance(c, colour) < 1e-4f) return true;
    }
    return false;
}

TEST_F(TrackScene, RivalsWearTheirOwnColoursAndTheirNamesFloatOverThemUpClose) {
    store.SetInt(kit::keys::Opponents, 5);
    Open();
    for (int i = 0; i < 5; ++i) {
        GameObject* rival = GameObject::Find("Opponent" + std::to_string(i));
        ASSERT_TRUE(rival);
        EXPECT_TRUE(HelmetIs(*rival, RivalLivery(i).rider.helmet)) << i;
        if (i > 0) {
            EXPECT_FALSE(HelmetIs(*rival, RivalLivery(i - 1).rider.helmet)) << i;
        }
    }
    EXPECT_TRUE(HelmetIs(*GameObject::Find("PlayerBike"), RiderLook{}.helmet));

    Frames(2);
    GameObject* tags = GameObject::Find("RiderTags");
    ASSERT_TRUE(tags);
    int shown = 0;
    bool playerMarked = false;
    for (Text* tag : tags->GetComponentsInChildren<Text>()) {
        ++shown;
        if (tag->colour.r == Theme::accent.r && tag->colour.g == Theme::accent.g) playerMarked = true;
    }
    EXPECT_GE(shown, 2);  // the grid is close: a rival ahead and the player's marker
    EXPECT_TRUE(playerMarked);

    // Where nothing draws the overlay (headless) the tags are put away.
    UIModule::Get().drawsOverlay = false;
    Frames(1);
    EXPECT_TRUE(tags->GetComponentsInChildren<Text>().empty());
}

TEST_F(TrackScene, TheRaceIsHeardFromTheRidersSeat) {
    store.SetInt(kit::keys::Opponents, 2);
    Open();
    Frames(3);
    auto* audio = AudioModule::Of(&engine);
    ASSERT_TRUE(audio);
    AudioListener* ears = audio->listener();
    ASSERT_TRUE(ears);
    const glm::vec3 seat =
        GameObject::Find("PlayerBike")->GetComponent<kit::BikeController>()->visualPosition();
    EXPECT_LT(glm::distance(ears->transform().position(), seat), 1.5f);
    // A rival alongside is heard at full volume only within a stride, so the player's engine leads.
    for (AudioSource* source : GameObject::Find("Opponent0")->GetComponentsInChildren<AudioSource>(true))
        EXPECT_LT(source->minDistance, 2.0f);
}

TEST_F(TrackScene, TheCountdownBeepsOnThreeTwoOneAndGo) {
    Open();
    auto* beeps = GameObject::Find("CountdownBeeps")->GetComponent<kit::CountdownBeeps>();
    ASSERT_TRUE(beeps);
    engine.RunFor(5.0);
    EXPECT_EQ(kit::RaceDirector::instance->phase(), kit::RacePhase::Racing);
    EXPECT_EQ(beeps->beeps(), 4);
    EXPECT_NE(kit::CountdownBeeps::BeepFor(0), kit::CountdownBeeps::BeepFor(1));
    EXPECT_FALSE(kit::CountdownBeeps::BeepFor(-1));
}

TEST_F(TrackScene, ATimeTrialIsRiddenAloneOnTheChosenBike) {
    store.SetString(kit::keys::RaceType, "TimeTrial");
    store.SetInt(keys::SelectedVehicle.name, 42);  // no such bike: the first one
    Open();
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Opponent").empty());
    EXPECT_TRUE(GameObject::Find("PlayerBike"));
}

// The factory paint is a plain colour (a one-pixel texture); a bought pattern is an image.
TEST_F(TrackScene, TheResultsNameEachBikeAsTheShowroomDoes) {
    store.SetInt(keys::SelectedVehicle.name, 1);
    Open();
    const auto& garage = GarageCatalogue::Game().vehicles;
    ASSERT_TRUE(kit::RaceDirector::instance);
    for (const auto& racer : kit::RaceDirector::instance->racers) {
        const bool listed = std::any_of(garage.begin(), garage.end(),
                                        [&](const GarageVehicle& v) { return v.name == racer->bikeName; });
        EXPECT_TRUE(listed) << racer->displayName << " rides \"" << racer->bikeName << "\"";
    }
    ASSERT_TRUE(kit::RaceDirector::instance->player());
    EXPECT_EQ(kit::RaceDirector::instance->player()->bikeName, "Redline");
}

TEST_F(TrackScene, TheGaragePaintIsOnThePlayersBike) {
    store.SetInt(keys::SelectedVehicle.name, 1);
    store.SetInt(keys::CurrentBodyColor("Redline"), 6);
    Open();
    ASSERT_TRUE(PlayerPaint());
    EXPECT_GT(PlayerPaint()->width(), 1);
}

TEST_F(TrackScene, APaintOutOfTheListLeavesTheFactoryPaint) {
    store.SetInt(keys::SelectedVehicle.name, 1);
    store.SetInt(keys::CurrentBodyColor("Redline"), 99);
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
    OpenScene(scenes::MainMenu);
    EXPECT_FALSE(sounds->mode1->activeSelf());
    EXPECT_TRUE(sounds->mainMenu->activeSelf());
}

// Second in a circuit is a podium, and a podium wins: the win sound, not the fail sound.
TEST_F(TrackScene, SecondPlacePlaysTheWinSound) {
    store.SetInt(kit::keys::Opponents, 3);
    Open();
    auto* sounds = soundsManager::instance.get();
    auto* race = kit::RaceDirector::instance.get();
    ASSERT_TRUE(sounds && sounds->soundSource && race);
    sounds->failsound = nullptr;  // so that the wrong sound is heard as silence
    race->FinishRacer(*race->racers.front());
    race->FinishRacer(*race->player());
    EXPECT_EQ(race->player()->position, 2);
    EXPECT_EQ(sounds->soundSource->oneShotsPlaying(), 1u);
}

// The quick race pays by the player's place, once, into the stored balance at the line (leaving
// early loses nothing), and the results count the coins up once the table is in.
TEST_F(TrackScene, TheRacePaysByPlaceOnceAndTheResultsCountItUp) {
    store.SetInt(kit::keys::Opponents, 3);
    store.SetInt(kit::keys::Currency, 1000);
    kit::CurrencyStore::Load();
    Open();
    auto* race = kit::RaceDirector::instance.get();
    ASSERT_TRUE(race);
    race->FinishRacer(*race->racers.front());
    race->FinishRacer(*race->player());
    race->FinishRacer(*race->player());
    EXPECT_EQ(store.GetInt(kit::keys::Currency, 0), 1100) << "second place";
    Frames(2);
    GameObject& coins = Find("RaceHUD/canvas/resultsPanel/Table/coinsRow/coinsText");
    EXPECT_TRUE(Find("RaceHUD/canvas/resultsPanel/Table/coinsRow").activeSelf());
    EXPECT_FALSE(coins.activeInHierarchy()) << "not before the table is in";
    engine.RunFor(1.5);
    ASSERT_TRUE(coins.activeInHierarchy());
    const std::string early = coins.GetComponent<Text>()->text;
    EXPECT_NE(early, "100") << "counting up, not there at once";
    race->EndRace();
    engine.RunFor(2.0);
    EXPECT_EQ(coins.GetComponent<Text>()->text, "100");
    EXPECT_EQ(store.GetInt(kit::keys::Currency, 0), 1100) << "paid once";
}

// RETRY rides the same race again from the grid, on the options it was set up with, at full speed.
TEST_F(TrackScene, RetryRidesTheSameRaceAgain) {
    store.SetInt(kit::keys::Opponents, 4);
    store.SetInt(kit::keys::Laps, 2);
    store.SetString(kit::keys::RaceType, "Elimination");
    store.SetString(kit::keys::AiDifficulty, "Hard");
    Open();
    auto* first = kit::RaceDirector::instance.get();
    ASSERT_TRUE(first);
    const kit::RaceSettings before = first->settings;
    first->FinishRacer(*first->player());
    Frames(2);
    ASSERT_LT(Time::timeScale, 1.0f) << "in the finish moment";
    Press(Find("RaceHUD/canvas/resultsPanel/Retry"));
    Frames(2);
    EXPECT_EQ(engine.activeScene().name(), kRaceTrackScene);
    auto* again = kit::RaceDirector::instance.get();
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_NE(again->phase(), kit::RacePhase::Finished);
    EXPECT_EQ(again->settings.raceType, before.raceType);
    EXPECT_EQ(again->settings.aiDifficulty, before.aiDifficulty);
    EXPECT_EQ(again->totalLaps(), 2);
    EXPECT_EQ(again->racers.size(), 5u);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the slow motion stays behind";
    EXPECT_FALSE(kit::RaceHUD::instance->showingResults());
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
