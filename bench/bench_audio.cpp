// What audio costs a frame (the module's end-of-frame update over many 3D sources, silent output)
// and what building sounds at start-up costs (a looping bar of music, an engine hum, and the
// bike's and the crowd's loops, which the first race of a run makes).
#include <benchmark/benchmark.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "kit/bike/BikeSounds.h"
#include "kit/race/CrowdNoise.h"

namespace {

using namespace ks;

void AudioFrameWithSources(benchmark::State& state) {
    Log::Init({.console = false});
    Engine engine;
    GameObject::Create("Camera").AddComponent<AudioListener>();
    Synth synth(22050);
    auto hum = synth.Clip("hum", synth.Tone(Waveform::Saw, 90.0f, 1.0, 0.4f));
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = GameObject::Create("Bike").AddComponent<AudioSource>();
        s.transform().SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
        s.clip = hum;
        s.loop = true;
        s.spatialBlend = 1.0f;
        s.Play();
    }
    auto* audio = AudioModule::Of(&engine);
    for (auto _ : state) audio->EndFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AudioFrameWithSources)->Arg(10)->Arg(200);

void SynthLoopingBar(benchmark::State& state) {
    const Instrument lead{.wave = Waveform::Square,
                          .envelope = {0.01f, 0.1f, 0.6f, 0.1f},
                          .amplitude = 0.3f,
                          .lowPassHz = 2500.0f};
    std::vector<float> melody;
    for (int i = 0; i < 16; ++i)
        melody.push_back(i % 3 == 2 ? 0.0f : Synth::NoteFrequency(60 + (i * 5) % 12));
    for (auto _ : state) {
        Synth synth(44100, 1);
        const auto notes = Synth::Steps(120.0f, 4, melody);
        auto samples = synth.Sequence(lead, notes, 2.0, true);  // one bar at 120 bpm
        benchmark::DoNotOptimize(synth.Clip("bar", std::move(samples)));
    }
}
BENCHMARK(SynthLoopingBar)->Unit(benchmark::kMillisecond);

// Made once per process and kept, so one iteration in a fresh process is the honest figure.
void RaceLoopsFirstUse(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::EngineOnLoadClip());
        benchmark::DoNotOptimize(kit::EngineOffLoadClip());
        benchmark::DoNotOptimize(kit::TyreSquealClip());
        benchmark::DoNotOptimize(kit::WindClip());
        benchmark::DoNotOptimize(kit::CrowdClip());
    }
}
BENCHMARK(RaceLoopsFirstUse)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
