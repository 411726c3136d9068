// A frame of the pendulum alley's race with every rider (the field and the autopilot) seeing the
// pendulums or riding blind: what timing the passes costs. The race runs from GO until the player
// is through the fourth pendulum, and the figure is that stretch's time over its frames.
#include <benchmark/benchmark.h>

#include "content/levels/LevelRace.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "kit/ai/AIRider.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace {

using namespace ks;

void BM_PendulumAlleyFrame(benchmark::State& state) {
    Log::Init({.console = false});
    const bool sees = state.range(0) != 0;
    content::LevelPlans();
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        content::LevelRace race;
        content::StartLevelRace(engine.activeScene(), 12, content::Environment::Grass, true, 1, race);
        std::vector<kit::Racer*> riders = race.opponents;
        riders.push_back(race.player);
        for (kit::Racer* r : riders)
            if (auto* ai = r->gameObject().GetComponent<kit::AIRider>()) ai->seesHazards = sees;
        const float last = race.director->hazards.back().distance + 10.0f;
        engine.RunFor(3.5);  // the countdown
        state.ResumeTiming();
        for (int i = 0; i < 50 * 90 && race.player->distance < last; ++i, ++frames) engine.Step(1.0 / 50);
    }
    // Frames per race: the time per iteration over this is the mean frame.
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PendulumAlleyFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sees")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
