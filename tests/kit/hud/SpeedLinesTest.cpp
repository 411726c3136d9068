// The speed streaks at the screen's sides.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "kit/hud/SpeedLines.h"

namespace ks::kit {
namespace {

// The result depends on the ratio of speed to top speed, sign ignored. The cases fit a straight
// ramp from 0.7 to 1: 42.5 of 50 is 0.85, halfway up, so 0.5, while 80 of 50 is held at 1.
TEST(SpeedLines, StartNearTopSpeedAndGrowToItInEitherDirection) {
    struct Case {
        float speed, top, amount;
    };
    // A zero top speed or a NaN on either side must give 0. A NaN result would fail too, since it
    // never compares as within the tolerance.
    for (const Case c :
         {Case{0.0f, 50.0f, 0.0f}, Case{34.9f, 50.0f, 0.0f}, Case{42.5f, 50.0f, 0.5f},
          Case{50.0f, 50.0f, 1.0f}, Case{80.0f, 50.0f, 1.0f}, Case{-50.0f, 50.0f, 1.0f},
          Case{30.0f, 0.0f, 0.0f}, Case{std::nanf(""), 50.0f, 0.0f}, Case{30.0f, std::nanf(""), 0.0f}})
        EXPECT_NEAR(SpeedLines::Amount(c.speed, c.top), c.amount, 1e-4f) << c.speed << " of " << c.top;
}

class Streaks : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        ui = &engine.AddModule<UIModule>();
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        lines = &MakeLayer(canvas, "speedLines").AddComponent<SpeedLines>();
    }
    Engine engine;
    UIModule* ui = nullptr;
    SpeedLines* lines = nullptr;
};

TEST_F(Streaks, ShowAtSpeedOnlyWhereTheOverlayIsDrawnAndMotionIsWelcome) {
    lines->Show(0.0f, 1.0f / 60.0f);
    EXPECT_FALSE(lines->gameObject().activeSelf()) << "none below the threshold";

    // Half a second of frames at full amount. The exact comparison below needs the shown value to
    // land on 1, not merely approach it.
    for (int i = 0; i < 30; ++i) lines->Show(1.0f, 1.0f / 60.0f);
    ASSERT_TRUE(lines->gameObject().activeSelf());
    EXPECT_EQ(lines->shown(), 1.0f);
    // Every streak hugs a side: none reaches into the middle half of the screen, where the road is.
    const UIRect screen = lines->gameObject().GetComponent<RectTransform>()->screenRect();
    // The layer's own rectangle is skipped because the streaks are measured against it. On a
    // screen 1000 wide starting at 0, a streak must end by 250 or begin no earlier than 750.
    for (const RectTransform* r : lines->gameObject().GetComponentsInChildren<RectTransform>()) {
        if (r == lines->gameObject().GetComponent<RectTransform>()) continue;
        const UIRect s = r->screenRect();
        EXPECT_TRUE(s.max.x <= screen.min.x + screen.width() * 0.25f ||
                    s.min.x >= screen.max.x - screen.width() * 0.25f)
            << r->gameObject().name() << " from " << s.min.x << " to " << s.max.x;
    }

    // The streaks are at full here, so a single call has to hide the layer and drop the amount to
    // 0 without a fade.
    lines->enabled = false;  // the player asked for less motion
    lines->Show(1.0f, 1.0f / 60.0f);
    EXPECT_FALSE(lines->gameObject().activeSelf());
    EXPECT_EQ(lines->shown(), 0.0f);

    // Enabling again first leaves drawsOverlay as the reason to stay hidden.
    lines->enabled = true;
    ui->drawsOverlay = false;  // headless: nothing would see them
    lines->Show(1.0f, 1.0f / 60.0f);
    EXPECT_FALSE(lines->gameObject().activeSelf());
}

}  // namespace
}  // namespace ks::kit
