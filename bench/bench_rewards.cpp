// What the rewards add to a frame: the spin wheel turning (its texture re-coloured each frame), and
// the advert stand-ins' clock with nothing due.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/ads/AdSandbox.h"
#include "sdk/spinwheel/SpinWheel.h"

namespace {

using namespace ks;

std::vector<spinwheel::WheelPiece> Pieces() {
    std::vector<spinwheel::WheelPiece> out;
    for (int i = 0; i < 6; ++i) out.push_back({i, "x2", 2, 10.0f + i, glm::vec4(1.0f, 0.5f, 0.2f, 1.0f)});
    return out;
}

// One frame of a wheel in mid-spin: the ease moves it every frame, so every frame redraws.
void BM_SpinningWheelFrame(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    spinwheel::SpinWheel* wheel = nullptr;
    engine.RegisterScene("Wheel", [&](Scene& scene) {
        GameObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        wheel = &spinwheel::SpinWheel::Build(canvas, "spinWheel", Pieces(), 240.0f);
        // Never stops while measured, yet turns some 18 degrees a frame: every frame redraws.
        wheel->spinDuration = 1e5;
        wheel->fullTurns = 100000;
    });
    engine.LoadScene("Wheel");
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    wheel->Spin();
    for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_SpinningWheelFrame)->Unit(benchmark::kMicrosecond);

// The same empty frame without it, to compare against.
void BM_EmptyFrame(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadScene("Empty");
    engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// A frame with the advert clock alive and three reports waiting far ahead.
void BM_AdClockIdleFrame(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadScene("Empty");
    engine.Step(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) ads::AdSandbox::After(1e9, [] {});
    for (auto _ : state) engine.Step(1.0 / 60.0);
}
BENCHMARK(BM_AdClockIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
