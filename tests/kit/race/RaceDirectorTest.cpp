// The race director on a scripted course: riders without bikes are moved along the course at set
// speeds, so laps, positions and every race type's rules can be checked exactly.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/rules/RaceRules.h"
#include "kit/race/rules/SpeedTrapRules.h"
#include "OvalCourse.h"

namespace ks::kit {
namespace {

// Moves its racer along the course at a set speed once the race is on.
class Pacer : public Component {
  public:
    float speed = 20.0f;
    float at = 0.0f;
    void Update() override {
        auto* d = RaceDirector::instance.get();
        if (!d || d->phase() != RacePhase::Racing) return;
        at += speed * Time::deltaTime;
        transform().SetPosition(d->path->PointAt(at));
    }
};

class Race : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        path = test::OvalCourse(12.0f);
    }

    RaceDirector& MakeRace(RaceType type, const std::vector<float>& speeds, int laps = 2) {
        auto& root = GameObject::Create("Race");
        director = &root.AddComponent<RaceDirector>();
        director->settings.raceType = type;
        director->settings.laps = laps;
        director->path = path;
        director->checkpoints = {100.0f, 200.0f, 300.0f};
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            auto& go = GameObject::Create(i == 0 ? "Player" : "Rider" + std::to_string(i));
            auto& racer = go.AddComponent<Racer>();
            racer.displayName = go.name();
            racer.isPlayer = i == 0;
            auto& pacer = go.AddComponent<Pacer>();
            pacer.speed = speeds[i];
            pacer.at = -2.0f - static_cast<float>(i) * 3.0f;  // on the grid, behind the line
            go.transform().SetPosition(path->PointAt(pacer.at));
            director->racers.emplace_back(&racer);
            riders.push_back(&racer);
        }
        return *director;
    }

    void Run(double seconds) { engine.RunFor(seconds); }

    Engine engine;
    std::shared_ptr<RacePath> path;
    RaceDirector* director = nullptr;
    std::vector<Racer*> riders;
};

