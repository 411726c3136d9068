// What the garage costs: building the "Main Menu" scene when a player opens it (showroom, bikes,
// panels, the race options card and the settings panel), one headless frame of vehicle selection
// with the UI laid out and drawn, and a race start from there.
#include <benchmark/benchmark.h>

#include "content/MenuScene.h"
#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "menu/MenuManager.h"
#include "scenes/SceneNames.h"

namespace {

using namespace ks;

struct Garage {
    MemoryPrefs store;
    Engine engine;
    UIModule& ui = engine.AddModule<UIModule>();
    Garage() {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        MenuManager::FirstOpen = false;
        engine.AddModule<PhysicsWorld>();
        content::RegisterMenuScene(engine);
    }
    ~Garage() { PlayerPrefs::Use(nullptr); }
    void Open() {
        engine.LoadScene(scenes::MainMenu);
        engine.Step(1.0 / 60.0);
        engine.Step(1.0 / 60.0);
    }
};

void BM_OpenGarage(benchmark::State& state) {
    Garage garage;
    for (auto _ : state) garage.Open();
}
BENCHMARK(BM_OpenGarage)->Unit(benchmark::kMillisecond);

void BM_VehicleSelectFrame(benchmark::State& state) {
    Garage garage;
    garage.Open();
    MenuManager::Instance->VehicleSelect();
    DrawList2D list;
    for (auto _ : state) {
        garage.engine.Step(1.0 / 60.0);
        list.Clear();
        garage.ui.Draw(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.counters["quads"] = static_cast<double>(list.quads().size());
}
BENCHMARK(BM_VehicleSelectFrame)->Unit(benchmark::kMicrosecond);

// RACE clicked in vehicle selection until the race scene has run its first frame: the loading
// sequence, the track's build and the switch. "frames" counts the frames from the click.
void BM_RaceStart(benchmark::State& state) {
    Log::Init({.console = false});
    MemoryPrefs store;
    PlayerPrefs::Use(&store);
    MenuManager::FirstOpen = false;
    int frames = 0;
    {
        Engine engine;
        InputModule& input = engine.AddModule<InputModule>();
        engine.AddModule<UIModule>();
        engine.AddModule<PhysicsWorld>();
        content::RegisterScenes(engine);
        for (auto _ : state) {
            state.PauseTiming();
            engine.LoadScene(scenes::MainMenu);
            engine.Step(1.0 / 60.0);
            engine.Step(1.0 / 60.0);
            MenuManager::Instance->VehicleSelect();
            engine.Step(1.0 / 60.0);
            const GameObject* race = GameObject::Find("Play");
            const glm::vec2 at = Canvas::ToScreen(RectTransform::CanvasRectOf(*race)).centre();
            input.PressPointer(at);
            engine.Step(1.0 / 60.0);
            input.ReleasePointer(at);
            state.ResumeTiming();
            frames = 0;
            while (engine.activeScene().name() != content::kRaceTrackScene && frames < 10) {
                engine.Step(1.0 / 60.0);
                ++frames;
            }
            engine.Step(1.0 / 60.0);
        }
    }
    state.counters["frames"] = frames;
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_RaceStart)->Unit(benchmark::kMillisecond);

}  // namespace
