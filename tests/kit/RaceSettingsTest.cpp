// The race set-up read from the store: known names, unknown names, absent keys, clamped counts.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"
#include "kit/race/RaceSettings.h"

namespace ks::kit {
namespace {

// Each test puts raw preferences into an in-memory store, runs RaceSettings::Load and checks the
// struct it returns, and in places what the store holds afterwards. Defaults handed to Load are
// mostly picked to differ from the stored values, so a result shows which of the two it came from.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        // Load is given no store of its own, so this has to run before any test body calls it.
        PlayerPrefs::Use(&store);
    }
    // The store is a member of the fixture and dies with it, so the global pointer is cleared
    // first rather than left dangling.
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    MemoryPrefs store;
};

TEST_F(Settings, AnEmptyStoreKeepsTheKitsOwnSettingsAndStoresTouch) {
    RaceSettings mine;
    mine.raceType = RaceType::Drift;
    mine.aiDifficulty = AiDifficulty::Hard;
    mine.opponents = 2;
    mine.laps = 5;
    mine.autoAcceleration = true;
    const RaceSettings s = RaceSettings::Load(mine);
    EXPECT_EQ(s.raceType, RaceType::Drift);
    EXPECT_EQ(s.aiDifficulty, AiDifficulty::Hard);
    EXPECT_EQ(s.opponents, 2);
    EXPECT_EQ(s.laps, 5);
    EXPECT_EQ(s.playerName, "Player");
    EXPECT_TRUE(s.autoAcceleration);
    EXPECT_EQ(s.controlType, ControlType::Touch);
    // Load writes as well as reads: an absent control type is put into the store, not just filled
    // in on the result.
    EXPECT_EQ(store.GetString(keys::MobileControlType, ""), "Touch");
    EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
}

TEST_F(Settings, EveryKnownNameIsReadBack) {
    // The cast needs the race types to run from 0 to kRaceTypeCount - 1 without gaps; one numbered
    // outside that range would go untested.
    for (int i = 0; i < kRaceTypeCount; ++i) {
        const auto type = static_cast<RaceType>(i);
        store.SetString(keys::RaceType, RaceTypeName(type));
        EXPECT_EQ(RaceSettings::Load().raceType, type) << RaceTypeName(type);
    }
    const std::pair<const char*, AiDifficulty> difficulties[] = {
        {"Easy", AiDifficulty::Easy}, {"Medium", AiDifficulty::Medium}, {"Hard", AiDifficulty::Hard}};
    for (const auto& [name, d] : difficulties) {
        store.SetString(keys::AiDifficulty, name);
        RaceSettings mine;
        // Custom matches none of the three expected values, so a name that Load failed to
        // recognise would fall back to it and fail the check.
        mine.aiDifficulty = AiDifficulty::Custom;
        EXPECT_EQ(RaceSettings::Load(mine).aiDifficulty, d) << name;
    }
    store.SetString(keys::MobileControlType, "Tilt");
    store.SetString(keys::AutoAcceleration, "True");
    store.SetString(keys::PlayerName, "Vale");
    store.SetFloat(keys::MasterVolume, 0.25f);
    const RaceSettings s = RaceSettings::Load();
    EXPECT_EQ(s.controlType, ControlType::Tilt);
    EXPECT_TRUE(s.autoAcceleration);
    EXPECT_EQ(s.playerName, "Vale");
    EXPECT_FLOAT_EQ(s.masterVolume, 0.25f);
}

TEST_F(Settings, UnknownNamesAndOddCountsLeaveSaneValues) {
    store.SetString(keys::RaceType, "Demolition");
    store.SetString(keys::AiDifficulty, "Custom");  // stored by the menu, never read back
    store.SetString(keys::MobileControlType, "Joystick");
    store.SetString(keys::AutoAcceleration, "yes");
    // Numbers out of range are pulled to the nearest limit: 40 opponents become kMaxOpponents and
    // 0 laps become 1.
    store.SetInt(keys::Opponents, 40);
    store.SetInt(keys::Laps, 0);
    RaceSettings mine;
    mine.raceType = RaceType::TimeTrial;
    mine.aiDifficulty = AiDifficulty::Easy;
    mine.controlType = ControlType::Tilt;
    const RaceSettings s = RaceSettings::Load(mine);
    EXPECT_EQ(s.raceType, RaceType::TimeTrial);
    EXPECT_EQ(s.aiDifficulty, AiDifficulty::Easy);
    EXPECT_EQ(s.controlType, ControlType::Tilt);
    EXPECT_FALSE(s.autoAcceleration);
    EXPECT_EQ(s.opponents, kMaxOpponents);
    EXPECT_EQ(s.laps, 1);
    EXPECT_EQ(store.GetString(keys::MobileControlType, ""), "Joystick");  // present, so not replaced
}

TEST_F(Settings, ACountStoredAsAnotherTypeReadsAsAbsent) {
    store.SetString(keys::Opponents, "5");
    store.SetFloat(keys::Laps, 4.0f);
    // The defaults 2 and 6 differ from the stored "5" and 4.0, so converting either value instead
    // of ignoring it would show.
    RaceSettings mine;
    mine.opponents = 2;
    mine.laps = 6;
    const RaceSettings s = RaceSettings::Load(mine);
    EXPECT_EQ(s.opponents, 2);
    EXPECT_EQ(s.laps, 6);
}

}  // namespace
}  // namespace ks::kit