TEST_F(Race, CountdownHoldsThenGoes) {
    std::vector<int> ticks;
    int started = 0;
    auto& d = MakeRace(RaceType::Circuit, {20.0f});
    d.countdownTick.AddListener([&](int v) { ticks.push_back(v); });
    d.raceStarted.AddListener([&] { ++started; });
    engine.Step(1.0 / 60);
    EXPECT_EQ(d.phase(), RacePhase::Countdown);
    EXPECT_EQ(d.countdownValue(), 3);
    Run(2.9);
    EXPECT_EQ(d.phase(), RacePhase::Countdown);
    const float before = riders[0]->progress;
    Run(0.2);
    EXPECT_EQ(d.phase(), RacePhase::Racing);
    EXPECT_EQ(ticks, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(d.countdownValue(), 0);  // "GO" for a second
    Run(1.1);
    EXPECT_EQ(d.countdownValue(), -1);
    EXPECT_GT(riders[0]->progress, before);
}

TEST_F(Race, PositionsLapsAndFinishOrder) {
    auto& d = MakeRace(RaceType::Circuit, {18.0f, 25.0f, 21.0f});
    std::vector<std::string> finishers;
    d.racerFinished.AddListener([&](Racer& r) { finishers.push_back(r.displayName); });
    EXPECT_EQ(d.totalLaps(), 2);
    Run(3.0 + 10.0);
    // The grid put the player first; ten seconds in, the fastest leads.
    EXPECT_EQ(riders[1]->position, 1);
    EXPECT_EQ(riders[2]->position, 2);
    EXPECT_EQ(riders[0]->position, 3);
    Run(20.0);  // 750 m for the fastest: one lap done, not yet two
    EXPECT_EQ(riders[1]->lap, 1);
    EXPECT_GT(riders[1]->bestLapTime, 15.0);
    EXPECT_LT(riders[1]->bestLapTime, 17.5);
    Run(30.0);
    EXPECT_EQ(d.phase(), RacePhase::Finished);
    EXPECT_EQ(finishers, (std::vector<std::string>{"Rider1", "Rider2", "Player"}));
    const auto standings = d.Standings();
    EXPECT_EQ(standings.front(), riders[1]);
    EXPECT_EQ(d.ResultText(*riders[1]).substr(0, 2), "0:");
}

// The time column: the first home's time, then each rider's gap to it, counted in laps for one
// it had lapped, foreseen from its pace while it is still on the way, and "DNF" once the race ends
// without it.
TEST_F(Race, ResultsGiveTheWinnersTimeAndEveryoneElseAGap) {
    auto& d = MakeRace(RaceType::Circuit, {20.0f, 25.0f, 10.0f}, 2);
    Run(3.0 + 10.0);
    EXPECT_EQ(d.ResultText(*riders[1]), "RACING") << "nobody home to measure from";
    Run(24.0);  // 800 m at 25 m/s: the leader is home; the slowest is some 480 m behind it
    ASSERT_TRUE(riders[1]->finished);
    ASSERT_FALSE(riders[0]->finished);
    EXPECT_EQ(d.ResultText(*riders[1]).substr(0, 2), "0:");
    const std::string riding = d.ResultText(*riders[0]);
    ASSERT_EQ(riding.rfind("+", 0), 0u);
    EXPECT_EQ(d.ResultText(*riders[2]), "+1 LAP");
    Run(7.0);  // the player home, some eight seconds down
    ASSERT_TRUE(riders[0]->finished);
    const double gap = riders[0]->finishTime - riders[1]->finishTime;
    EXPECT_EQ(d.ResultText(*riders[0]), fmt::format("+{:.2f}", gap));
    EXPECT_NEAR(std::stod(riding.substr(1)), gap, 0.5) << "on the way, it was reckoned from its pace";
    Run(30.0);  // the grace runs out before the slowest is home
    ASSERT_EQ(d.phase(), RacePhase::Finished);
    EXPECT_EQ(d.ResultText(*riders[2]), "DNF");
    EXPECT_EQ(d.ResultText(*riders[0]),
              fmt::format("+{:.2f}", riders[0]->finishTime - riders[1]->finishTime));
    EXPECT_TRUE(d.ResultDetail(*riders[0]).empty()) << "a circuit race has no column of its own";
}

TEST_F(Race, LapKnockoutPutsTheLastOneOutAtEachLine) {
    auto& d = MakeRace(RaceType::LapKnockout, {20.0f, 24.0f, 22.0f}, 9);
    EXPECT_EQ(d.totalLaps(), 2);  // three riders: out at lap 1 and lap 2
    Run(3.0 + 25.0);              // 400 m laps: the slowest (the player) completes lap 1 last, at 20 s
    EXPECT_TRUE(riders[0]->eliminated);
    EXPECT_FALSE(riders[2]->eliminated);
    EXPECT_EQ(d.ResultText(*riders[0]), "OUT");
    Run(15.0);  // lap 2: 33 s for the quickest, 36 s for the other
    EXPECT_TRUE(riders[2]->eliminated);
    EXPECT_TRUE(riders[1]->finished);
    EXPECT_EQ(d.phase(), RacePhase::Finished);
    EXPECT_EQ(d.Standings(), (std::vector<Racer*>{riders[1], riders[2], riders[0]}));
}

// A rider who never completes a lap holds up nobody: it is out as soon as the others are round,
// and the knock-outs go on lap by lap.
TEST_F(Race, LapKnockoutGoesOnPastAStoppedRider) {
    auto& d = MakeRace(RaceType::LapKnockout, {24.0f, 22.0f, 20.0f, 0.0f}, 9);
    std::vector<std::pair<std::string, int>> out;
    d.racerEliminated.AddListener(
        [&](Racer& r) { out.emplace_back(r.displayName, static_cast<int>(d.raceTime())); });
    Run(3.0 + 55.0);
    EXPECT_EQ(out,
              (std::vector<std::pair<std::string, int>>{{"Rider3", 20}, {"Rider2", 36}, {"Rider1", 50}}));
    EXPECT_TRUE(riders[0]->finished);
    EXPECT_EQ(d.phase(), RacePhase::Finished);
}

TEST_F(Race, EliminationTakesTheLastPlaceOnTheClock) {
    auto& d = MakeRace(RaceType::Elimination, {20.0f, 24.0f, 22.0f}, 20);
    d.eliminationInterval = 10.0f;
    Run(3.0 + 5.0);
    EXPECT_NEAR(d.timeLeft(), 5.0f, 0.1f);
    Run(5.1);
    EXPECT_TRUE(riders[0]->eliminated);
    Run(10.0);
    EXPECT_TRUE(riders[2]->eliminated);
    EXPECT_TRUE(riders[1]->finished);  // the last one standing wins
    EXPECT_EQ(d.phase(), RacePhase::Finished);
}

// The checkpoint clock is reckoned from the course and an Easy rider's pace on it: every gate gives
// the time for the stretch to the next, so a rider at that pace makes it and a slower one does not.
TEST_F(Race, TheCheckpointClockIsSetByAnEasyRidersPace) {
    struct Case {
        float pace;  // share of an Easy rider's average speed
        bool makesIt;
    };
    for (const Case& c : {Case{1.0f, true}, Case{0.85f, false}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.pace);
        Engine fresh;
        riders.clear();
        auto& d = MakeRace(RaceType::Checkpoints, {0.0f}, 2);
        fresh.RunFor(3.0 + 0.1);
        ASSERT_GT(d.easyLapTime(), 10.0f);
        riders[0]->gameObject().GetComponent<Pacer>()->speed = c.pace * path->length() / d.easyLapTime();
        fresh.RunFor(2.0 * d.easyLapTime() / c.pace + 2.0);
        EXPECT_EQ(riders[0]->finished, c.makesIt);
        EXPECT_EQ(riders[0]->eliminated, !c.makesIt);
        if (c.makesIt) {
            // Each gate gave the stretch ahead: the last, 100 m to the line, a quarter of the lap.
            EXPECT_NEAR(riders[0]->clockGain, 0.25f * d.easyLapTime() * d.checkpointSlack, 0.05f);
        } else {
            EXPECT_EQ(d.ResultText(*riders[0]), "TIME UP");
            EXPECT_FLOAT_EQ(d.timeLeft(), 0.0f);
        }
    }
}

TEST_F(Race, TimeTrialRanksByBestLap) {
    auto& d = MakeRace(RaceType::TimeTrial, {25.0f}, 2);
    Run(3.0 + 40.0);
    EXPECT_TRUE(riders[0]->finished);
    EXPECT_GT(riders[0]->bestLapTime, 0.0);
    EXPECT_LE(riders[0]->bestLapTime, riders[0]->lastLapTime + 1e-9);
    EXPECT_EQ(d.ResultDetail(*riders[0]).rfind("Best ", 0), 0u);
    EXPECT_EQ(d.ResultText(*riders[0]).substr(0, 2), "0:") << "the time column has the race time";
    EXPECT_EQ(d.phase(), RacePhase::Finished);
}

TEST_F(Race, ScoredRacesRankByPoints) {
    MakeRace(RaceType::Drift, {20.0f, 22.0f});
    Run(3.0 + 1.0);
    riders[0]->score = 300.0f;
    riders[1]->score = 200.0f;
    Run(0.1);
    EXPECT_EQ(riders[0]->position, 1);  // behind on the road, ahead on the points
}

// The traps stand on the oval's two straights, each shown as its own figure: the best speed
// passed at it over the laps, and nothing for a trap reached after a fall or a respawn.
TEST_F(Race, SpeedTrapsStandOnTheStraightsAndKeepEachBest) {
    auto& d = MakeRace(RaceType::SpeedTrap, {20.0f, 25.0f, 15.0f}, 2);
    Run(0.1);
    const auto* rules = dynamic_cast<const SpeedTrapRules*>(&d.rules());
    ASSERT_TRUE(rules);
    ASSERT_EQ(rules->traps().size(), 2u);
    for (float at : rules->traps()) {
        EXPECT_LT(std::abs(path->At(at).curvature), 1e-3f) << at;  // on a straight, not in a bend
        EXPECT_GT(std::fmod(at, 200.0f), 40.0f) << "well along it, not where it begins";
    }
    Run(3.0 + 10.0);  // the 15 m/s rider is past the first trap (60 m), short of the second
    ASSERT_LT(riders[2]->progress, rules->traps()[1]);
    riders[2]->respawnTimer = 0.2f;  // a respawn between the traps
    Run(0.1);
    riders[2]->respawnTimer = -1.0f;
    Run(15.0);  // round to the line
    std::vector<float> bests = rules->Bests(*riders[2]);
    EXPECT_NEAR(bests[0], 54.0f, 0.5f);
    EXPECT_EQ(bests[1], 0.0f) << "the trap after the respawn scored nothing";
    Run(50.0);
    EXPECT_EQ(d.ResultDetail(*riders[0]), "72 / 72 km/h");
    bests = rules->Bests(*riders[2]);
    EXPECT_NEAR(bests[1], 54.0f, 0.5f) << "the next lap's pass counts";
    EXPECT_EQ(d.Standings().front(), riders[1]);
    EXPECT_NEAR(riders[1]->score, 90.0f, 0.5f);  // the average over the traps, in km/h
}

// A player who stops does not keep the race from ending: once the field is home it gets the
// grace time, then the race is over with the player "DNF", behind every finisher whatever it
// scored. Alone on the course, the field is an Easy rider's pace.
TEST_F(Race, APlayerWhoStopsIsDnfOnceTheFieldIsHome) {
    for (RaceType type : {RaceType::Circuit, RaceType::Drift, RaceType::SpeedTrap}) {
        SCOPED_TRACE(RaceTypeName(type));
        Engine fresh;
        riders.clear();
        auto& d = MakeRace(type, {0.0f, 24.0f, 22.0f}, 2);
        d.finishGrace = 10.0f;
        fresh.RunFor(3.0 + 30.0);
        riders[0]->score = 1e4f;  // a big score does not make a finisher of it
        fresh.RunFor(10.0);       // the field is home at 36.7 s
        EXPECT_EQ(d.phase(), RacePhase::Racing);
        EXPECT_NEAR(d.fieldDoneAt(), 36.7, 0.1);
        fresh.RunFor(8.0);
        EXPECT_EQ(d.phase(), RacePhase::Finished);
        EXPECT_NEAR(d.raceTime(), 46.7, 0.1);
        EXPECT_EQ(d.ResultText(*riders[0]), "DNF");
        EXPECT_EQ(d.Standings().back(), riders[0]);
        EXPECT_FALSE(d.rules().Wins(d, *riders[0]));
    }
    Engine fresh;
    riders.clear();
    auto& d = MakeRace(RaceType::Circuit, {0.0f}, 2);
    fresh.RunFor(3.5);
    ASSERT_GT(d.easyLapTime(), 15.0f);  // the 400 m oval's tight bends
    EXPECT_DOUBLE_EQ(d.fieldDoneAt(), 2.0 * d.easyLapTime());
    fresh.RunFor(d.fieldDoneAt() + d.finishGrace - 1.0);
    EXPECT_EQ(d.phase(), RacePhase::Racing);
    fresh.RunFor(2.0);
    EXPECT_EQ(d.phase(), RacePhase::Finished);
    EXPECT_EQ(d.ResultText(*riders[0]), "DNF");
}

// Who has won, as each race type counts it: a podium in a circuit, only the last one standing in
// the knock-outs.
TEST_F(Race, WinsArePodiumsOrTheLastOneStanding) {
    struct Case {
        RaceType type;
        std::vector<bool> wins;  // the player finishing 1st, 2nd, 3rd, 4th
    };
    for (const Case& c : {Case{RaceType::Circuit, {true, true, true, false}},
                          Case{RaceType::LapKnockout, {true, false, false, false}}}) {
        for (int place = 1; place <= 4; ++place) {
            SCOPED_TRACE(std::string(RaceTypeName(c.type)) + " place " + std::to_string(place));
            Engine fresh;
            riders.clear();
            std::vector<float> speeds = {24.0f, 23.0f, 22.0f, 21.0f};
            std::swap(speeds[0], speeds[static_cast<std::size_t>(place - 1)]);
            auto& d = MakeRace(c.type, speeds, 1);
            bool won = false, heard = false;
            d.racerFinished.AddListener([&](Racer& r) {
                if (r.isPlayer) heard = true, won = d.rules().Wins(d, r);
            });
            d.racerEliminated.AddListener([&](Racer& r) {
                if (r.isPlayer) heard = true, won = d.rules().Wins(d, r);
            });
            fresh.RunFor(3.0 + 80.0);
            ASSERT_TRUE(heard);
            EXPECT_EQ(won, c.wins[static_cast<std::size_t>(place - 1)]);
        }
    }
}

// A time trial is against the best lap kept for the course and bike: the first run sets it, a
// slower one leaves it, a quicker one beats it.
TEST_F(Race, ATimeTrialIsWonByBeatingTheKeptBestLap) {
    MemoryPrefs store;
    PlayerPrefs::Use(&store);
    struct Run {
        float speed;
        bool best;
        const char* title;
    };
    for (const Run& run : {Run{20.0f, true, "NEW BEST TIME!"}, Run{16.0f, false, "BEST LAP 0:25.13"},
                           Run{25.0f, true, "NEW BEST TIME!"}}) {
        SCOPED_TRACE(run.speed);
        Engine fresh;
        riders.clear();
        auto& d = MakeRace(RaceType::TimeTrial, {run.speed}, 1);
        d.courseName = "Oval";
        riders[0]->bikeName = "Redline";
        bool won = false;
        d.racerFinished.AddListener([&](Racer& r) { won = d.rules().Wins(d, r); });
        fresh.RunFor(3.0 + 30.0);
        ASSERT_TRUE(riders[0]->finished);
        EXPECT_EQ(won, run.best);
        const auto heading = d.rules().Heading(d, *riders[0]);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->title, run.title);
        EXPECT_EQ(heading->good, run.best);
    }
    EXPECT_NEAR(store.GetFloat(keys::BestTime("Oval", "Redline")), 400.0f / 25.0f + 2.0f / 25.0f, 0.05f);
    EXPECT_FALSE(store.HasKey(keys::BestTime("Oval", "Other bike")));
    PlayerPrefs::Use(nullptr);
}

