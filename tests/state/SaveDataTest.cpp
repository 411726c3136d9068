// The progress record and key catalogue against an empty store and composite keys.
#include "state/Keys.h"
#include "state/save_data.h"

#include <gtest/gtest.h>

namespace {

class SaveData : public ::testing::Test {
  protected:
    // Each test gets a new fixture and so an empty store, although save_data::Instance is shared
    // by them all.
    void SetUp() override { ks::PlayerPrefs::Use(&store); }
    // The static pointer must be cleared here, before the store it refers to is destroyed with the
    // fixture.
    void TearDown() override { ks::PlayerPrefs::Use(nullptr); }
    ks::MemoryPrefs store;
};

TEST_F(SaveData, AnEmptyStoreGivesEveryDefaultAndReadingWritesNothing) {
    save_data& s = save_data::Instance;
    EXPECT_EQ(s.mode(), 1);
    EXPECT_EQ(s.Level(), 1);
    EXPECT_EQ(s.ModeID(), 1);
    EXPECT_EQ(s.ModeSelectionOn(), 0);
    EXPECT_EQ(s.CurrentLevel, 1);
    EXPECT_EQ(keys::Get(keys::Mode02), 0);
    EXPECT_EQ(keys::Get(keys::MasterVolume), 1.0f);
    EXPECT_EQ(keys::Get(keys::PlayerName), "");
    EXPECT_FALSE(keys::Has(keys::Currency));
    // The reads above must not save the defaults they return, so no write is waiting.
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(SaveData, OperationsGoStraightToTheStoreAndIncrementsReadModifyWrite) {
    save_data& s = save_data::Instance;
    s.mode(0);
    // The empty store reads as level 1, so this writes 2.
    s.Level(s.Level() + 1);
    s.ModeSelectionOn(1);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.GetInt("mode", -1), 0);
    EXPECT_EQ(store.GetInt("Level", -1), 2);
    EXPECT_EQ(store.GetInt("ModeSelectionOn", -1), 1);
    store.SetInt("Level", 7);  // written elsewhere: seen at once, nothing cached
    EXPECT_EQ(s.Level(), 7);
}

TEST(KeyCatalogue, CompositeKeysJoinTheirPartsWithNothingBetween) {
    EXPECT_EQ(keys::BodyColor(3, "V"), "BodyColor3V");
    // A space inside a part is kept as it is.
    EXPECT_EQ(keys::VehicleRim(12, "Bike 2"), "VehicleRim12Bike 2");
    EXPECT_EQ(keys::CurrentBodyColor("V"), "CurrentBodyColorV");
    EXPECT_EQ(keys::CurrentRim("V"), "CurrentRimV");
    // A vehicle's key is its bare name, with no prefix.
    EXPECT_EQ(keys::Vehicle("Ninja"), "Ninja");
}

}  // namespace
