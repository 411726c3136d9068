// Scene loads as the player meets them: the wall time of the longest frame while a scene loads
// and settles (the load itself counts as part of its first frame), and for a race the time from
// `load` to the countdown's first frame. Headless, so it runs anywhere.
//
// Fonts and music are made once per process, so only the first load in a process shows their
// cost: run one benchmark per process for the honest figure (scripts/bench-loads does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"
#include "kit/race/RaceDirector.h"
#include "scenes/SceneNames.h"

namespace {

using namespace ks;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Loads `scene` and runs `frames` frames, reporting the longest frame (load included in the first)
// and, when a race director appears, the time from the load to its countdown's first frame.
void LoadAndSettle(benchmark::State& state, const char* scene, int frames) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(kit::keys::Opponents, 5);
    content::SetTrackAutopilot(true);
    double longest = 0.0;
    double ready = 0.0;
    for (auto _ : state) {
        Engine engine;
        content::RegisterScenes(engine);
        const auto start = Clock::now();
        auto frameStart = start;
        engine.LoadScene(scene);
        for (int i = 0; i < frames; ++i) {
            engine.Step(1.0 / 60);
            const auto now = Clock::now();
            longest = std::max(longest, Ms(now - frameStart));
            frameStart = now;
            auto* director = kit::RaceDirector::instance.get();
            if (ready == 0.0 && director && director->phase() == kit::RacePhase::Countdown) ready = Ms(now - start);
        }
    }
    state.counters["longest_frame_ms"] = longest;
    if (ready > 0.0) state.counters["load_to_countdown_ms"] = ready;
    content::SetTrackAutopilot(false);
    PlayerPrefs::Use(nullptr);
}

void BM_LoadMenu(benchmark::State& state) {
    LoadAndSettle(state, scenes::MainMenu, 60);
}
BENCHMARK(BM_LoadMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadRace(benchmark::State& state) {
    LoadAndSettle(state, content::kRaceTrackScene, 60);
}
BENCHMARK(BM_LoadRace)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadPlay(benchmark::State& state) {
    LoadAndSettle(state, scenes::GamePlay, 60);
}
BENCHMARK(BM_LoadPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the start-up scene through the splash to the menu, as a launch goes.
void BM_LoadStartupToMenu(benchmark::State& state) {
    LoadAndSettle(state, scenes::Startup, 600);
}
BENCHMARK(BM_LoadStartupToMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
