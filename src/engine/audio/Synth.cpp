// Oscillators run on a phase accumulator so glides stay continuous; noise is xorshift32.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ks {

float Envelope::Level(double t, double held) const {
    if (t < 0.0) return 0.0f;
    auto holding = [this](double at) -> double {
        if (at < attack) return attack > 0.0f ? at / attack : 1.0;
        at -= attack;
        if (at < decay) return 1.0 - (1.0 - sustain) * (at / decay);
        return sustain;
    };
    if (t < held) return static_cast<float>(holding(t));
    const double r = t - held;
    if (r >= release) return 0.0f;
    return static_cast<float>(holding(held) * (1.0 - r / release));
}

Phasor::Phasor(double hz, int sampleRate, double phase, double amplitude, double decaySeconds) {
    const double step = 2.0 * std::numbers::pi * hz / std::max(1, sampleRate);
    const double shrink =
        decaySeconds > 0.0 ? std::exp(-1.0 / (decaySeconds * std::max(1, sampleRate))) : 1.0;
    re_ = amplitude * std::cos(phase);
    im_ = amplitude * std::sin(phase);
    cr_ = shrink * std::cos(step);
    ci_ = shrink * std::sin(step);
}

Synth::Synth(int sampleRate, std::uint32_t seed) : rate_(sampleRate), noise_(seed ? seed : 0x9E3779B9u) {
    if (sampleRate < 1) throw std::invalid_argument("synth sample rate must be positive");
}

std::size_t Synth::SampleCount(double seconds) const {
    if (!std::isfinite(seconds) || seconds <= 0.0) return 0;
    return static_cast<std::size_t>(std::llround(seconds * rate_));
}

float Synth::NextNoise() {
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    return static_cast<float>(noise_) / 2147483648.0f - 1.0f;
}

std::vector<float> Synth::Tone(Waveform wave, float frequency, double seconds, float amplitude,
                               float toFrequency, float duty) {
    const std::size_t n = SampleCount(seconds);
    std::vector<float> out(n);
    const double from = std::max(0.0f, frequency);
    const double to = toFrequency > 0.0f ? toFrequency : from;
    double phase = 0.0;
    float held = NextNoise();
    for (std::size_t i = 0; i < n; ++i) {
        float v = 0.0f;
        switch (wave) {
            case Waveform::Sine:
                v = static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
                break;
            case Waveform::Square:
                v = phase < duty ? 1.0f : -1.0f;
                break;
            case Waveform::Saw:
                v = static_cast<float>(2.0 * phase - 1.0);
                break;
            case Waveform::Triangle:
                v = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
                break;
            case Waveform::Noise:
                v = from > 0.0 ? held : NextNoise();
                break;
        }
        out[i] = v * amplitude;
        const double f = from + (to - from) * (static_cast<double>(i) / static_cast<double>(n));
        phase += f / rate_;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            if (wave == Waveform::Noise) held = NextNoise();
        }
    }
    return out;
}

void Synth::ApplyEnvelope(std::vector<float>& samples, const Envelope& envelope, double held) const {
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] *= envelope.Level(static_cast<double>(i) / rate_, held);
}

void Synth::LowPass(std::vector<float>& samples, float cutoffHz) const {
    if (!(cutoffHz > 0.0f)) return;
    // One pole: y += a (x - y), with a from the RC time constant of the cutoff.
    const double dt = 1.0 / rate_;
    const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    const float a = static_cast<float>(dt / (rc + dt));
    float y = 0.0f;
    for (float& x : samples) {
        y += a * (x - y);
        x = y;
    }
}

void Synth::LowPassLoop(std::vector<float>& samples, float cutoffHz) const {
    if (!(cutoffHz > 0.0f) || samples.empty()) return;
    const double dt = 1.0 / rate_;
    const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    const float a = static_cast<float>(dt / (rc + dt));
    float y = 0.0f;
    for (const float x : samples) y += a * (x - y);
    for (float& x : samples) {
        y += a * (x - y);
        x = y;
    }
}

std::vector<float> Synth::Play(const Instrument& instrument, float frequency, double held, float velocity) {
    const double length = std::max(0.0, held) + std::max(0.0f, instrument.envelope.release);
    std::vector<float> s =
        Tone(instrument.wave, frequency, length, instrument.amplitude * velocity, 0.0f, instrument.duty);
    ApplyEnvelope(s, instrument.envelope, held);
    LowPass(s, instrument.lowPassHz);
    return s;
}

std::vector<float> Synth::Sequence(const Instrument& instrument, const std::vector<Note>& notes,
                                   double seconds, bool wrap) {
    std::vector<float> out(SampleCount(seconds));
    for (const Note& note : notes) {
        if (!std::isfinite(note.time) || note.time < 0.0) continue;
        const std::size_t at = SampleCount(note.time);
        if (wrap && !out.empty() && at >= out.size()) continue;
        Mix(out, Play(instrument, note.frequency, note.duration, note.velocity), 1.0f, at, wrap);
    }
    if (!wrap) out.resize(SampleCount(seconds));
    return out;
}

void Synth::Mix(std::vector<float>& into, const std::vector<float>& add, float gain, std::size_t offset,
                bool wrap) {
    if (wrap && !into.empty()) {
        for (std::size_t i = 0; i < add.size(); ++i) into[(offset + i) % into.size()] += add[i] * gain;
        return;
    }
    if (into.size() < offset + add.size()) into.resize(offset + add.size(), 0.0f);
    for (std::size_t i = 0; i < add.size(); ++i) into[offset + i] += add[i] * gain;
}

void Synth::Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0.0f;
    for (float v : samples) loudest = std::max(loudest, std::abs(v));
    if (loudest <= 0.0f) return;
    const float k = peak / loudest;
    for (float& v : samples) v *= k;
}

std::vector<Note> Synth::Steps(float bpm, int stepsPerBeat, const std::vector<float>& frequencies,
                               float gate) {
    std::vector<Note> notes;
    if (!(bpm > 0.0f) || stepsPerBeat < 1) return notes;
    const double step = 60.0 / bpm / stepsPerBeat;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        if (frequencies[i] > 0.0f)
            notes.push_back({static_cast<double>(i) * step, frequencies[i], step * gate});
    return notes;
}

float Synth::NoteFrequency(int midiNote) {
    return static_cast<float>(440.0 * std::pow(2.0, (midiNote - 69) / 12.0));
}

std::shared_ptr<AudioClip> Synth::Clip(std::string name, std::vector<float> samples) const {
    for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return AudioClip::FromFloat(std::move(name), 1, rate_, std::move(samples));
}

}  // namespace ks
