// The prize wheel: picks follow the chances, a spin eases to a stop with the picked piece under the
// pointer in real time, and the spin-end hook hears of it once.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/spinwheel/SpinWheel.h"

namespace ks::spinwheel {
namespace {

// Pieces differ only in their chance, so the tests tell them apart by position in the vector.
std::vector<WheelPiece> Pieces(std::vector<float> chances) {
    std::vector<WheelPiece> out;
    for (float c : chances) out.push_back({0, "x", 10, c, glm::vec4(1.0f)});
    return out;
}

TEST(SpinWheelPick, RollsFallIntoEachPieceShareInOrder) {
    const auto pieces = Pieces({50, 0, 25, 25});
    struct Case {
        double roll;
        int index;
    };
    // The chances add up to 100, so piece 0 takes rolls from 0 up to 0.5, piece 2 from 0.5 up to
    // 0.75 and piece 3 the rest. Piece 1 has no chance and is skipped even at the 0.5 boundary,
    // and a roll of exactly 1.0 still gives the last piece.
    for (const Case& c :
         {Case{0.0, 0}, Case{0.499, 0}, Case{0.5, 2}, Case{0.74, 2}, Case{0.75, 3}, Case{1.0, 3}}) {
        SCOPED_TRACE(c.roll);
        EXPECT_EQ(SpinWheel::PickIndex(pieces, c.roll), c.index);
    }
    // With no chance to share out, there is no piece to pick and the index is -1.
    EXPECT_EQ(SpinWheel::PickIndex(Pieces({0, 0}), 0.3), -1);
    EXPECT_EQ(SpinWheel::PickIndex({}, 0.3), -1);
}

class SpinWheelSpin : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        engine.RegisterScene("Wheel", [this](Scene& scene) {
            GameObject& canvas = scene.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            canvas.AddComponent<RectTransform>();
            wheel = &SpinWheel::Build(canvas, "spinWheel", Pieces({10, 20, 30, 15, 15, 10}), 360.0f);
        });
        engine.LoadScene("Wheel");
        // The builder sets wheel while the scene loads, so these frames must run before a test
        // uses it.
        engine.Step(kFrame);
        engine.Step(kFrame);
    }
    void TearDown() override { Time::timeScale = 1.0f; }
    void Run(double seconds) {
        // The small margin keeps rounding in the running sum from adding a frame: one second is 60
        // steps.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
    }
    static constexpr double kFrame = 1.0 / 60.0;
    Engine engine;
    SpinWheel* wheel = nullptr;
};

TEST_F(SpinWheelSpin, StopsOnThePickedPieceAndCallsTheHookOnce) {
    Time::timeScale = 0.0f;  // it turns in real time
    std::vector<int> landed;
    wheel->onSpinEnd = [&](const WheelPiece& p) { landed.push_back(p.index); };
    std::vector<int> picks;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        wheel->Seed(seed);
        wheel->Spin();
        ASSERT_TRUE(wheel->isSpinning());
        Run(1.0);
        const float midway = wheel->rotation();
        wheel->Spin();  // ignored while turning
        Run(1.0);
        EXPECT_NE(wheel->rotation(), midway);
        // This brings the spin to 4.5 seconds in total, by which time it must have stopped.
        Run(2.5);
        EXPECT_FALSE(wheel->isSpinning());
        EXPECT_EQ(wheel->IndexAtPointer(), wheel->pickedIndex());
        picks.push_back(wheel->pickedIndex());
    }
    // Comparing whole lists checks the order as well as one hook call per spin.
    EXPECT_EQ(landed, picks);
    // An extra second at rest would expose a late second call.
    Run(1.0);
    EXPECT_EQ(landed.size(), 5u);
}

TEST_F(SpinWheelSpin, SameSeedSamePiece) {
    wheel->Seed(42);
    wheel->Spin();
    // The pick is already known when Spin returns, before any frame has turned the wheel.
    const int first = wheel->pickedIndex();
    // The first spin has to finish, because a Spin during it would be ignored and leave the old
    // pick in place, proving nothing about the seed.
    Run(5.0);
    wheel->Seed(42);
    wheel->Spin();
    EXPECT_EQ(wheel->pickedIndex(), first);
}

}  // namespace
}  // namespace ks::spinwheel
