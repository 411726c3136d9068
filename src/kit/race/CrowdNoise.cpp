#include "kit/race/CrowdNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

constexpr int kRate = 44100;
constexpr double kLoopSeconds = 2.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kSettlePerSecond = 0.18f;  // a roar dies down over about five seconds

// Whole cycles in the loop, so every voice comes round to where it began.
double InLoop(double hz) {
    return std::max(1.0, std::round(hz * kLoopSeconds)) / kLoopSeconds;
}

}  // namespace

std::shared_ptr<AudioClip> CrowdClip() {
    static const auto* const clip = new std::shared_ptr<AudioClip>([] {
        // Many voices talking at once: each a buzzing voice with a wavering pitch, in syllables
        // and phrases of its own, over a wash of breath. The same seed gives the same crowd.
        Synth synth(kRate, 41);
        const std::size_t n = synth.SampleCount(kLoopSeconds);
        if (Synth::silent) return synth.Silent("Crowd", n);
        std::vector<float> out(n, 0.0f);
        std::uint32_t dice = 41;
        const auto roll = [&dice] {  // 0..1
            dice ^= dice << 13;
            dice ^= dice >> 17;
            dice ^= dice << 5;
            return static_cast<double>(dice) / 4294967296.0;
        };
        constexpr int kVoices = 10;
        for (int v = 0; v < kVoices; ++v) {
            const double pitch = InLoop(105.0 + 150.0 * roll());
            const double vibrato = InLoop(4.0 + 2.0 * roll()), sway = 6.0 + 8.0 * roll();
            const double syllables = InLoop(3.0 + 2.5 * roll()), phrases = InLoop(0.5 + roll());
            const double phaseA = kTwoPi * roll(), phaseB = kTwoPi * roll();
            const double gain = 0.6 + 0.4 * roll();
            Phasor wave(vibrato, kRate), say(syllables, kRate, phaseA), phrase(phrases, kRate, phaseB);
            const double depth = sway / (kTwoPi * vibrato);
            for (std::size_t i = 0; i < n; ++i) {
                const double cycles = pitch * static_cast<double>(i) / kRate + depth * wave.sin();
                const double buzz = 2.0 * (cycles - std::floor(cycles)) - 1.0;
                const double syllable = 0.5 + 0.5 * say.sin();
                out[i] += static_cast<float>(gain * buzz * syllable * syllable * (0.5 + 0.5 * phrase.sin()));
                wave.Step();
                say.Step();
                phrase.Step();
            }
        }
        // Voices heard across a stand: the buzz softened, the boom taken out.
        synth.LowPassLoop(out, 1800.0f);
        std::vector<float> boom = out;
        synth.LowPassLoop(boom, 220.0f);
        for (std::size_t i = 0; i < n; ++i) out[i] -= boom[i];
        Synth::Normalize(out, 0.7f);
        std::vector<float> breath = synth.Tone(Waveform::Noise, 0.0f, kLoopSeconds);
        synth.LowPassLoop(breath, 2500.0f);
        std::vector<float> low = breath;
        synth.LowPassLoop(low, 400.0f);
        for (std::size_t i = 0; i < n; ++i) breath[i] -= low[i];
        Synth::Normalize(breath, 0.35f);
        Synth::Mix(out, breath);
        Synth::Normalize(out, 0.8f);
        return synth.Clip("Crowd", std::move(out));
    }());
    return *clip;
}

void CrowdNoise::Awake() {
    if (source) return;
    auto& s = gameObject().AddComponent<AudioSource>();
    s.clip = CrowdClip();
    s.loop = true;
    s.playOnAwake = false;
    s.spatialBlend = 1.0f;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.volume = calm;
    source = &s;
}

void CrowdNoise::Update() {
    excitement_ = Mathf::MoveTowards(excitement_, 0.0f, kSettlePerSecond * Time::deltaTime);
    if (const RaceDirector* director = RaceDirector::instance.get()) {
        int laps = 0;
        for (const Ref<Racer>& racer : director->racers)
            if (const Racer* r = racer.get()) laps += r->lap;
        const RacePhase phase = director->phase();
        if (director != seen_) {  // a new race: nothing so far is news
            seen_ = director;
            seenPhase_ = phase;
            seenFinishers_ = director->finishers().size();
            seenLaps_ = laps;
        }
        if (phase == RacePhase::Countdown) Cheer(0.55f);  // on their feet for the start
        if (phase == RacePhase::Racing && seenPhase_ == RacePhase::Countdown) Cheer(1.0f);  // GO
        if (director->finishers().size() > seenFinishers_) Cheer(1.0f);
        if (laps > seenLaps_) Cheer(0.5f);
        seenPhase_ = phase;
        seenFinishers_ = director->finishers().size();
        seenLaps_ = laps;
    }
    if (AudioSource* s = source.get()) {
        s->volume = calm + (1.0f - calm) * excitement_;
        s->pitch = 1.0f + 0.08f * excitement_;  // a roar is higher than talk
        if (!s->isPlaying() && s->isActiveAndEnabled() && s->clip) s->Play();
    }
}

}  // namespace ks::kit
