// The play scene: the wait from a level button to the countdown's first figure (the async change,
// building the scene with its ten bike models and sixteen level objects, building the chosen
// level's course, the race set-up), the same from the scene load alone, and one race frame on the
// last level with its full field (race logic, AI, bike physics, gates, HUD; no drawing).
#include <benchmark/benchmark.h>

#include "content/RaceField.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/race/RaceDirector.h"
#include "scenes/LevelManager.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace {

using namespace ks;

constexpr double kFrame = 1.0 / 60.0;

bool CountdownShowing() {
    const auto* director = kit::RaceDirector::instance.get();
    return director && director->countdownValue() == 3;
}

// Frames until the countdown shows its first figure, at most ten seconds of them.
int StepToCountdown(Engine& engine) {
    int frames = 0;
    while (!CountdownShowing() && frames < 600) {
        engine.Step(kFrame);
        ++frames;
    }
    return frames;
}

void BM_LevelButtonToCountdown(benchmark::State& state) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(keys::mode.name, static_cast<int>(state.range(0)));
    {
        Engine engine;
        content::RegisterScenes(engine);
        int frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            engine.LoadScene(scenes::LevelSelection);
            engine.Step(kFrame);
            engine.Step(kFrame);
            state.ResumeTiming();
            if (auto* levels = LevelManager::instance.get()) levels->LoadCurrentActivity(0);
            frames = StepToCountdown(engine);
        }
        state.counters["frames"] = frames;
    }
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_LevelButtonToCountdown)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SceneLoadToCountdown(benchmark::State& state) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(keys::mode.name, 0);
    {
        Engine engine;
        content::RegisterScenes(engine);
        int frames = 0;
        for (auto _ : state) {
            save_data::Instance.CurrentLevel = static_cast<int>(state.range(0));
            engine.LoadScene(scenes::GamePlay);
            engine.Step(kFrame);  // the old scene, and its countdown, go at the end of this frame
            frames = 1 + StepToCountdown(engine);
        }
        state.counters["frames"] = frames;
    }
    save_data::Instance.CurrentLevel = 1;
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_SceneLoadToCountdown)->Arg(0)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_LevelRaceFrame(benchmark::State& state) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(keys::mode.name, 0);
    content::SetTrackAutopilot(true);
    {
        Engine engine;
        content::RegisterScenes(engine);
        save_data::Instance.CurrentLevel = 15;
        engine.LoadScene(scenes::GamePlay);
        // Through the countdown and into the first bends, so the field is spread and racing.
        engine.RunFor(12.0);
        for (auto _ : state) engine.Step(kFrame);
        auto* director = kit::RaceDirector::instance.get();
        state.counters["racing"] = director && director->phase() == kit::RacePhase::Racing ? 1 : 0;
        state.counters["riders"] = director ? static_cast<double>(director->racers.size()) : 0.0;
    }
    content::SetTrackAutopilot(false);
    save_data::Instance.CurrentLevel = 1;
    PlayerPrefs::Use(nullptr);
}
// 25 s of racing: the field is still on the course at its end.
BENCHMARK(BM_LevelRaceFrame)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
