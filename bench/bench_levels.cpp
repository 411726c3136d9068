// The play scene's load: making all sixteen level objects (only their spawn points) and keeping
// one, and building one level's content when it is switched on (course, setting, gates, hazards,
// and the colliders' first query, as the race's first frame would pay it).
#include <benchmark/benchmark.h>

#include "content/levels/LevelContent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace {

using namespace ks;
using namespace ks::content;

void BM_CreateSixteenLevelObjects(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    LevelPlans();  // the data file is read once per run, not per load
    for (auto _ : state) {
        GameObject& levels = GameObject::Create("Levels");
        for (int n = 0; n < kLevelCount; ++n) CreateLevelObject(levels, n, Environment::Grass, {});
        for (int n = 1; n < kLevelCount; ++n) Object::Destroy(*levels.children()[std::size_t(n)]);
        state.PauseTiming();
        Object::Destroy(levels);
        engine.Step(1.0 / 60);
        state.ResumeTiming();
    }
}

void BM_BuildLevel(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    const int number = int(state.range(0));
    const auto environment = Environment(state.range(1));
    LevelPlans();
    for (auto _ : state) {
        state.PauseTiming();
        GameObject& levels = GameObject::Create("Levels");
        LevelSite site;
        GameObject& level = CreateLevelObject(levels, number, environment, [&](LevelSite& s) { site = s; });
        state.ResumeTiming();
        level.SetActive(true);
        const glm::vec3 over = site.course.GridSlotAt(0).position + glm::vec3(0, 2, 0);
        benchmark::DoNotOptimize(Physics::Raycast({over, {0, -1, 0}}, 10.0f));
        state.PauseTiming();
        Object::Destroy(levels);
        engine.Step(1.0 / 60);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_CreateSixteenLevelObjects)->Unit(benchmark::kMicrosecond);
// The first level, a mid-game loop with hazards, and the longest course, in grass, snow and city.
BENCHMARK(BM_BuildLevel)
    ->ArgsProduct({{0, 8, 15}, {0, 1, 2}})
    ->ArgNames({"level", "env"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
