// Every level raced to the finish in each environment: the autopilot from the spawn point against
// the level's field, on the bike the coins of the levels before it buy. Nobody may stick (every
// rider reaches the finish gate in a sane time), nobody may fall through the world, and the player
// reaches the gate (twice on a two-pass gate: once at the pursuit start, once at the end) before
// the third opponent does: a player who wins in order and buys the best bike they can afford can
// finish the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "content/GarageCatalogue.h"
#include "content/levels/LevelRace.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/RaceSettings.h"
#include "kit/bike/BikeController.h"

namespace ks::content {
namespace {

struct Outcome {
    bool playerDone = false;
    double playerTime = 0.0;  // race seconds at the player's finishing entry
    double lastTime = 0.0;    // race seconds when the last rider reached the gate
    int stuck = 0;            // riders that never reached it
    float lowest = 1e9f;      // the lowest any bike went, over the course's floor
    std::string report;       // where the riders short of the gate are
    std::string field;        // the opponents' bikes, by grid slot
    int ahead = 0;            // opponents through the gate before the player's finishing entry
    double thirdTime = -1.0;  // race seconds at the third opponent's entry, the cut-off
};

// How good a bike is on paper, as the garage's stat bars show it.
float StatsTotal(const GarageVehicle& v) {
    return v.speed + v.acceleration + v.handling + v.braking;
}

// The best bike that the coins of levels 0 to number - 1 pay for: what a player who wins the
// levels in order and saves for the best bike on show rides at `number`. The dearer bike is not
// always the better one, so it is the best by the garage's stat bars.
int BikeAffordableAt(int number) {
    int coins = 0;
    for (const LevelPlan& p : LevelPlans())
        if (p.number < number && p.isRewardBase) coins += p.coinReward;
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    std::size_t best = 0;
    for (std::size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].price <= coins && StatsTotal(vehicles[i]) > StatsTotal(vehicles[best])) best = i;
    return static_cast<int>(best);
}

Outcome Race(int number, Environment environment, int bike) {
    Engine engine;
    LevelRace race;
    StartLevelRace(engine.activeScene(), number, environment, true, bike, race);
    Outcome out;
    if (!race.director) return out;
    const LevelPlan& plan = LevelPlans()[std::size_t(number)];
    const int playerPasses = plan.twoPassGate ? 2 : 1;
    const kit::RacePath& path = *race.site.course.path;
    // Fifty km/h on average at the least, with the countdown and a respawn or two on top: a
    // rider held up for long at a hazard or a wall counts as stuck.
    const double limit = path.length() / 14.0 + 20.0;
    for (int i = 0; i < plan.opponents; ++i)
        out.field += (i ? "," : "") + std::to_string(LevelOpponentBike(number, i));
    std::vector<kit::Racer*> riders = race.opponents;
    riders.push_back(race.player);
    auto entries = [&](const kit::Racer* r) {
        auto it = race.entriesOf.find(&r->gameObject());
        return it == race.entriesOf.end() ? 0 : it->second;
    };
    auto arrived = [&](const kit::Racer* r) { return entries(r) >= (r == race.player ? playerPasses : 1); };
    constexpr double kStep = 1.0 / 50.0;
    for (double t = 0.0; t < limit; t += kStep) {
        engine.Step(kStep);
        for (const kit::Racer* r : riders)
            out.lowest = std::min(out.lowest, r->transform().position().y - race.site.floorHeight);
        if (!out.playerDone && arrived(race.player)) {
            out.playerDone = true;
            out.ahead = race.opponentEntries;
            out.playerTime = race.director->raceTime();
        }
        if (out.thirdTime < 0.0 && race.opponentEntries >= 3) out.thirdTime = race.director->raceTime();
        // Over the line a rider's race is done: park it, as the finish does.
        for (kit::Racer* r : riders)
            if (arrived(r) && r->bike) r->bike->held = true;
        if (std::all_of(riders.begin(), riders.end(), arrived)) {
            out.lastTime = race.director->raceTime();
            break;
        }
    }
    for (const kit::Racer* r : riders)
        if (!arrived(r)) {
            ++out.stuck;
            const glm::vec3 p = r->transform().position();
            out.report += r->displayName + " short at " + std::to_string(int(r->distance)) + " m of " +
                          std::to_string(int(path.length())) + ", " + std::to_string(r->lateral) +
                          " m across, y " + std::to_string(p.y) + "; ";
        }
    return out;
}

class LevelRaceTest : public ::testing::TestWithParam<Environment> {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
};

TEST_P(LevelRaceTest, EveryLevelIsWonOnTheBikeItsCoinsBuyAndRiddenToTheFinishByTheWholeField) {
    const Environment environment = GetParam();
    for (int n = 0; n < kLevelCount; ++n) {
        const auto started = std::chrono::steady_clock::now();
        const int bike = BikeAffordableAt(n);
        const Outcome out = Race(n, environment, bike);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double margin = out.thirdTime - out.playerTime;  // seconds to spare before the cut-off
        std::printf(
            "level %2d %-5s bike %d vs %-9s %-6s: player %6.1f s (%d opponents ahead, %+5.1f s to the "
            "third), last "
            "rider %6.1f s, stuck %d (%.1f s to run)\n",
            n, EnvironmentOf(environment).name.c_str(), bike, out.field.c_str(),
            kit::AiDifficultyName(LevelPlans()[std::size_t(n)].difficulty), out.playerTime, out.ahead, margin,
            out.lastTime, out.stuck, wall);
        EXPECT_TRUE(out.playerDone) << "level " << n << ": the player never reached the finish gate";
        EXPECT_LT(out.ahead, 3) << "level " << n << " on bike " << bike << ": lost, " << -margin
                                << " s behind the third opponent";
        // A newcomer's first race: won on the starter bike with time to spare.
        if (n == 0) {
            EXPECT_GT(margin, 3.0) << "level 0 is too close a race for a first try";
        }
        EXPECT_EQ(out.stuck, 0) << "level " << n << ": " << out.report;
        EXPECT_GT(out.lowest, 0.0f) << "level " << n << ": a bike fell through the world";
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, LevelRaceTest,
                         ::testing::Values(Environment::Grass, Environment::Snow, Environment::City),
                         [](const auto& info) { return EnvironmentOf(info.param).name; });

}  // namespace
}  // namespace ks::content
