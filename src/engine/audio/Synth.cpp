// Oscillators run on a phase accumulator so glides stay continuous; noise is xorshift32.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace ks {

// Renders mono sound into float vectors. Play makes one note by running Tone for the raw waveform,
// then ApplyEnvelope and LowPass over it; Sequence calls Play per note and adds the results with
// Mix, and Clip wraps finished samples as an AudioClip. The noise state belongs to the whole Synth
// and moves on with every Tone call, so reordering calls changes the noise that follows. Level and
// ApplyEnvelope hold the same arithmetic twice and have to be changed together.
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
    // The fade starts from whatever level the held part had reached. With attack 0.25, held 0.125
    // and release 0.5 that level is 0.5, and at t = 0.375 half the release has gone, leaving 0.25.
    // A release of 0 has already returned above, so it is not divided by.
    return static_cast<float>(holding(held) * (1.0 - r / release));
}

Phasor::Phasor(double hz, int sampleRate, double phase, double amplitude, double decaySeconds) {
    const double step = 2.0 * std::numbers::pi * hz / std::max(1, sampleRate);
    const double shrink =
        decaySeconds > 0.0 ? std::exp(-1.0 / (decaySeconds * std::max(1, sampleRate))) : 1.0;
    re_ = amplitude * std::cos(phase);
    im_ = amplitude * std::sin(phase);
    // Rotation and decay share one complex factor, so a single multiplication in Step does both. A
    // decay of 0.5 s at 44100 Hz shrinks the amplitude to 1/e over 22050 steps.
    cr_ = shrink * std::cos(step);
    ci_ = shrink * std::sin(step);
}

// xorshift cannot leave a state of 0, so a zero seed is swapped for a fixed non-zero one;
// otherwise the noise would be a constant -1.
Synth::Synth(int sampleRate, std::uint32_t seed) : rate_(sampleRate), noise_(seed ? seed : 0x9E3779B9u) {
    if (sampleRate < 1) throw std::invalid_argument("synth sample rate must be positive");
}

// Rounds to the nearest sample, and maps negative, infinite and NaN times to 0 so that none
// reaches the unsigned cast.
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
    // Without a glide each sample's step is from / rate_ exactly, so it is worked out once.
    const bool glides = to != from;
    const double steady = from / rate_;
    double phase = 0.0;
    // Drawn whatever the waveform, so even a sine moves the noise state on by one.
    float held = NextNoise();
    // One loop per waveform, so the choice is made once rather than every sample.
    const auto fill = [&](auto value, auto onWrap) {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = value(phase) * amplitude;
            // Phase counts cycles, not radians. The glide's fraction is i / n, so the target is
            // approached but not reached: 100 to 200 Hz over 4 samples uses 100, 125, 150 and 175.
            phase += glides ? (from + (to - from) * (static_cast<double>(i) / static_cast<double>(n))) / rate_
                            : steady;
            if (phase >= 1.0) {
                // Uses floor rather than subtracting 1, since a frequency above the sample rate
                // can cross several cycles in one step; onWrap still runs once.
                phase -= std::floor(phase);
                onWrap();
            }
        }
    };
    const auto nothing = [] {};
    switch (wave) {
        case Waveform::Sine:
            fill([](double p) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * p)); }, nothing);
            break;
        case Waveform::Square:
            fill([duty](double p) { return p < duty ? 1.0f : -1.0f; }, nothing);
            break;
        case Waveform::Saw:
            fill([](double p) { return static_cast<float>(2.0 * p - 1.0); }, nothing);
            break;
        case Waveform::Triangle:
            fill([](double p) { return static_cast<float>(1.0 - 4.0 * std::abs(p - 0.5)); }, nothing);
            break;
        case Waveform::Noise:
            fill([&](double) { return from > 0.0 ? held : NextNoise(); }, [&] { held = NextNoise(); });
            break;
    }
    return out;
}

