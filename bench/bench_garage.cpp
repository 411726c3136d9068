// What the garage costs: building the "Main Menu" scene when a player opens it (showroom, bikes,
// panels, the race options card and the settings panel), and one headless frame of vehicle
// selection with the UI laid out and drawn.
#include <benchmark/benchmark.h>

#include "content/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DrawList2D.h"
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

}  // namespace
