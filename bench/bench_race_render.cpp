// The whole race drawn at 1280x720 at each quality level: the garage's circuit with five AI riders
// and the player's bike on the autopilot, from twelve seconds in (the field spread and racing).
// Run it under xvfb-run -a (the x11 path players use) or with SDL_VIDEODRIVER=offscreen; with
// neither it picks offscreen itself.
//
// KS_RACE_PICTURES=DIR compares each level's first timed frame, the same in every run of every
// build (fixed frame times from the start), with DIR/race-LEVEL.png (and writes that file
// when it is missing), reporting the pixels that differ: a renderer change that should not alter
// the picture is checked with a run before it and a run after.
//
// KS_FRAGMENT_CENSUS=1 prints, before the timed frames, where 30 frames' pixels go: the samples
// each group of draws wrote (and so the overdraw against the window), the time each group takes
// drawn on its own, and what a present costs once the frame is drawn.
//
// KS_COUNTED_FRAMES=N draws N frames in `DrawCountedFrames` and exits before the timed ones, so that
// callgrind can count the instructions of just those frames, the same on a busy machine as on a
// quiet one (with the rasteriser on the calling thread, its work lands in the count too):
//   LP_NUM_THREADS=0 KS_COUNTED_FRAMES=10 SDL_VIDEODRIVER=offscreen valgrind --tool=callgrind
//     --collect-atstart=no --toggle-collect='*DrawCountedFrames*' build/bench_race_render
//     --benchmark_filter='BM_RaceRender/1/'
#include "content/Scenes.h"
#include "content/TrackScene.h"
#include "engine/app/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "kit/KitKeys.h"
#include "support/Viewer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace ks;

// Pixels of `b` unlike `a`, and the largest difference of one channel.
std::pair<long, int> Difference(const PixelImage& a, const PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return {long(b.rgba.size() / 4), 255};
    long pixels = 0;
    int most = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        pixels += d > 0;
        most = std::max(most, d);
    }
    return {pixels, most};
}

// CPU time of every thread of the process so far: a software renderer's rasteriser threads
// included, so the work a frame takes shows even on a busy machine.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The census of KS_FRAGMENT_CENSUS, printed as a table.
void PrintCensus(Engine& engine, WindowBackend& window, Renderer& renderer, const std::string& level) {
    constexpr int kFrames = 30;
    std::vector<Renderer::GroupCost> total;
    renderer.SetCountingFragments(true);
    for (int i = 0; i < kFrames; ++i) {
        engine.Step(1.0 / 60);
        window.Present();
        for (const auto& g : renderer.groupCosts()) {
            auto it =
                std::find_if(total.begin(), total.end(), [&](const auto& t) { return t.group == g.group; });
            if (it == total.end()) it = total.insert(total.end(), {g.group, 0, 0.0});
            it->samples += g.samples;
            it->ms += g.ms;
        }
    }
    renderer.SetCountingFragments(false);
    double present = 0.0, frame = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        const double start = NowMs();
        engine.Step(1.0 / 60);
        renderer.Finish();
        const double drawn = NowMs();
        window.Present();
        renderer.Finish();
        present += NowMs() - drawn;
        frame += NowMs() - start;
    }
    const double pixels = 1280.0 * 720.0;
    long long samples = 0;
    double ms = 0.0;
    std::printf("\n%s: where a frame's pixels go (mean of %d frames)\n", level.c_str(), kFrames);
    std::printf("  %-28s %12s %9s %10s\n", "group", "samples", "x window", "ms alone");
    for (const auto& g : total) {
        samples += g.samples;
        ms += g.ms;
        std::printf("  %-28s %12.0f %9.3f %10.2f\n", g.group.c_str(), double(g.samples) / kFrames,
                    double(g.samples) / kFrames / pixels, g.ms / kFrames);
    }
    std::printf("  %-28s %12.0f %9.3f %10.2f\n", "all", double(samples) / kFrames,
                double(samples) / kFrames / pixels, ms / kFrames);
    double area = 0.0, textured = 0.0, clear = 0.0;
    const auto& quads = DrawList2D::Overlay().quads();
    for (const Quad2D& q : quads) {
        const double a = std::abs(double(q.max.x - q.min.x) * double(q.max.y - q.min.y));
        area += a;
        if (q.texture) textured += a;
        if (q.colour.a <= 0.002f) clear += a;
    }
    std::printf("  the overlay: %zu quads over %.0f pixels (%.0f textured, %.0f see-through)\n", quads.size(),
                area, textured, clear);
    std::printf("  present (swap) %.2f ms; a whole frame drawn and presented, waited for: %.2f ms\n\n",
                present / kFrames, frame / kFrames);
}