namespace {

// The first index in lo..hi at which `past` holds, for a `past` that stays true once it is.
template <typename Past>
std::size_t FirstWhere(std::size_t lo, std::size_t hi, Past past) {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (past(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

}  // namespace

// Envelope::Level sample by sample, split where its stages change (each is crossed once, time only
// growing), so each stage is a plain loop over its samples. The arithmetic is Level's, step for
// step, so the samples are the same to the bit.
void Synth::ApplyEnvelope(std::vector<float>& samples, const Envelope& envelope, double held) const {
    const double rate = rate_;
    const auto time = [rate](std::size_t i) { return static_cast<double>(i) / rate; };
    const double attack = envelope.attack, decay = envelope.decay, sustain = envelope.sustain,
                 release = envelope.release;
    float* s = samples.data();
    const std::size_t n = samples.size();
    // Boundaries are found with Level's own comparisons on time(i), because converting seconds to
    // an index could round a sample into the neighbouring stage. At rate 8 with attack, decay and
    // release 0.25 and held 0.75, the stages end at samples 2, 4, 6 and 8.
    const std::size_t heldEnd = FirstWhere(0, n, [&](std::size_t i) { return !(time(i) < held); });
    const std::size_t attackEnd = FirstWhere(0, heldEnd, [&](std::size_t i) { return !(time(i) < attack); });
    const std::size_t decayEnd =
        FirstWhere(attackEnd, heldEnd, [&](std::size_t i) { return !(time(i) - attack < decay); });
    const std::size_t releaseEnd =
        FirstWhere(heldEnd, n, [&](std::size_t i) { return time(i) - held >= release; });
    for (std::size_t i = 0; i < attackEnd; ++i) s[i] *= static_cast<float>(time(i) / attack);
    for (std::size_t i = attackEnd; i < decayEnd; ++i)
        s[i] *= static_cast<float>(1.0 - (1.0 - sustain) * ((time(i) - attack) / decay));
    for (std::size_t i = decayEnd; i < heldEnd; ++i) s[i] *= static_cast<float>(sustain);
    // The level the release falls from: where the held part had got to.
    double from = sustain;
    // Holding for 0.125 of a 0.25 attack gives 0.5, so the release continues from there instead of
    // jumping to the sustain level.
    if (held < attack)
        from = attack > 0.0 ? held / attack : 1.0;
    else if (held - attack < decay)
        from = 1.0 - (1.0 - sustain) * ((held - attack) / decay);
    for (std::size_t i = heldEnd; i < releaseEnd; ++i)
        s[i] *= static_cast<float>(from * (1.0 - (time(i) - held) / release));
    for (std::size_t i = releaseEnd; i < n; ++i) s[i] *= 0.0f;
}

void Synth::LowPass(std::vector<float>& samples, float cutoffHz) const {
    if (!(cutoffHz > 0.0f)) return;
    // One pole: y += a (x - y), with a from the RC time constant of the cutoff.
    const double dt = 1.0 / rate_;
    const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffHz);
    // Lies between 0 and 1, so y moves toward the input without overshooting; 1000 Hz at 44100
    // gives about 0.125.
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
    // Leaves the samples alone and only brings y to the filter's state at the end of the loop. The
    // trace of the silent start shrinks by 1 - a each sample, so a very short loop settles less.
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
    // The envelope comes before the filter, so the filter also softens its corners.
    ApplyEnvelope(s, instrument.envelope, held);
    LowPass(s, instrument.lowPassHz);
    return s;
}

std::vector<float> Synth::Sequence(const Instrument& instrument, const std::vector<Note>& notes,
                                   double seconds, bool wrap) {
    std::vector<float> out(SampleCount(seconds));
    for (const Note& note : notes) {
        // SampleCount turns a negative or NaN time into 0, which would sound the note at the
        // start, so such notes are skipped here.
        if (!std::isfinite(note.time) || note.time < 0.0) continue;
        const std::size_t at = SampleCount(note.time);
        // Mix would fold this start back into the loop by its modulo; only tails may wrap, so the
        // note is dropped.
        if (wrap && !out.empty() && at >= out.size()) continue;
        Mix(out, Play(instrument, note.frequency, note.duration, note.velocity), 1.0f, at, wrap);
    }
    // Mix grew `out` for tails past the end; this cuts them off.
    if (!wrap) out.resize(SampleCount(seconds));
    return out;
}

void Synth::Mix(std::vector<float>& into, const std::vector<float>& add, float gain, std::size_t offset,
                bool wrap) {
    if (wrap && !into.empty()) {
        // In runs up to the end of `into`, each from its start after the first: the same sums as
        // one loop taking every index modulo the size, without a division a sample.
        const std::size_t n = into.size();
        std::size_t at = offset % n;
        for (std::size_t i = 0; i < add.size();) {
            // With 10 samples in `into`, offset 8 and 5 to add, the runs are 2 from index 8 and
            // then 3 from index 0.
            const std::size_t run = std::min(add.size() - i, n - at);
            float* to = into.data() + at;
            const float* from = add.data() + i;
            for (std::size_t k = 0; k < run; ++k) to[k] += from[k] * gain;
            i += run;
            at = 0;
        }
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
    // 120 bpm with 4 steps per beat gives 0.125 s a step, and a gate of 0.8 holds each note for
    // 0.1 s. Rests still count as steps, so later notes keep their place.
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
    // clamp passes NaN through, so finiteness is tested first; infinities become silence too, not
    // full scale.
    for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return AudioClip::FromFloat(std::move(name), 1, rate_, std::move(samples));
}

}  // namespace ks
