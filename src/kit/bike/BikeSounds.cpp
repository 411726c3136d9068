// Every loop here is built to repeat seamlessly: whole numbers of cycles in its length, pulse and
// noise tails wrapped round to the start, filters run as loops.
#include "kit/bike/BikeSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace ks::kit {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift32: the clips come out the same on every run.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    std::uint32_t state_;
};

void RemoveOffset(std::vector<float>& samples) {
    if (samples.empty()) return;
    double sum = 0.0;
    for (const float v : samples) sum += v;
    const float mean = static_cast<float>(sum / static_cast<double>(samples.size()));
    for (float& v : samples) v -= mean;
}

// One cylinder firing: the exhaust's low ring, a higher ring of the pipe, and a burst of
// combustion noise, each dying away.
struct Pulse {
    float thumpHz, thumpDecay;
    float ringHz, ringDecay, ringGain;
    float rasp, raspDecay;
    float jitter;         // ± share of each firing's strength
    float wander;         // ± share of the firing interval
    float otherCylinder;  // the second cylinder's strength against the first
    float lowPassHz;      // run twice, for a steeper fall above it
    int pops = 0;         // louder cracks of noise: the overrun's burble
};

// One second of firing at kEngineFiringHz, a whole number of firings, so it loops.
std::vector<float> Firing(const Pulse& p, std::uint32_t seed) {
    const auto n = static_cast<long>(kRate);
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    Dice dice(seed);
    const int firings = static_cast<int>(kEngineFiringHz);
    const double interval = 1.0 / kEngineFiringHz;
    const long tail = static_cast<long>(kRate * 0.04);
    for (int k = 0; k < firings; ++k) {
        const double at = (k + p.wander * dice.Next()) * interval;
        float strength = (k % 2 ? p.otherCylinder : 1.0f) * (1.0f + p.jitter * dice.Next());
        float rasp = p.rasp, raspDecay = p.raspDecay;
        // Pops at a few uneven places through the second, not on a beat.
        if (p.pops > 0 && (k * 37 + 11) % firings < p.pops) {
            rasp *= 4.0f;
            raspDecay *= 2.5f;
            strength *= 0.8f;
        }
        // From the first sample at or after the firing, each part dies away as it rings.
        const long start = static_cast<long>(std::ceil(at * kRate));
        const double t = static_cast<double>(start) / kRate - at;
        Phasor thump(p.thumpHz, kRate, kTwoPi * p.thumpHz * t, std::exp(-t / p.thumpDecay), p.thumpDecay);
        Phasor ring(p.ringHz, kRate, kTwoPi * p.ringHz * t, p.ringGain * std::exp(-t / p.ringDecay),
                    p.ringDecay);
        double noise = rasp * std::exp(-t / raspDecay);
        const double noiseFade = std::exp(-1.0 / (raspDecay * kRate));
        for (long i = 0; i < tail; ++i) {
            const double v = thump.sin() + ring.sin() + noise * dice.Next();
            out[static_cast<std::size_t>(((start + i) % n + n) % n)] += strength * static_cast<float>(v);
            thump.Step();
            ring.Step();
            noise *= noiseFade;
        }
    }
    const Synth synth(kRate);
    synth.LowPassLoop(out, p.lowPassHz);
    synth.LowPassLoop(out, p.lowPassHz);
    RemoveOffset(out);
    Synth::Normalize(out, 0.9f);
    return out;
}

// Noise between two corners (a difference of two low-passes), as a loop.
std::vector<float> BandNoise(Synth& synth, double seconds, float lowHz, float highHz) {
    std::vector<float> high = synth.Tone(Waveform::Noise, 0.0f, seconds);
    synth.LowPassLoop(high, highHz);
    std::vector<float> low = high;
    synth.LowPassLoop(low, lowHz);
    for (std::size_t i = 0; i < high.size(); ++i) high[i] -= low[i];
    return high;
}

float Smoothstep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::shared_ptr<AudioClip> EngineOnLoadClip() {
    static const auto* const clip = new std::shared_ptr<AudioClip>([] {
        if (Synth::silent) return Synth(kRate).Silent("Bike Engine", kRate);
        const Pulse pulling{.thumpHz = 110.0f,
                            .thumpDecay = 0.007f,
                            .ringHz = 430.0f,
                            .ringDecay = 0.0025f,
                            .ringGain = 0.55f,
                            .rasp = 0.6f,
                            .raspDecay = 0.0012f,
                            .jitter = 0.22f,
                            .wander = 0.03f,
                            .otherCylinder = 0.82f,
                            .lowPassHz = 3200.0f};
        return Synth(kRate).Clip("Bike Engine", Firing(pulling, 17));
    }());
    return *clip;
}

