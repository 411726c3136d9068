// What the race HUD costs a frame in a six-rider race, and how many heap allocations its update makes
// (the clock changes every frame; the aim is none); and a frame with the results up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "kit/hud/RaceHUD.h"
#include "kit/hud/SpeedLines.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counting every allocation of the program; GCC cannot see that these new and delete pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace ks;
using namespace ks::kit;

constexpr double kFrame = 1.0 / 60.0;

struct Race {
    Engine engine;
    RaceDirector* director = nullptr;
    RaceHUD* hud = nullptr;

    explicit Race(RaceType type, std::size_t nameLength = 0) {
        Log::Init({.console = false});
        engine.AddModule<UIModule>();
        auto& d = GameObject::Create("Director").AddComponent<RaceDirector>();
        d.settings.raceType = type;
        d.countdownSeconds = 0.1f;
        d.startingTime = 1e9f;  // no one runs out of time or is knocked out while it is measured
        d.eliminationInterval = 1e9f;
        d.path = std::make_shared<RacePath>(
            std::vector<glm::vec3>{{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}}, 12.0f, true);
        for (int i = 0; i < 6; ++i) {
            GameObject& g = GameObject::Create("Rider");
            g.transform().SetPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
            auto& r = g.AddComponent<Racer>();
            r.displayName = "Rider " + std::to_string(i);
            if (i == 2 && nameLength > 0) r.displayName = std::string(nameLength, 'W');
            r.isPlayer = i == 2;
            d.racers.emplace_back(r);
        }
        director = &d;
        hud = &GameObject::Create("RaceHUD").AddComponent<RaceHUD>();
        for (int i = 0; i < 90; ++i) engine.Step(kFrame);  // through the countdown and GO
    }
};

void HudUpdate(benchmark::State& state) {
    Race race(static_cast<RaceType>(state.range(0)));
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        race.engine.Step(kFrame);  // the clock moves, so the time text changes every frame
        const long before = g_allocations.load();
        state.ResumeTiming();
        race.hud->Update();
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(HudUpdate)
    ->Arg(static_cast<int>(RaceType::Circuit))
    ->Arg(static_cast<int>(RaceType::TimeTrial))
    ->Arg(static_cast<int>(RaceType::Checkpoints))
    ->Arg(static_cast<int>(RaceType::Elimination));

// The whole frame with the HUD up: director, HUD, layout and the overlay's quads.
void RaceFrameWithHud(benchmark::State& state) {
    Race race(RaceType::Circuit);
    for (auto _ : state) race.engine.Step(kFrame);
}
BENCHMARK(RaceFrameWithHud);

// The speed streaks at full strength: moving them and the frame's layout and quads, and the
// allocations of moving them (none expected).
void SpeedLinesAtTopSpeed(benchmark::State& state) {
    Race race(RaceType::Circuit);
    GameObject& canvas = GameObject::Create("StreakCanvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    auto& lines = MakeLayer(canvas, "speedLines").AddComponent<SpeedLines>();
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        lines.Show(1.0f, static_cast<float>(kFrame));
        allocations += g_allocations.load() - before;
        race.engine.Step(kFrame);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(SpeedLinesAtTopSpeed);

// The same with a player name far past what the settings take (one stored by hand): the standings
// show it every frame, so what it costs is what laying it out again each frame would cost.
void RaceFrameWithALongName(benchmark::State& state) {
    Race race(RaceType::Circuit, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) race.engine.Step(kFrame);
}
BENCHMARK(RaceFrameWithALongName)->Arg(20)->Arg(100000);

// A frame with the results up while the field still rides home: the table's slide and, every half
// second, its refresh (standings, gaps foreseen from each rider's pace, the texts).
void ResultsFrameWhileTheFieldRidesHome(benchmark::State& state) {
    Race race(RaceType::Circuit);
    race.director->FinishRacer(*race.director->player());
    for (int i = 0; i < 120; ++i) race.engine.Step(kFrame);  // past the finish moment
    long allocations = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        race.engine.Step(kFrame);
        allocations += g_allocations.load() - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(ResultsFrameWhileTheFieldRidesHome);

}  // namespace
