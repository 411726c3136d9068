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
#include <thread>

#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "content/Sounds.h"
#include "content/TrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UIModule.h"
#include "kit/KitKeys.h"
#include "kit/race/RaceDirector.h"
#include "scenes/SceneNames.h"
#include "support/Viewer.h"

namespace {

using namespace ks;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Loads `scene` and runs `frames` frames, reporting the longest frame (load included in the first)
// and, when a race director appears, the time from the load to its countdown's first frame.
// `paced` holds each frame to 1/60 s of wall time as a window at 60 Hz does, so work started on
// other threads at launch has the time it would have in the game.
void LoadAndSettle(benchmark::State& state, const char* scene, int frames, bool paced) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(kit::keys::Opponents, 5);
    content::SetTrackAutopilot(true);
    double longest = 0.0;
    int longestAt = 0;
    double ready = 0.0;
    content::sounds::StartMusic();          // as the game does at launch
    const content::MenuArtPainter menuArt;  // as the game does when its window opens
    // A scene opened on its own is reached after the title card in the game (two seconds), with
    // the music and the menu's art made.
    if (!paced) {
        content::sounds::MenuMusic();
        content::sounds::RaceMusic();
        content::sounds::RaceMusicAlt();
        content::MenuArtPainter::Start();
        menuArt.Wait();
    }
    for (auto _ : state) {
        Engine engine;
        engine.AddModule<Viewer>();
        engine.AddModule<UIModule>();  // with its fonts baked, as the game starts
        UIModule::PrewarmFonts();
        content::RegisterScenes(engine);
        // The rest of start-up's baking happens over the first frames, before any scene but the
        // first is reached.
        if (!paced)
            for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60);
        const auto start = Clock::now();
        auto frameStart = start;
        engine.LoadScene(scene);
        for (int i = 0; i < frames; ++i) {
            engine.Step(1.0 / 60);
            const auto now = Clock::now();
            if (const double ms = Ms(now - frameStart); ms > longest) {
                longest = ms;
                longestAt = i + 1;
            }
            auto* director = kit::RaceDirector::instance.get();
            if (ready == 0.0 && director && director->phase() == kit::RacePhase::Countdown)
                ready = Ms(now - start);
            if (paced) std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
            frameStart = Clock::now();
        }
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_at"] = longestAt;  // 1: the frame that builds the scene
    if (ready > 0.0) state.counters["load_to_countdown_ms"] = ready;
    content::SetTrackAutopilot(false);
    PlayerPrefs::Use(nullptr);
}

void BM_LoadMenu(benchmark::State& state) {
    LoadAndSettle(state, scenes::MainMenu, 60, false);
}
BENCHMARK(BM_LoadMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadRace(benchmark::State& state) {
    LoadAndSettle(state, content::kRaceTrackScene, 60, false);
}
BENCHMARK(BM_LoadRace)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadPlay(benchmark::State& state) {
    LoadAndSettle(state, scenes::GamePlay, 60, false);
}
BENCHMARK(BM_LoadPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

// The three music loops from nothing, as the launch's worker makes them: the menu's first frame
// waits for whatever is left of this when it comes sooner.
void BM_MakeMusic(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(content::sounds::MenuMusic());
        state.counters["make_ms"] = Ms(Clock::now() - start);
    }
}
BENCHMARK(BM_MakeMusic)->Iterations(1)->Unit(benchmark::kMillisecond);

// The launch: the title card and the splash after it, at a window's pace.
void BM_LoadStartup(benchmark::State& state) {
    LoadAndSettle(state, scenes::Startup, 300, true);
}
BENCHMARK(BM_LoadStartup)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
