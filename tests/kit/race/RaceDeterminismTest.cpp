// A race replays exactly: the same field on the same course, headless with a fixed frame time,
// ends with the same standings and the same times to the last bit, run after run in one process.
// Replays, ghost laps and bug reports all lean on this.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "OvalCourse.h"

namespace ks::kit {
namespace {

struct Result {
    std::string name;
    double finishTime;
    float score;
    bool eliminated;
    bool operator==(const Result&) const = default;
};

struct Outcome {
    std::vector<Result> standings;
    double raceTime = 0.0;
    bool over = false;
};

// Four AI riders, the last of them standing in for the player as the autopilot does, on the
// 400 m oval over flat ground. Nothing in a race draws a random number: the field spreads by each
// rider's lane and pace, so the set-up alone fixes the race.
Outcome RunRace(RaceType type, int laps) {
    Engine engine;
    engine.AddModule<PhysicsWorld>();
    test::FlatGround();
    auto& director = GameObject::Create("RaceDirector").AddComponent<RaceDirector>();
    director.settings.raceType = type;
    director.settings.laps = laps;
    director.path = test::OvalCourse(12.0f);
    director.checkpoints = {100.0f, 200.0f, 300.0f};
    director.eliminationInterval = 12.0f;
    const char* names[] = {"Ann", "Ben", "Cat", "You"};
    for (int i = 0; i < 4; ++i) {
        GameObject& root = GameObject::Create(names[i]);
        root.SetTag(i == 3 ? "Player" : "Opponent");
        auto& bike = test::RideableTestBike(root, true);
        // Two abreast behind the line, which the oval has at its first point, facing up +Z.
        bike.Place({(i % 2 == 0 ? -2.0f : 2.0f), 0.0f, -4.0f - 5.0f * static_cast<float>(i / 2)}, {0, 0, 1});
        auto& racer = root.AddComponent<Racer>();
        racer.displayName = names[i];
        racer.isPlayer = i == 3;
        auto& ai = root.AddComponent<AIRider>();
        ai.difficulty = i == 3 ? AiDifficulty::Hard : AiDifficulty::Medium;
        ai.catchUp = i != 3;
        ai.laneBias = (i % 2 == 0 ? -1.0f : 1.0f) * 0.8f;
        ai.paceVariation = 0.015f * static_cast<float>((i * 7) % 5 - 2);
        director.racers.emplace_back(&racer);
    }

    Outcome out;
    for (int frame = 0; frame < 60 * 150 && director.phase() != RacePhase::Finished; ++frame)
        engine.Step(1.0 / 60.0);
    out.over = director.phase() == RacePhase::Finished;
    out.raceTime = director.raceTime();
    for (const Racer* r : director.Standings())
        out.standings.push_back({r->displayName, r->finishTime, r->score, r->eliminated});
    return out;
}

TEST(RaceDeterminism, TheSameRaceRunTwiceEndsTheSame) {
    Log::Init({.console = false});
    Time::timeScale = 1.0f;
    struct Case {
        RaceType type;
        int laps;
    };
    // Laps decide the circuit, the clock knocks riders out, and speeds score the traps: three
    // different ways for a stray bit to change who comes first.
    for (const Case& c :
         {Case{RaceType::Circuit, 2}, Case{RaceType::Elimination, 20}, Case{RaceType::SpeedTrap, 1}}) {
        SCOPED_TRACE(RaceTypeName(c.type));
        const Outcome first = RunRace(c.type, c.laps);
        const Outcome second = RunRace(c.type, c.laps);
        ASSERT_TRUE(first.over) << "the race never ended, so it proves little";
        EXPECT_EQ(first.raceTime, second.raceTime);
        ASSERT_EQ(first.standings.size(), 4u);
        EXPECT_EQ(first.standings, second.standings);
    }
}

}  // namespace
}  // namespace ks::kit
