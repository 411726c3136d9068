// The animator as the rider and the start-up scene use it: parameters weighting poses of a child,
// clips sampled and wrapped, events firing once per pass, and a disabled animator leaving the pose.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ks::test {
namespace {

// Steps an engine frame by frame and reads back what animation did to a child's transform, to
// event counters and to the log. Pose makes one-second clips that hold a single pose, so the
// outcome of a blend can be worked out by hand from its weights. The fixture supplies a rider
// whose child the clips address by name, and a helper that steps 0.1 s at a time by default. A
// typical test adds states or blends, sets parameters and then steps before it reads, because the
// pose is applied during a frame.
AnimationClipPtr Pose(const std::string& name, glm::vec3 bodyPosition, float rollDegrees) {
    auto clip = std::make_shared<AnimationClip>(name, WrapMode::Loop);
    clip->AddPositionKey("Body", 0.0f, bodyPosition);
    clip->AddEulerKey("Body", 0.0f, {0.0f, 0.0f, rollDegrees});
    // Both keys sit at 0 and span no time, so the length is given by hand; clips below with later
    // keys take theirs from the last key.
    clip->SetLength(1.0f);
    return clip;
}

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() { Log::Init({.console = false}); }
    // Declaration order matters: the engine must exist before the rider, and the rider before its
    // child and animator. The objects are held by reference, so the fixture does not own them.
    Engine engine;
    GameObject& rider = GameObject::Create("Rider");
    GameObject& body = rider.AddChild("Body");
    Animator& animator = rider.AddComponent<Animator>();

    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(AnimatorTest, TwoLeanParametersWeightLeftAndRightOverCentre) {
    // The first pose takes whatever weight the parameters leave over. Left at 0.5 mixes half of x
    // 0 with half of x -1 to give -0.5, and half of 30 degrees to give 15.
    animator.AddDirectBlend(
        "Lean", Pose("Centre", {0, 1, 0}, 0.0f),
        {{"Left", Pose("LeanLeft", {-1, 1, 0}, 30.0f)}, {"Right", Pose("LeanRight", {1, 1, 0}, -30.0f)}});
    struct Case {
        float left, right;
        float x, roll;
    };
    for (Case c : {Case{0, 0, 0, 0}, Case{0.5f, 0, -0.5f, 15.0f}, Case{1, 0, -1, 30.0f},
                   Case{0, 1, 1, -30.0f}, Case{0, 0.5f, 0.5f, -15.0f}}) {
        animator.SetFloat("Left", c.left);
        animator.SetFloat("Right", c.right);
        Frames(1);
        EXPECT_NEAR(body.transform().localPosition().x, c.x, 1e-4f) << c.left << "/" << c.right;
        // The poses share y = 1, so this checks that the weights add up to one: a total of 1.5
        // would lift the body to 1.5.
        EXPECT_NEAR(body.transform().localPosition().y, 1.0f, 1e-4f);
        const float roll = body.transform().localEulerAngles().z;
        // Compared modulo a full turn, because a roll of -30 may be read back as 330; the
        // difference of 360 then counts as 0.
        EXPECT_NEAR(std::remainder(roll - c.roll, 360.0f), 0.0f, 0.05f) << c.left << "/" << c.right;
    }
}

TEST_F(AnimatorTest, OneParameterBlendsThreeClipsByThreshold) {
    // Listed out of order, so the result depends on the thresholds and not on the order of adding.
    animator.AddBlend1D("Steer", "Lean",
                        {{1.0f, Pose("R", {2, 0, 0}, 0)},
                         {-1.0f, Pose("L", {-2, 0, 0}, 0)},
                         {0.0f, Pose("C", {0, 0, 0}, 0)}});
    struct Case {
        float lean, x;
    };
    // 0.5 lies midway between the clips at 0 and 1 and gives x = 1; 3 is past the last threshold
    // and holds that clip's 2 instead of extrapolating.
    for (Case c : {Case{-1, -2}, Case{-0.5f, -1}, Case{0, 0}, Case{0.5f, 1}, Case{1, 2}, Case{3, 2}}) {
        animator.SetFloat("Lean", c.lean);
        Frames(1);
        EXPECT_NEAR(body.transform().localPosition().x, c.x, 1e-4f) << c.lean;
    }
}

TEST_F(AnimatorTest, ClipsInterpolateAndWrapOrHold) {
    auto slide = std::make_shared<AnimationClip>("Slide", WrapMode::Loop);
    slide->AddPositionKey("Body", 0.0f, {0, 0, 0});
    slide->AddPositionKey("Body", 2.0f, {4, 0, 0});
    auto hold = std::make_shared<AnimationClip>("Hold", WrapMode::Clamp);
    hold->AddPositionKey("Body", 0.0f, {0, 0, 0});
    hold->AddPositionKey("Body", 2.0f, {4, 0, 0});
    // The first state added plays without a call to Play.
    animator.AddState("Slide", slide);
    animator.AddState("Hold", hold);
    Frames(5);  // 0.5 s
    EXPECT_NEAR(body.transform().localPosition().x, 1.0f, 1e-4f);
    Frames(20);  // 2.5 s: wrapped to 0.5 s
    EXPECT_NEAR(body.transform().localPosition().x, 1.0f, 1e-4f);
    // Play starts the clip from its beginning; 3 s then runs past its 2 s, and clamping holds the
    // last key's 4.
    animator.Play("Hold");
    Frames(30);
    EXPECT_NEAR(body.transform().localPosition().x, 4.0f, 1e-4f);

    // At speed 0 the new state stays at time 0 but is still written, which brings the body back
    // from 4 to 0.
    animator.SetSpeed(0.0f);
    animator.Play("Slide");
    Frames(3);
    EXPECT_NEAR(body.transform().localPosition().x, 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, AProceduralPoseBlendsLikeAKeyframedOne) {
    auto wobble = std::make_shared<AnimationClip>("Wobble", WrapMode::Loop);
    wobble->SetLength(2.0f);
    // The height is the clip time itself, so the body's position shows at which time the clip was
    // sampled.
    wobble->SetPoseFunction([](float t, AnimationPose& pose) { pose.SetPosition("Body", {0.0f, t, 0.0f}); });
    animator.AddBlend1D("Mix", "Amount", {{0.0f, Pose("Still", {0, 0, 0}, 0)}, {1.0f, wobble}});
    animator.SetFloat("Amount", 0.5f);
    // Blended clips share normalised time: half-way through the 1 s state the 2 s clip is at 1 s.
    Frames(5);
    // Half weight times the height of 1 reached at 1 s; sampling the clip at 0.5 s would give 0.25
    // instead.
    EXPECT_NEAR(body.transform().localPosition().y, 0.5f * 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorAndPausedTimeLeaveThePose) {
    auto slide = std::make_shared<AnimationClip>("Slide", WrapMode::Loop);
    slide->AddPositionKey("Body", 0.0f, {0, 0, 0});
    slide->AddPositionKey("Body", 1.0f, {1, 0, 0});
    animator.AddState("Slide", slide);
    Frames(3);
    animator.SetEnabled(false);
    body.transform().SetLocalPosition({7, 0, 0});
    Frames(3);
    EXPECT_EQ(body.transform().localPosition().x, 7.0f);
    // The state resumes at the 0.3 s it had reached, since the disabled frames added nothing, and
    // the 7 set by hand is overwritten.
    animator.SetEnabled(true);
    Time::timeScale = 0.0f;
    Frames(3);
    // The scale is shared by the whole program, so it goes back to 1 before anything else steps
    // time.
    Time::timeScale = 1.0f;
    EXPECT_NEAR(body.transform().localPosition().x, 0.3f, 1e-4f);  // re-posed, but time stood still
}

TEST_F(AnimatorTest, AnEventFiresOncePerPassOverItsTime) {
    int fired = 0;
    auto loop = std::make_shared<AnimationClip>("Idle", WrapMode::Loop);
    loop->SetLength(1.0f);
    // Lies between the frames at 0.2 s and 0.3 s, so rounding in the summed time cannot move it
    // into another frame.
    loop->AddEvent(0.25f, [&] { ++fired; });
    animator.AddState("Idle", loop);
    Frames(2);  // 0.2 s
    EXPECT_EQ(fired, 0);
    Frames(1);  // passes 0.25 s
    EXPECT_EQ(fired, 1);
    Frames(7);  // 1.0 s
    EXPECT_EQ(fired, 1);
    Frames(3);  // 1.3 s: the second loop's pass
    EXPECT_EQ(fired, 2);
    // Runs from 1.3 s to 6.3 s and so passes 2.25, 3.25, 4.25, 5.25 and 6.25; an event fires for
    // each loop crossed, not once per frame.
    engine.Step(5.0);  // one long frame crosses five more passes
    EXPECT_EQ(fired, 7);
}

// Stands in for the window's renderer.
struct Viewer : EngineModule {
    // This answer is what makes the animator count as watched once the module is added.
    bool presents() const override { return true; }
};

// An animator for looks alone writes no pose while nobody watches, yet its time and events go on,
// and once something shows the frames the pose is written again; one the game reads always is.
TEST_F(AnimatorTest, ALookOnlyAnimatorWritesItsPoseOnlyWhileWatched) {
    int fired = 0;
    auto lean = Pose("LeanLeft", {-1, 1, 0}, 30.0f);
    lean->AddEvent(0.25f, [&] { ++fired; });
    animator.AddState("Lean", lean);
    // The other tests here read poses with no viewer present, so they rely on this being true by
    // default.
    animator.animateUnseen = false;
    Frames(3);
    EXPECT_EQ(body.transform().localPosition(), glm::vec3(0.0f)) << "unwatched, the pose is left";
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(animator.stateTime(), 0.3, 1e-6);

    animator.animateUnseen = true;
    Frames(1);
    EXPECT_NEAR(body.transform().localPosition().x, -1.0f, 1e-4f) << "a pose the game reads";

    // Cleared first, so that -1 afterwards can only come from a fresh write and not from the frame
    // before.
    body.transform().SetLocalPosition(glm::vec3(0.0f));
    animator.animateUnseen = false;
    engine.AddModule<Viewer>();
    Frames(1);
    EXPECT_NEAR(body.transform().localPosition().x, -1.0f, 1e-4f) << "watched";
}

TEST_F(AnimatorTest, AnAnimationClipEventFiresOnceAndPlaybackEnds) {
    // The start-up scene: one clamped clip that calls the loader at 1.5 s.
    GameObject& logo = GameObject::Create("Logo");
    auto intro = std::make_shared<AnimationClip>("Intro", WrapMode::Clamp);
    intro->AddScaleKey("", 0.0f, glm::vec3(0.5f));
    intro->AddScaleKey("", 2.0f, glm::vec3(1.0f));
    int loads = 0, starts = 0;
    intro->AddEvent(1.5f, [&] { ++loads; });
    intro->AddEvent(0.0f, [&] { ++starts; });
    Animation& anim = logo.AddComponent<Animation>(intro);
    Frames(14);  // 1.3 s (the first frame starts it)
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(anim.isPlaying());
    // Well past the clip's 2 s: a clamped clip stops playing there and leaves the scale at its
    // last key, and neither event fires again.
    Frames(30);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(logo.transform().localScale().x, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, AHandlerMayPlayAnotherStateOrDestroyTheObject) {
    int a = 0, b = 0;
    auto first = std::make_shared<AnimationClip>("First", WrapMode::Clamp);
    first->SetLength(1.0f);
    // Two events share the time 0.1 and run in the order they were added, so this one changes the
    // state before the next gets its turn.
    first->AddEvent(0.1f, [&] {
        ++a;
        animator.Play("Second");
    });
    first->AddEvent(0.1f, [&] { ++b; });  // skipped: the state changed under it
    auto second = std::make_shared<AnimationClip>("Second", WrapMode::Clamp);
    second->SetLength(1.0f);
    std::string stateWhenDestroyed;
    second->AddEvent(0.05f, [&] {
        // Copied out before the destroy call, because the animator goes with the rider.
        stateWhenDestroyed = animator.currentState();
        Object::Destroy(rider);
    });
    animator.AddState("First", first);
    animator.AddState("Second", second);
    Frames(4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(stateWhenDestroyed, "Second");
    // The fixture's references to the rider and its animator are no longer usable here, so the
    // checks use local values and a lookup by name.
    EXPECT_EQ(GameObject::Find("Rider"), nullptr);
}

TEST_F(AnimatorTest, UnknownStatesAndPathsAreLoggedNotFatal) {
    animator.Play("Nope");
    EXPECT_TRUE(Log::Contains("no state 'Nope'"));
    auto clip = std::make_shared<AnimationClip>("Ghost", WrapMode::Loop);
    clip->AddPositionKey("Missing/Arm", 0.0f, {1, 1, 1});
    // Keyed beside a path that does not exist: the body reaching 2 shows that a missing target
    // costs its own track and not the rest of the clip.
    clip->AddPositionKey("Body", 0.0f, {2, 0, 0});
    animator.AddState("Ghost", clip);
    Frames(3);
    EXPECT_TRUE(Log::Contains("'Missing/Arm', which is not there"));
    EXPECT_NEAR(body.transform().localPosition().x, 2.0f, 1e-5f);
}

}  // namespace
}  // namespace ks::test
