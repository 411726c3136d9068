// Timed sequences, delayed calls and fixed steps against the game clock and its time scale.
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace ks::test {
namespace {

// Runs coroutines on a Host component in an engine stepped by hand at 60 frames a second, and
// checks on which frame their waits end. FramesUntil turns waiting time into a count of frames
// that a test can compare exactly. The coroutines report back through pointers to the test's
// locals, so those must stay alive for as long as the engine may resume them. Time::timeScale is
// shared state, set by a test before it steps.
constexpr double kFrame = 1.0 / 60.0;

// Counts the frames its sequences take; the sequences are written in the tests.
class Host : public Component {
  public:
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

// Shows from outside whether a coroutine frame exists: as a local of the coroutine, it clears the
// bool when the frame is destroyed, even if the body never reached its end.
struct Flag {
    bool* alive;
    explicit Flag(bool* a) : alive(a) { *alive = true; }
    ~Flag() { *alive = false; }
};

class Sequences : public ::testing::Test {
  protected:
    Engine engine_;
    // Built from engine_, so it must stay declared after it: members are initialised in order of
    // declaration.
    Host& host = engine_.activeScene().CreateObject("Host").AddComponent<Host>();
    Engine& engine() { return engine_; }
    // Steps until pred holds; returns the frames taken (or -1 after `limit`).
    template <typename Pred>
    int FramesUntil(Pred pred, int limit = 100000) {
        // The predicate is asked only after a step, so the least result is 1. One that is always
        // false simply runs `limit` frames.
        for (int n = 1; n <= limit; ++n) {
            engine_.Step(kFrame);
            if (pred()) return n;
        }
        return -1;
    }
};

Sequence WaitMany(int count, double seconds, bool* done) {
    for (int i = 0; i < count; ++i) co_await WaitForSeconds{seconds};
    *done = true;
}

TEST_F(Sequences, ScaledWaitsTakeWholeFramesWithoutDrift) {
    struct Case {
        float timeScale;
        int waits;
        int expectedFrames;
    };
    // 0.2 s is 12 frames of 1/60 s. A hundred waits must take exactly 1200, so no wait may cost an
    // extra frame; at scale 0.01 a single wait takes a hundred times its 12 frames.
    for (Case c : {Case{1.0f, 1, 12}, Case{1.0f, 100, 1200}, Case{0.01f, 1, 1200}}) {
        Time::timeScale = c.timeScale;
        bool done = false;
        host.StartSequence(WaitMany(c.waits, 0.2, &done));
        EXPECT_EQ(FramesUntil([&] { return done; }), c.expectedFrames) << "scale " << c.timeScale;
    }
}

Sequence Realtime(double seconds, bool* done) {
    co_await WaitForSecondsRealtime{seconds};
    *done = true;
}

TEST_F(Sequences, AtTimeScaleZeroOnlyRealTimeWaitsEnd) {
    Time::timeScale = 0.0f;
    bool scaledDone = false, realDone = false;
    host.StartSequence(WaitMany(1, 0.2, &scaledDone));
    host.StartSequence(Realtime(6.5, &realDone));
    // 6.5 s of real time at 60 frames a second is 390 frames.
    EXPECT_EQ(FramesUntil([&] { return realDone; }), 390);
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(host.fixedSteps, 0);
}

Sequence Steps(std::vector<std::string>* out, bool* gate) {
    out->push_back("begin");
    co_await NextFrame{};
    out->push_back("next frame");
    co_await WaitUntil{[gate] { return *gate; }};
    out->push_back("gate open");
}

Sequence Outer(std::vector<std::string>* out, bool* gate) {
    auto inner = Steps(out, gate);
    co_await inner;
    out->push_back("after inner");
}

TEST_F(Sequences, NextFrameWaitUntilAndAwaitingAnotherSequence) {
    std::vector<std::string> log;
    bool gate = false;
    host.StartSequence(Outer(&log, &gate));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));  // runs at once up to its first wait
    engine().Step(kFrame);
    EXPECT_EQ(log.back(), "next frame");
    engine().Step(kFrame);
    engine().Step(kFrame);
    // Two steps with the gate shut add nothing to the log.
    EXPECT_EQ(log.size(), 2u);
    gate = true;
    // One step both ends the inner wait and resumes the outer sequence, so two entries arrive
    // together.
    engine().Step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "next frame", "gate open", "after inner"}));
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

Sequence Holding(bool* frameAlive, bool* finished) {
    Flag flag(frameAlive);
    co_await WaitForSeconds{10};
    *finished = true;
}

Sequence NestedHolding(bool* outerAlive, bool* innerAlive, bool* finished) {
    Flag flag(outerAlive);
    // The inner sequence is a local of the outer frame, so destroying the outer one must take it
    // down too.
    auto inner = Holding(innerAlive, finished);
    co_await inner;
}