std::shared_ptr<AudioClip> EngineOffLoadClip() {
    static const auto* const clip = new std::shared_ptr<AudioClip>([] {
        if (Synth::silent) return Synth(kRate).Silent("Bike Engine Coasting", kRate);
        const Pulse coasting{.thumpHz = 105.0f,
                             .thumpDecay = 0.005f,
                             .ringHz = 300.0f,
                             .ringDecay = 0.002f,
                             .ringGain = 0.35f,
                             .rasp = 0.15f,
                             .raspDecay = 0.001f,
                             .jitter = 0.06f,
                             .wander = 0.01f,
                             .otherCylinder = 0.9f,
                             .lowPassHz = 1500.0f,
                             .pops = 3};
        return Synth(kRate).Clip("Bike Engine Coasting", Firing(coasting, 23));
    }());
    return *clip;
}

std::shared_ptr<AudioClip> TyreSquealClip() {
    static const auto* const clip = new std::shared_ptr<AudioClip>([] {
        // A rubbery screech: a few partials wobbling in pitch (whole hertz and whole wobbles a
        // second, so one second loops), over a band of hiss.
        Synth synth(kRate, 11);
        const std::size_t n = synth.SampleCount(1.0);
        if (Synth::silent) return synth.Silent("Tyre Squeal", n);
        std::vector<float> out(n);
        struct Partial {
            double hz, gain;
        };
        constexpr Partial partials[] = {{1150.0, 1.0}, {1730.0, 0.45}, {2310.0, 0.2}};
        Phasor fast(7.0, kRate), slow(3.0, kRate), chatter(11.0, kRate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double wobble = 40.0 / 7.0 * fast.sin() + 25.0 / 3.0 * slow.sin();
            double v = 0.0;
            for (const Partial& p : partials)
                v += p.gain * std::sin(kTwoPi * (p.hz * t + wobble * p.hz / 1150.0));
            out[i] = static_cast<float>(v * (0.75 + 0.25 * chatter.sin()));
            fast.Step();
            slow.Step();
            chatter.Step();
        }
        Synth::Normalize(out, 0.7f);
        Synth::Mix(out, BandNoise(synth, 1.0, 800.0f, 5000.0f), 0.8f);
        Synth::Normalize(out, 0.8f);
        return synth.Clip("Tyre Squeal", std::move(out));
    }());
    return *clip;
}

std::shared_ptr<AudioClip> WindClip() {
    static const auto* const clip = new std::shared_ptr<AudioClip>([] {
        // A dark rush with a little whistle above it, in slow gusts (whole cycles in two seconds).
        Synth synth(kRate, 29);
        if (Synth::silent) return synth.Silent("Wind", synth.SampleCount(2.0));
        std::vector<float> out = synth.Tone(Waveform::Noise, 0.0f, 2.0);
        synth.LowPassLoop(out, 700.0f);
        synth.LowPassLoop(out, 700.0f);
        Synth::Normalize(out, 0.8f);
        std::vector<float> whistle = BandNoise(synth, 2.0, 1200.0f, 2500.0f);
        Synth::Normalize(whistle, 0.8f);
        Synth::Mix(out, whistle, 0.3f);
        Phasor gust(0.5, kRate), flutter(1.5, kRate, 1.0);
        for (float& v : out) {
            v *= static_cast<float>(0.7 + 0.2 * gust.sin() + 0.1 * flutter.sin());
            gust.Step();
            flutter.Step();
        }
        Synth::Normalize(out, 0.8f);
        return synth.Clip("Wind", std::move(out));
    }());
    return *clip;
}

EngineVoice EngineNote(float revs, float load) {
    constexpr float kIdlePitch = 0.5f;  // 40 firings a second at idle, 182 at the limiter
    const float r = std::clamp(std::isfinite(revs) ? revs : 0.0f, kEngineIdleRevs, 1.0f);
    const float l = std::clamp(std::isfinite(load) ? load : 0.0f, 0.0f, 1.0f);
    const float rising = (r - kEngineIdleRevs) / (1.0f - kEngineIdleRevs);
    const float level = 0.45f + 0.55f * rising;
    const float angle = l * std::numbers::pi_v<float> * 0.5f;
    return {kIdlePitch * std::pow(r / kEngineIdleRevs, 0.8f), level * std::sin(angle),
            level * 0.5f * std::cos(angle)};
}

float TyreSqueal(float slipDeg, float skid, float speed) {
    if (!std::isfinite(slipDeg) || !std::isfinite(skid) || !std::isfinite(speed)) return 0.0f;
    const float slide = Smoothstep(4.0f, 20.0f, std::abs(slipDeg));
    const float fade = std::clamp((std::abs(speed) - 2.0f) / 6.0f, 0.0f, 1.0f);
    return std::max(slide, std::clamp(skid, 0.0f, 1.0f)) * fade;
}

WindVoice Wind(float speed) {
    const float n = std::isfinite(speed) ? std::clamp((std::abs(speed) - 3.0f) / 52.0f, 0.0f, 1.0f) : 0.0f;
    return {0.75f * n * std::sqrt(n), 0.75f + 0.6f * n};
}

}  // namespace ks::kit