// Kept out of line so that a profiler can be told to count inside it alone.
[[gnu::noinline]] void DrawCountedFrames(Engine& engine, WindowBackend& window, Renderer& renderer,
                                         int frames) {
    for (int i = 0; i < frames; ++i) {
        window.PollEvents();
        engine.Step(1.0 / 60);
        window.Present();
        renderer.Finish();
    }
}

void BM_RaceRender(benchmark::State& state) {
    Log::Init({.console = false});
    if (!WindowBackend::DisplayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MemoryPrefs prefs;
    PlayerPrefs::Use(&prefs);
    prefs.SetInt(kit::keys::Opponents, 5);
    prefs.SetInt(kit::keys::Laps, 50);
    content::SetTrackAutopilot(true);
    QualitySettings::SetQualityLevel(int(state.range(0)));
    // One window for the whole run: SDL is not always willing to open its video again after a quit.
    static WindowBackend window([] {
        WindowOptions wo;
        wo.vsync = false;  // measure the drawing, not the display's refresh
        return wo;
    }());
    {
        Engine engine;
        // Watched from the start, as in a window: the course cut into cells, the bikes' far levels.
        engine.AddModule<Viewer>();
        content::RegisterScenes(engine);
        engine.LoadScene(content::kRaceTrackScene);
        // Through the countdown and into the first bends with nothing drawn, then the renderer.
        engine.RunFor(12.0);
        window.Attach(engine);
        Renderer* renderer = engine.GetModule<Renderer>();
        for (int i = 0; i < 10; ++i) {  // shaders compiled and meshes uploaded
            engine.Step(1.0 / 60);
            window.Present();
        }
        renderer->Finish();
        const PixelImage first = std::getenv("KS_RACE_PICTURES") ? renderer->Capture() : PixelImage{};
        if (std::getenv("KS_FRAGMENT_CENSUS"))
            PrintCensus(engine, window, *renderer, QualitySettings::current().name);
        if (const char* frames = std::getenv("KS_COUNTED_FRAMES")) {
            DrawCountedFrames(engine, window, *renderer, std::max(1, std::atoi(frames)));
            std::fflush(nullptr);
            std::_Exit(0);
        }
        const double cpuBefore = ProcessCpuMs();
        for (auto _ : state) {
            window.PollEvents();
            engine.Step(1.0 / 60);
            window.Present();
            renderer->Finish();
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["cpu_ms_a_frame"] =
            (ProcessCpuMs() - cpuBefore) / double(std::max<int64_t>(1, state.iterations()));
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["triangles"] = renderer->stats().triangles;
        state.SetLabel(QualitySettings::current().name + " on " + renderer->deviceName());
        if (const char* dir = std::getenv("KS_RACE_PICTURES"); dir && *dir) {
            const std::string name = "race-" + QualitySettings::current().name;
            const auto reference = std::filesystem::path(dir) / (name + ".png");
            if (auto before = PngFile::Read(reference)) {
                const auto [pixels, most] = Difference(*before, first);
                state.counters["differing_pixels"] = double(pixels);
                state.counters["largest_difference"] = most;
                PngFile::Write(std::filesystem::path(dir) / (name + "-now.png"), first);
            } else {
                PngFile::Write(reference, first);
            }
        }
    }
    content::SetTrackAutopilot(false);
    PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_RaceRender)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
