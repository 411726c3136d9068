// Frames per second of the Engine Test scene at 1280x720 in a real window, per quality level.
// Run it under xvfb-run -a (the x11 path players use) or with SDL_VIDEODRIVER=offscreen; with
// neither it picks offscreen itself.
#include "content/EngineTestScene.h"
#include "engine/app/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace ks;

void BM_EngineTestScene(benchmark::State& state) {
    Log::Init({.console = false});
    if (!WindowBackend::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    QualitySettings::SetQualityLevel(int(state.range(0)));
    WindowOptions wo;
    wo.vsync = false;  // measure the drawing, not the display's refresh
    WindowBackend window(wo);
    {
        Engine engine;
        window.Attach(engine);
        content::RegisterEngineTestScene(engine);
        engine.LoadScene(content::kEngineTestScene);
        Renderer* renderer = engine.GetModule<Renderer>();
        // The first frames compile shaders and upload meshes.
        for (int i = 0; i < 30; ++i) {
            engine.Step(1.0 / 60);
            window.Present();
        }
        renderer->Finish();
        for (auto _ : state) {
            window.PollEvents();
            engine.Step(1.0 / 60);
            window.Present();
            renderer->Finish();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["triangles"] = renderer->stats().triangles;
        state.SetLabel(QualitySettings::current().name + " on " + window.videoDriver() + ", " +
                       renderer->deviceName());
    }
}
BENCHMARK(BM_EngineTestScene)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
