// What the UI costs per frame: laying out and drawing a busy menu, hit-testing a tap, and baking
// a glyph atlas the first time a text size is used.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Motion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIModule.h"

namespace {

using namespace ks;

// A garage-sized menu: ten panels of twenty labelled buttons (200 images, 200 labels), all active.
struct Menu {
    Engine engine;
    UIModule& ui = engine.AddModule<UIModule>();
    Menu() {
        Log::Init({.console = false});
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        for (int p = 0; p < 10; ++p) {
            GameObject& panel = canvas.AddChild("Panel" + std::to_string(p));
            panel.AddComponent<RectTransform>().Stretch(24.0f);
            panel.AddComponent<Image>().colour = Theme::panel;
            for (int b = 0; b < 20; ++b) {
                GameObject& button = panel.AddChild("Button" + std::to_string(b));
                button.AddComponent<RectTransform>().Place(
                    {0, 0}, {240, 64}, {24.0f + 250.0f * (b % 5), 24.0f + 80.0f * (b / 5)});
                button.AddComponent<Image>().cornerRadius = Theme::cornerRadius;
                button.AddComponent<Button>();
                GameObject& label = button.AddChild("Label");
                label.AddComponent<RectTransform>().Stretch();
                Text& t = label.AddComponent<Text>();
                t.text = "Upgrade " + std::to_string(b);
                t.fontSize = Theme::buttonSize;
                t.bold = true;
            }
        }
        engine.Step(1.0 / 60.0);
    }
};

// Arg 0: a 16:9 window at rest; 1: a phone-shaped window, laid out in its safe area; 2: every
// panel easing in (drawn through the scratch list and moved).
void BM_DrawBusyMenu(benchmark::State& state) {
    Menu menu;
    if (state.range(0) == 1) Screen::width = 1560;
    if (state.range(0) == 2) {
        for (const auto& panel : GameObject::Find("Canvas")->children()) {
            panel->SetActive(false);
            panel->AddComponent<ShowTransition>().duration = 10.0f;  // still easing while measured
            panel->SetActive(true);
        }
        menu.engine.Step(1.0 / 60.0);
    }
    DrawList2D list;
    for (auto _ : state) {
        list.Clear();
        menu.ui.Draw(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    state.counters["quads"] = static_cast<double>(list.quads().size());
    Screen::width = Screen::kReferenceWidth;
}
BENCHMARK(BM_DrawBusyMenu)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_HitTestTap(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) benchmark::DoNotOptimize(menu.ui.HandlerAt({400.0f, 600.0f}));
}
BENCHMARK(BM_HitTestTap)->Unit(benchmark::kMicrosecond);

void BM_BakeAtlas(benchmark::State& state) {
    Font::LoadDefaults();
    for (auto _ : state) {
        Font font(std::string(Font::kDefaultDir) + "/DejaVuSans-Bold.ttf");
        benchmark::DoNotOptimize(font.AtlasFor(static_cast<int>(state.range(0))).texture.get());
    }
}
BENCHMARK(BM_BakeAtlas)->Arg(22)->Arg(48)->Arg(72)->Unit(benchmark::kMillisecond);

}  // namespace
