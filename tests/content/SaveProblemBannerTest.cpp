// The toast that tells the player their progress cannot be saved: once per problem, in the
// store's words, gone after a while, and a short word when saving works again.
#include <gtest/gtest.h>

#include "content/SaveProblemBanner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace ks::content {
namespace {

// A store whose writes fail for the reason the test sets.
class FailingPrefs : public PrefsStore {
  public:
    SaveProblem failWith = SaveProblem::None;

  protected:
    SaveProblem WriteBatch(const std::vector<Entry>&) override { return failWith; }
};

class SaveProblemBannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) engine.Step(1.0 / 60.0);
    }
    void FailingFrame() {
        store.SetInt("Currency", ++coins);
        store.Commit();
        engine.Step(1.0 / 60.0);
    }
    bool Shown() const { return banner->toast->activeSelf(); }

    FailingPrefs store;
    Engine engine;
    SaveProblemBanner* banner = &AddSaveProblemBanner(engine);
    int coins = 0;
};

TEST_F(SaveProblemBannerTest, ShowsEachProblemOnceAndSaysWhenSavingWorksAgain) {
    engine.Step(1.0 / 60.0);
    EXPECT_FALSE(Shown());

    store.failWith = SaveProblem::DiskFull;
    FailingFrame();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(banner->toast->GetComponent<Image>()->raycastTarget);  // the screen under it still works
    EXPECT_EQ(
        banner->label->text,
        "Your progress can't be saved right now: the disk is full. It will be saved as soon as there is "
        "room.");
    // A failing commit every frame does not bring it back once it has gone.
    for (int i = 0; i < static_cast<int>(SaveProblemBanner::kProblemSeconds * 60.0f) + 5; ++i) FailingFrame();
    EXPECT_FALSE(Shown());

    store.failWith = SaveProblem::None;
    FailingFrame();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(banner->label->text, SaveProblemBanner::kSavedAgain);
    Seconds(SaveProblemBanner::kSavedSeconds + 0.1f);
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace ks::content