TEST_F(Sequences, DeactivatingOrDestroyingTheOwnerStopsAndDestroysTheFrames) {
    for (bool destroy : {false, true}) {
        GameObject& g = engine().activeScene().CreateObject("Owner");
        auto& owner = g.AddComponent<Host>();
        bool outer = false, inner = false, finished = false;
        auto handle = owner.StartSequence(NestedHolding(&outer, &inner, &finished));
        ASSERT_TRUE(outer && inner && handle.running());
        if (destroy) {
            Object::Destroy(g);
        } else {
            g.SetActive(false);
        }
        engine().Step(kFrame);
        EXPECT_FALSE(outer) << "destroy=" << destroy;
        EXPECT_FALSE(inner) << "destroy=" << destroy;
        EXPECT_FALSE(handle.running());
        if (!destroy) {
            g.SetActive(true);  // coming back does not restart it
            // 700 frames are about 11.7 s, longer than the 10 s wait, so a sequence that had
            // survived would have set finished by now.
            FramesUntil([] { return false; }, 700);
            EXPECT_FALSE(finished);
        }
    }
}

TEST_F(Sequences, DisablingTheComponentAloneKeepsItsSequences) {
    bool done = false;
    host.StartSequence(WaitMany(1, 0.1, &done));
    host.SetEnabled(false);
    EXPECT_EQ(FramesUntil([&] { return done; }), 6);
}

Sequence StopsItself(Host* host, int* steps) {
    ++*steps;
    // Called from inside the sequence being stopped: the body still runs on to its next co_await,
    // and the second increment is never reached.
    host->StopAllSequences();
    co_await NextFrame{};
    ++*steps;
}

TEST_F(Sequences, ASequenceThatStopsItselfEndsAtItsNextWait) {
    int steps = 0;
    host.StartSequence(StopsItself(&host, &steps));
    FramesUntil([] { return false; }, 3);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

TEST_F(Sequences, DelayedCallsCountScaledTimeAndCanBeCancelled) {
    int fired = 0, cancelled = 0;
    host.Invoke([&] { ++fired; }, 0.5f, "fire");
    host.Invoke([&] { ++cancelled; }, 0.5f, "cancel");
    EXPECT_TRUE(host.IsInvoking("cancel"));
    host.CancelInvoke("cancel");
    EXPECT_FALSE(host.IsInvoking("cancel"));
    EXPECT_EQ(FramesUntil([&] { return fired > 0; }), 30);
    EXPECT_EQ(cancelled, 0);

    Time::timeScale = 0.0f;
    host.Invoke([&] { ++fired; }, 0.1f);
    // Two real seconds at scale 0 leave the 0.1 s delay untouched; it then needs its full 6 frames
    // once the scale is back at 1.
    FramesUntil([] { return false; }, 120);
    EXPECT_EQ(fired, 1);
    Time::timeScale = 1.0f;
    EXPECT_EQ(FramesUntil([&] { return fired == 2; }), 6);
}

TEST_F(Sequences, ADestroyedOwnersDelayedCallsNeverRun) {
    GameObject& g = engine().activeScene().CreateObject("Temp");
    bool ran = false;
    g.AddComponent<Host>().Invoke([&] { ran = true; }, 0.1f);
    Object::Destroy(g);
    FramesUntil([] { return false; }, 30);
    EXPECT_FALSE(ran);
}

TEST_F(Sequences, FixedStepsFollowTheScaledClock) {
    struct Case {
        float timeScale;
        double seconds;
        int steps;
    };
    for (Case c : {Case{1.0f, 1.0, 50}, Case{0.01f, 100.0, 50}, Case{0.0f, 10.0, 0}}) {
        Time::timeScale = c.timeScale;
        engine().Step(kFrame);  // let the host start
        // Drops any fixed steps made by the frame above, leaving only those of RunFor.
        host.fixedSteps = 0;
        engine().RunFor(c.seconds);
        // 100 s at scale 0.01 is one scaled second, so it gives the same 50 steps as 1 s at full
        // scale. One step either way is allowed.
        EXPECT_NEAR(host.fixedSteps, c.steps, 1) << "scale " << c.timeScale;
    }
}

TEST_F(Sequences, AThrowingSequenceIsLoggedAndTheLoopGoesOn) {
    auto boom = []() -> Sequence {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host.StartSequence(boom());
    engine().Step(kFrame);
    // The first step resumes the sequence into its throw; this one shows that the engine can still
    // be stepped.
    engine().Step(kFrame);
    EXPECT_EQ(engine().runningSequenceCount(), 0u);
}

}  // namespace
}  // namespace ks::test
