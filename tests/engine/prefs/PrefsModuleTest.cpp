// The commit at the end of the frame as a module: added by the first write that needs it, and
// the last commit made when the engine tears its scenes down.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsModule.h"

namespace {

using namespace ks;

class WritesOnDestroy : public Component {
  public:
    void OnDestroy() override { PlayerPrefs::SetInt("LastLap", 3); }
};

class PrefsModuleTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::Use(&store); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    MemoryPrefs store;
};

TEST_F(PrefsModuleTest, OnlyAWriteThatLeavesSomethingPendingAddsTheModule) {
    store.SetInt("Coins", 0);
    store.Commit();
    Engine engine;
    PlayerPrefs::SetInt("Coins", 0);  // unchanged: nothing to commit, nothing added
    EXPECT_EQ(engine.GetModule<PrefsModule>(), nullptr);
    PlayerPrefs::SetInt("Coins", 5);
    ASSERT_NE(engine.GetModule<PrefsModule>(), nullptr);
    PlayerPrefs::SetInt("Coins", 6);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST_F(PrefsModuleTest, WritesOfTheLastOnDestroysAreCommittedWhenTheEngineGoes) {
    {
        Engine engine;
        engine.activeScene().CreateObject("Race").AddComponent<WritesOnDestroy>();
        engine.Step(1.0 / 60.0);
        EXPECT_EQ(store.commits, 0);
    }
    EXPECT_EQ(store.commits, 1);
    EXPECT_EQ(store.PendingCount(), 0u);
    EXPECT_EQ(store.GetInt("LastLap"), 3);
}

TEST_F(PrefsModuleTest, WithNoEngineAWriteWaitsForSave) {
    PlayerPrefs::SetInt("Coins", 5);
    EXPECT_EQ(store.PendingCount(), 1u);
    PlayerPrefs::Save();
    EXPECT_EQ(store.commits, 1);
}

}  // namespace