TEST_F(Race, HandedOverRulesLeaveTheFinishToAnOutsideTrigger) {
    auto& d = MakeRace(RaceType::LapKnockout, {20.0f, 24.0f, 22.0f}, 1);
    d.SetRules(std::make_unique<test::GateRules>());
    d.settings.raceType = RaceType::Elimination;  // handed-over rules stay, whatever the settings say
    std::vector<std::pair<std::string, int>> finished;
    int over = 0;
    d.racerFinished.AddListener([&](Racer& r) { finished.emplace_back(r.displayName, r.position); });
    d.raceFinished.AddListener([&] { ++over; });
    Run(3.0 + 45.0);  // two laps and more for everyone: the line finishes nobody, nobody goes out
    EXPECT_EQ(d.phase(), RacePhase::Racing);
    EXPECT_GE(riders[0]->lap, 2);
    for (Racer* r : riders) EXPECT_TRUE(r->racing()) << r->displayName;
    EXPECT_LT(d.timeLeft(), 0.0f) << "no knock-out clock either";

    // The gate lets the slowest through first: it is placed first, for all the progress of the rest.
    d.FinishRacer(*riders[0]);
    d.FinishRacer(*riders[0]);  // a second pass through the gate counts once
    d.FinishRacer(*riders[2]);
    EXPECT_EQ(finished, (std::vector<std::pair<std::string, int>>{{"Player", 1}, {"Rider2", 2}}));
    EXPECT_EQ(d.Standings(), (std::vector<Racer*>{riders[0], riders[2], riders[1]}));
    EXPECT_EQ(d.ResultText(*riders[1]).rfind("+", 0), 0u) << "still riding: its gap so far";

    d.EndRace();
    d.EndRace();
    EXPECT_EQ(over, 1);
    EXPECT_EQ(d.phase(), RacePhase::Finished);
    EXPECT_EQ(d.ResultText(*riders[1]), "DNF");
    EXPECT_TRUE(riders[1]->racing()) << "ending the race finishes nobody by itself";
}

TEST_F(Race, TheKitsRulesFollowTheRaceTypeUntilRulesAreHandedOver) {
    auto& d = MakeRace(RaceType::Circuit, {20.0f, 22.0f, 24.0f}, 3);
    EXPECT_EQ(d.totalLaps(), 3);
    d.settings.raceType = RaceType::LapKnockout;
    EXPECT_EQ(d.totalLaps(), 2);
    const int generation = d.rulesGeneration();
    d.SetRules(std::make_unique<test::GateRules>());
    EXPECT_GT(d.rulesGeneration(), generation) << "the HUD tells new rules by this";
    EXPECT_EQ(d.totalLaps(), 3);
    d.SetRules(nullptr);
    EXPECT_EQ(d.totalLaps(), 2);
}

TEST_F(Race, ARaceWithoutACourseStaysOnTheGrid) {
    auto& d = MakeRace(RaceType::Circuit, {20.0f});
    d.path = nullptr;
    Run(5.0);
    EXPECT_EQ(d.phase(), RacePhase::Grid);
    EXPECT_TRUE(Log::Contains("no course"));
}

}  // namespace
}  // namespace ks::kit
