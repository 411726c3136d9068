// The race options card and the race start in the real menu scene: the steps and their clamps, the
// card's labels, the track ownership, and RACE storing the adjusted set-up for the kit and loading.
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "content/MenuScene.h"
#include "kit/race/RaceSettings.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;
using State = MenuManager::State;

// Opens the menu scene, changes the race set-up through MenuManager calls or button presses, and
// compares the first track's values, the card's labels and the stored keys with what is expected.
// SetUp also registers a small scene under the name the menu loads, so a race start can be
// followed through: Play writes the keys, the load builds that scene, and its builder reads them
// back into raced. The tests lean on each OpenMenu starting again at Circuit, Medium, three laps
// and four opponents.
class RaceOptions : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        content::RegisterMenuScene(engine);
        // A stand-in for the race scene that reads the set-up as the kit does when it is built.
        engine.RegisterScene("Race Track", [this](Scene& s) {
            s.CreateObject("Grid");
            raced = kit::RaceSettings::Load();
        });
    }
    MenuTrack& Track(MenuManager& m) { return m.menuTracks.at(0); }

    // Stays empty until the race scene is built, which lets a test tell a race that never opened
    // from one that read wrong values.
    std::optional<kit::RaceSettings> raced;
};

// A field left unset in a row stands for the starting value, so each row also checks that its
// steps left the other three settings alone.
TEST_F(RaceOptions, EachStepClampsAtBothEndsAndNeverWraps) {
    using K = kit::RaceType;
    using D = kit::AiDifficulty;
    struct Case {
        const char* what;
        void (MenuManager::*adjust)(std::int32_t);
        std::vector<std::int32_t> steps;
        std::optional<K> raceType;
        std::optional<D> difficulty;
        std::optional<int> laps, aiCount;
    };
    using M = MenuManager;
    // Positions count from 1: six steps up from there reach 7, Drift, and a seventh stays on it.
    // Adding INT_MAX to 1 would overflow a plain 32-bit sum, so the clamp has to hold without one.
    // The row of 2000 then -1 gives 999 because the clamped 1000 is what is kept, not 2003.
    const Case cases[] = {
        {"race type below the first", &M::AdjustRaceType, {-1}, K::Circuit, {}, {}, {}},
        {"race type, one step", &M::AdjustRaceType, {1}, K::LapKnockout, {}, {}, {}},
        {"race type, six steps", &M::AdjustRaceType, {1, 1, 1, 1, 1, 1}, K::Drift, {}, {}, {}},
        {"race type, a seventh step", &M::AdjustRaceType, {1, 1, 1, 1, 1, 1, 1}, K::Drift, {}, {}, {}},
        {"race type, a huge step", &M::AdjustRaceType, {INT_MAX}, K::Drift, {}, {}, {}},
        // The position starts at 1 while the track's own difficulty is Medium: up goes to Easy.
        {"first difficulty step up", &M::AdjustAiDifficulty, {1}, {}, D::Easy, {}, {}},
        {"difficulty below the first", &M::AdjustAiDifficulty, {-1}, {}, D::Custom, {}, {}},
        {"difficulty past the top", &M::AdjustAiDifficulty, {1, 1, 1, 1}, {}, D::Hard, {}, {}},
        {"laps below 1", &M::AdjustLaps, {-1, -1, -1}, {}, {}, 1, {}},
        {"laps past 1000", &M::AdjustLaps, {INT_MAX, 1}, {}, {}, 1000, {}},
        {"laps from 1000 back", &M::AdjustLaps, {2000, -1}, {}, {}, 999, {}},
        {"opponents past the most", &M::AdjustAiCount, {1, 1, 1}, {}, {}, {}, 5},
        {"opponents below none", &M::AdjustAiCount, {INT_MIN, -1}, {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuManager& m = OpenMenu();
        for (std::int32_t step : c.steps) (m.*c.adjust)(step);
        const MenuTrack& t = Track(m);
        EXPECT_EQ(t.raceType, c.raceType.value_or(K::Circuit));
        EXPECT_EQ(t.aiDifficulty, c.difficulty.value_or(D::Medium));
        EXPECT_EQ(t.laps, c.laps.value_or(3));
        EXPECT_EQ(t.aiCount, c.aiCount.value_or(4));
    }
}

TEST_F(RaceOptions, TheStepPositionsStartAgainWithEachMenuWhateverTheTrackWasLeftAt) {
    MenuManager& first = OpenMenu();
    first.AdjustRaceType(3);
    first.AdjustAiDifficulty(3);
    MenuManager& m = OpenMenu();
    EXPECT_EQ(Track(m).raceType, kit::RaceType::Circuit);  // adjustments die with the menu
    // Written past the menu, so the track says Drift while the position is still 1. A step worked
    // out from the track would clamp at Drift; one from the position gives 2, Lap Knockout.
    Track(m).raceType = kit::RaceType::Drift;
    m.AdjustRaceType(1);  // position 1 + 1, not Drift + 1
    EXPECT_EQ(Track(m).raceType, kit::RaceType::LapKnockout);
    m.raceTypes = 9;  // a catalogue configured past the kit's seven leaves the type at the top
    // From 2, a step of 100 stops at 9. No race type stands at that position, so the track keeps
    // the Lap Knockout it already had.
    m.AdjustRaceType(100);
    EXPECT_EQ(m.raceTypeIndex, 9);
    EXPECT_EQ(Track(m).raceType, kit::RaceType::LapKnockout);
}

TEST_F(RaceOptions, TheCardsButtonsStepTheValuesTheyShow) {
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    EXPECT_TRUE(Find("Canvas/vehicleSelectPanel/raceOptions/Play").activeInHierarchy());
    EXPECT_EQ(m.trackName->text, "Garage Circuit");
    EXPECT_EQ(m.raceTypeText->text, "Circuit");
    EXPECT_EQ(m.aiDifficultyText->text, "Medium");
    EXPECT_EQ(m.aiCountText->text, "4");
    EXPECT_EQ(m.lapsText->text, "3");
    const std::string card = "Canvas/vehicleSelectPanel/raceOptions/";
    // Two up and one down take the type through 2 and 3 back to 2; three up take the difficulty
    // from 1 to 4, which is Hard.
    Press(Find(card + "AdjustRaceTypeUp"));
    Press(Find(card + "AdjustRaceTypeUp"));
    Press(Find(card + "AdjustRaceTypeDown"));
    Press(Find(card + "AdjustAiDifficultyUp"));
    Press(Find(card + "AdjustAiDifficultyUp"));
    Press(Find(card + "AdjustAiDifficultyUp"));
    Press(Find(card + "AdjustAiCountDown"));
    Press(Find(card + "AdjustLapsUp"));
    Press(Find(card + "CycleTracks"));
    EXPECT_EQ(m.raceTypeText->text, "Lap Knockout");
    EXPECT_EQ(m.aiDifficultyText->text, "Hard");
    EXPECT_EQ(m.aiCountText->text, "3");
    EXPECT_EQ(m.lapsText->text, "4");
    EXPECT_EQ(m.trackIndex, 0);
}

TEST_F(RaceOptions, RaceStoresTheAdjustedFirstTrackForTheKitAndOpensItsScene) {
    keys::Set(keys::Currency, 0);
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    m.NextArrow();
    m.NextArrow();  // browsing: the shown bike is not the chosen one
    m.AdjustRaceType(1);
    m.AdjustAiCount(-2);
    m.AdjustLaps(-2);
    m.AdjustAiDifficulty(1);
    // Two steps along the list put index 2 on show. Play is expected to store this bike's resource
    // name, though it was only browsed to.
    const std::string shownBike = m.menuVehicles[2].resourceName;
    m.Play();
    EXPECT_EQ(m.state, State::Loading);
    EXPECT_TRUE(Shown(m.loadingPanel));
    EXPECT_FALSE(Shown(m.vehicleSelectPanel));
    EXPECT_EQ(keys::Get(keys::PlayerVehicle), shownBike);
    EXPECT_EQ(keys::Get(keys::RaceType), "LapKnockout");
    EXPECT_EQ(keys::Get(keys::AiDifficulty), "Easy");
    EXPECT_EQ(keys::Get(keys::Opponents), 2);
    EXPECT_EQ(keys::Get(keys::Laps), 1);
    // Kept to compare after the second Play: a load started again would put another handle here.
    const auto load = m.async;
    m.Play();  // a second press while loading starts nothing
    EXPECT_EQ(m.async, load);

    ASSERT_TRUE(Reach("Race Track"));
    ASSERT_TRUE(raced);
    EXPECT_EQ(raced->raceType, kit::RaceType::LapKnockout);
    EXPECT_EQ(raced->aiDifficulty, kit::AiDifficulty::Easy);
    EXPECT_EQ(raced->opponents, 2);
    EXPECT_EQ(raced->laps, 1);
}

TEST_F(RaceOptions, AMenuWithNoTrackStaysWhereItIs) {
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    m.menuTracks.clear();
    m.AdjustLaps(1);  // nothing to adjust, nothing indexed
    m.Play();
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_FALSE(m.async);
    EXPECT_FALSE(keys::Has(keys::RaceType));
    EXPECT_TRUE(Log::Contains("This menu has no track to race on."));
}

TEST_F(RaceOptions, ATrackConfiguredAsOwnedIsStoredAsOwned) {
    MenuManager& m = OpenMenu();
    // Ownership is an int stored under the track's display name. The fallback of 0 makes a missing
    // key fail here instead of passing as owned.
    EXPECT_EQ(PlayerPrefs::GetInt("Garage Circuit", 0), 1);
    EXPECT_TRUE(Track(m).unlocked);
}

}  // namespace
