// One frame of a race on the garage's circuit with five AI riders and the player's bike (ridden by
// an AI too): race logic, AI, bike physics, the HUD and the overlay's quads a window would draw (no
// GL); the same frame headless, where nobody draws the overlay; and one once the race is over.
#include <benchmark/benchmark.h>

#include <functional>

#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UIModule.h"
#include "kit/KitKeys.h"
#include "kit/race/RaceDirector.h"
#include "support/Viewer.h"

namespace {

using namespace ks;

// Six riders on the garage circuit (50 laps, so nobody finishes), `setup` storing what else the
// race reads; run through the countdown and into the first bends, so the field is spread and
// racing, then `ready` once, and one frame stepped per iteration.
void StepRaceFrames(benchmark::State& state, bool autopilot, const std::function<void(MemoryPrefs&)>& setup,
                    const std::function<void()>& ready = {}, bool drawsOverlay = true) {
    Log::Init({.console = false});
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(kit::keys::Opponents, 5);
    prefs.SetInt(kit::keys::Laps, 50);
    if (setup) setup(prefs);
    content::SetTrackAutopilot(autopilot);
    {
        Engine engine;
        if (drawsOverlay)
            engine.AddModule<Viewer>();
        else
            UIModule::Get().drawsOverlay = false;
        content::RegisterScenes(engine);
        engine.LoadScene(content::kRaceTrackScene);
        engine.RunFor(12.0);
        if (ready) ready();
        for (auto _ : state) engine.Step(1.0 / 60);
        auto* director = kit::RaceDirector::instance.get();
        state.counters["racing"] = director && director->phase() == kit::RacePhase::Racing ? 1 : 0;
    }
    content::SetTrackAutopilot(false);
    PlayerPrefs::Use(nullptr);
}

void BM_RaceFrame(benchmark::State& state) {
    StepRaceFrames(state, true, {});
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

// As the headless game runs it: the HUD keeps its readouts but no overlay is filled.
void BM_RaceFrameHeadless(benchmark::State& state) {
    StepRaceFrames(state, true, {}, {}, false);
}
BENCHMARK(BM_RaceFrameHeadless)->Unit(benchmark::kMicrosecond);

// The same field once the race is over: every bike held, every rider steering itself to a stop
// along the road (which it finds for itself, as nobody tracks it any more).
void BM_RaceOverFrame(benchmark::State& state) {
    StepRaceFrames(state, true, {}, [] {
        if (auto* director = kit::RaceDirector::instance.get()) director->EndRace();
    });
}
BENCHMARK(BM_RaceOverFrame)->Unit(benchmark::kMicrosecond);

// The same frame with the player's own controls holding the throttle, the steering assist off (0)
// or on (1): what the assist adds to a frame.
void BM_RaceFramePlayer(benchmark::State& state) {
    const bool assist = state.range(0) != 0;
    StepRaceFrames(state, false, [assist](MemoryPrefs& prefs) {
        prefs.SetString(kit::keys::AutoAcceleration, "True");
        prefs.SetString(kit::keys::SteeringAssist, assist ? "True" : "False");
    });
}
BENCHMARK(BM_RaceFramePlayer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
