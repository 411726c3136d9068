// What building a screen costs on the frame it opens: the race HUD's whole widget tree, a
// settings-sized panel from the themed builders and the avatars' first draw; and a counting
// label's step.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Icons.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "kit/hud/RaceHUD.h"
#include "profile/NumberCounter.h"

namespace {

using namespace ks;

constexpr double kFrame = 1.0 / 60.0;

// Built, then destroyed outside the timing, so every iteration builds into the same empty scene.
void BuildRaceHud(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.AddModule<UIModule>();
    for (auto _ : state) {
        auto& hud = GameObject::Create("RaceHUD").AddComponent<kit::RaceHUD>();
        state.PauseTiming();
        Object::Destroy(hud.gameObject());
        engine.Step(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BuildRaceHud)->Unit(benchmark::kMicrosecond);

// Twelve rows of a label beside a slider, a toggle or a drop-down, with an icon, and the buttons.
void BuildSettingsPanel(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    engine.AddModule<UIModule>();
    for (auto _ : state) {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        GameObject& panel = MakePanel(canvas, "Panel", {{0.5f, 0.5f}, {900.0f, 640.0f}});
        for (int i = 0; i < 12; ++i) {
            const float y = -24.0f - 48.0f * static_cast<float>(i);
            const std::string name = "Row" + std::to_string(i);
            MakeLabel(panel, name, name, {{0.0f, 1.0f}, {300.0f, 44.0f}, {24.0f, y}});
            const Spot control{{1.0f, 1.0f}, {420.0f, 44.0f}, {-24.0f, y}};
            if (i % 3 == 0) MakeSlider(panel, name + "Slider", control, 0.5f);
            if (i % 3 == 1) MakeToggle(panel, name + "Toggle", name, control, true);
            if (i % 3 == 2) MakeDropdown(panel, name + "Choice", {"Low", "Medium", "High"}, control);
            MakeIcon(panel, name + "Lock", Icon::Padlock, {{0.0f, 1.0f}, {36.0f, 36.0f}, {330.0f, y}},
                     Theme::fail);
        }
        MakeButton(panel, "Back", "BACK", {{0.0f, 0.0f}, {200.0f, 72.0f}, {24.0f, 24.0f}});
        MakeButton(panel, "Apply", "APPLY", {{1.0f, 0.0f}, {200.0f, 72.0f}, {-24.0f, 24.0f}}, true);
        state.PauseTiming();
        Object::Destroy(canvas);
        engine.Step(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BuildSettingsPanel)->Unit(benchmark::kMicrosecond);

// The riders' avatars are drawn once, the first time the garage's profile is built: this one
// iteration is that first draw of all six (and the glow ring).
void DrawAvatarsOnce(benchmark::State& state) {
    for (auto _ : state) {
        for (int k = 0; k < kAvatarCount; ++k) benchmark::DoNotOptimize(AvatarTexture(k).get());
        benchmark::DoNotOptimize(GlowRingTexture().get());
    }
}
BENCHMARK(DrawAvatarsOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

// A count's step: the format of the number and the label's text, once per 1/30 s while it runs.
void NumberCounterFormat(benchmark::State& state) {
    NumberCounter counter;
    counter.locale = std::locale(std::locale::classic(), new std::numpunct<char>);
    std::int64_t v = 1234567;
    for (auto _ : state) benchmark::DoNotOptimize(counter.Format(++v));
}
BENCHMARK(NumberCounterFormat);

}  // namespace
