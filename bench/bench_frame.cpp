// One engine frame with 2,000 ticking objects and 500 running sequences.
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ks;

class Ticker : public Component {
  public:
    void Update() override { transform().Rotate({0.0f, 30.0f * Time::deltaTime, 0.0f}); }
};

// Never finishes: each round waits 0.1 s and then one more frame, so every sequence started stays
// alive through the whole measurement, some waiting on the clock and some on the next frame.
Sequence Pulse() {
    for (;;) {
        co_await WaitForSeconds{0.1};
        co_await NextFrame{};
    }
}

void BM_Frame(benchmark::State& state) {
    Engine engine;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 2000; ++i) {
        GameObject& g = GameObject::Create("Obj" + std::to_string(i));
        tickers.push_back(&g.AddComponent<Ticker>());
    }
    for (int i = 0; i < 500; ++i) tickers[i]->StartSequence(Pulse());
    // One step ahead of the timed loop keeps first-frame work out of the figure.
    engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["sequences"] = static_cast<double>(engine.runningSequenceCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
