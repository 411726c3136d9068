// Every race type played out on the race scene, headless: three AI difficulties, an empty and a
// full field, and three players: the autopilot, a player who never touches the controls and a
// novice who holds the throttle and never steers, with the steering assist off and on. Every race must end
// with the results panel, and no bike may ever go below the world's floor. The table of race times is printed
// for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/core/GameObject.h"
#include "kit/KitKeys.h"
#include "kit/hud/RaceHUD.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/RaceSettings.h"
#include "support/GameFixture.h"

namespace ks::content {
namespace {

enum class Rider { Autopilot, Idle, Novice, AssistedNovice };
const char* NameOf(Rider r) {
    return r == Rider::Autopilot ? "autopilot"
           : r == Rider::Idle    ? "idle"
           : r == Rider::Novice  ? "novice"
                                 : "assisted";
}

struct Outcome {
    bool ended = false;   // the race is over and the results panel is up
    double time = 0.0;    // race seconds when it ended
    float lowest = 1e9f;  // the lowest any bike went, metres over the road's nearest point
    int respawns = 0;     // of the opponents
    int playerRespawns = 0;
    double playerTime = 0.0;  // race seconds when the player crossed the line; 0 if they did not
    int outOfTime = 0;        // opponents whose clock ran out (checkpoints)
    float bestScore = 0.0f;   // the opponents' best (speed trap, drift)
    std::string result;       // the player's
};

class RaceScene : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        RegisterScenes(engine);
    }
    void TearDown() override {
        SetTrackAutopilot(false);
        GameFixture::TearDown();
    }

    Outcome Play(kit::RaceType type, kit::AiDifficulty difficulty, int opponents, Rider rider) {
        store.SetString(kit::keys::RaceType, kit::RaceTypeName(type));
        store.SetString(kit::keys::AiDifficulty, kit::AiDifficultyName(difficulty));
        store.SetInt(kit::keys::Opponents, opponents);
        SetTrackAutopilot(rider == Rider::Autopilot);
        OpenScene(kRaceTrackScene);
        Outcome out;
        kit::RaceDirector* race = kit::RaceDirector::instance.get();
        if (!race) return out;
        if (auto* input = GameObject::FindWithTag("Player")->GetComponent<kit::PlayerInput>()) {
            input->autoAcceleration = rider == Rider::Novice || rider == Rider::AssistedNovice;
            input->assist.enabled = rider == Rider::AssistedNovice;
        }
        std::vector<bool> fading(race->racers.size(), false);
        constexpr double kStep = 1.0 / 50.0;
        for (double t = 0.0; t < 900.0; t += kStep) {
            engine.Step(kStep);
            for (std::size_t i = 0; i < race->racers.size(); ++i) {
                const kit::Racer* r = race->racers[i].get();
                const float road = race->path->Project(r->transform().position(), r->distance).point.y;
                out.lowest = std::min(out.lowest, r->transform().position().y - road);
                const bool fade = r->respawnTimer >= 0.0f;
                if (fade && !fading[i]) ++(r->isPlayer ? out.playerRespawns : out.respawns);
                fading[i] = fade;
            }
            const kit::RaceHUD* hud = kit::RaceHUD::instance.get();
            if (race->phase() == kit::RacePhase::Finished && hud && hud->showingResults()) {
                out.ended = true;
                break;
            }
        }
        out.time = race->raceTime();
        for (const auto& r : race->racers) {
            if (r->isPlayer) {
                out.result = race->ResultText(*r);
                if (r->finished) out.playerTime = r->finishTime;
            } else if (r->eliminated && type == kit::RaceType::Checkpoints)
                ++out.outOfTime;
            if (!r->isPlayer) out.bestScore = std::max(out.bestScore, r->score);
        }
        return out;
    }
};

class RaceBatch : public RaceScene, public ::testing::WithParamInterface<kit::RaceType> {};

TEST_P(RaceBatch, EveryRaceEndsWithItsResultsAndNoBikeBelowTheFloor) {
    for (kit::AiDifficulty difficulty :
         {kit::AiDifficulty::Easy, kit::AiDifficulty::Medium, kit::AiDifficulty::Hard})
        for (int opponents : {0, 5})
            for (Rider rider : {Rider::Autopilot, Rider::Idle, Rider::Novice, Rider::AssistedNovice}) {
                // A time trial is ridden alone: the field and its pace do not come into it.
                if (GetParam() == kit::RaceType::TimeTrial &&
                    (opponents > 0 || difficulty != kit::AiDifficulty::Easy))
                    continue;
                const std::string what =
                    fmt::format("{} {} vs {} {}", kit::RaceTypeName(GetParam()), NameOf(rider), opponents,
                                kit::AiDifficultyName(difficulty));
                SCOPED_TRACE(what);
                const Outcome o = Play(GetParam(), difficulty, opponents, rider);
                std::printf(
                    "%-36s ended %d at %6.1f s, player %-10s (%3d respawns) lowest %5.1f m, AI respawns %2d, "
                    "out of time %d, best %.0f\n",
                    what.c_str(), o.ended, o.time, o.result.c_str(), o.playerRespawns, o.lowest, o.respawns,
                    o.outOfTime, o.bestScore);
                EXPECT_TRUE(o.ended);
                // Off the road the ground may lie a few metres lower; deeper than the director's
                // floor (and a frame's fall past it) a bike has left the world.
                EXPECT_GT(o.lowest, -(kit::RaceDirector{}.floorDepth + 2.0f));
            }
}

// A drift race's tyres grip less: the field plans its bends on that grip, so the hardest riders stay
// on their bikes, and they slide through the bends on purpose, for points.
TEST_F(RaceScene, HardRidersDriftForPointsWithoutFallingOff) {
    const Outcome o = Play(kit::RaceType::Drift, kit::AiDifficulty::Hard, 5, Rider::Autopilot);
    ASSERT_TRUE(o.ended);
    EXPECT_LE(o.respawns, 6) << "five riders, three laps";
    EXPECT_GT(o.bestScore, 200.0f);
}

// A newcomer who only holds the throttle finishes the first race with the assist on: three laps of
// the circuit in under four minutes, whatever the field.
TEST_F(RaceScene, AssistedNoviceFinishesThreeLapsInUnderFourMinutes) {
    store.SetInt(kit::keys::Laps, 3);
    for (kit::AiDifficulty difficulty : {kit::AiDifficulty::Easy, kit::AiDifficulty::Hard})
        for (int opponents : {0, 5}) {
            SCOPED_TRACE(fmt::format("vs {} {}", opponents, kit::AiDifficultyName(difficulty)));
            const Outcome o = Play(kit::RaceType::Circuit, difficulty, opponents, Rider::AssistedNovice);
            std::printf("assisted novice vs %d %-6s finished at %6.1f s, %d respawns, %s\n", opponents,
                        kit::AiDifficultyName(difficulty), o.playerTime, o.playerRespawns, o.result.c_str());
            ASSERT_TRUE(o.ended);
            EXPECT_GT(o.playerTime, 0.0) << "the novice crossed the line";
            EXPECT_LT(o.playerTime, 240.0);
        }
}

INSTANTIATE_TEST_SUITE_P(Types, RaceBatch,
                         ::testing::Values(kit::RaceType::Circuit, kit::RaceType::LapKnockout,
                                           kit::RaceType::TimeTrial, kit::RaceType::SpeedTrap,
                                           kit::RaceType::Checkpoints, kit::RaceType::Elimination,
                                           kit::RaceType::Drift),
                         [](const auto& info) { return std::string(kit::RaceTypeName(info.param)); });

}  // namespace
}  // namespace ks::content
