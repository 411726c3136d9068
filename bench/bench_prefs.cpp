// What saving preferences costs a frame: one Commit of a handful of changed keys on the real
// on-disk store, a frame whose slider writes a value, and opening the store at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace {

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kickstand-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// A typical end-of-lap frame: coins, best lap, the last track, an upgrade and a volume slider.
void CommitFiveChangedKeys(benchmark::State& state) {
    ks::Log::Init({.console = false});
    BenchDir dir;
    auto store = ks::SqlitePrefs::Open(dir.path);
    if (!store->persistent()) {
        state.SkipWithError("no preferences file could be opened");
        return;
    }
    int i = 0;
    // The mean hides the one commit that costs a frame, so the slowest is reported too.
    std::chrono::nanoseconds worst{0};
    for (auto _ : state) {
        store->SetInt("coins", i);
        store->SetFloat("best_lap.harbour", 60.0f + static_cast<float>(i % 1000) * 0.01f);
        store->SetString("last_track", i % 2 ? "harbour" : "quarry");
        store->SetInt("bike.2.engine_level", i % 5);
        store->SetFloat("audio.music_volume", static_cast<float>(i % 100) / 100.0f);
        const auto start = std::chrono::steady_clock::now();
        store->Commit();
        worst = std::max(worst, std::chrono::steady_clock::now() - start);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["worst_us"] = std::chrono::duration<double, std::micro>(worst).count();
}
BENCHMARK(CommitFiveChangedKeys)->Unit(benchmark::kMicrosecond);

// A volume slider being dragged writes every frame; the frame finds the commit step among the
// game's other modules and commits the value (to memory here, to keep the disk out of it).
class Slider : public ks::Component {
  public:
    void Update() override {
        ks::PlayerPrefs::SetFloat("MasterVolume", static_cast<float>(++frames % 100) / 100.0f);
    }
    int frames = 0;
};
class OtherModule : public ks::EngineModule {};

void FrameWithASliderWrite(benchmark::State& state) {
    ks::MemoryPrefs store;
    ks::PlayerPrefs::Use(&store);
    {
        ks::Engine engine;
        for (int m = 0; m < 7; ++m) engine.AddModule<OtherModule>();  // input, UI, physics, audio, ...
        auto& slider = engine.activeScene().CreateObject("Slider").AddComponent<Slider>();
        engine.Step(1.0 / 60.0);
        for (auto _ : state) engine.Step(1.0 / 60.0);
        state.counters["commits"] = static_cast<double>(store.commits) / static_cast<double>(slider.frames);
    }
    ks::PlayerPrefs::Use(nullptr);
}
BENCHMARK(FrameWithASliderWrite)->Unit(benchmark::kMicrosecond);

void OpenExistingStore(benchmark::State& state) {
    ks::Log::Init({.console = false});
    BenchDir dir;
    {
        auto store = ks::SqlitePrefs::Open(dir.path);
        for (int k = 0; k < 200; ++k) store->SetString("key." + std::to_string(k), std::string(64, 'v'));
        store->Commit();
    }
    for (auto _ : state) benchmark::DoNotOptimize(ks::SqlitePrefs::Open(dir.path));
}
BENCHMARK(OpenExistingStore)->Unit(benchmark::kMicrosecond);

}  // namespace
