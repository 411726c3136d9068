// Sounds made in code: oscillators, envelopes, a one-pole low-pass, mixing and a small step
// sequencer, rendered to mono float samples and wrapped as clips. Deterministic: the same seed
// and the same calls give the same samples, so content builds identical sounds on every run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace ks {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// Attack, decay and release in seconds; sustain is a level 0..1.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.8f;
    float release = 0.05f;

    // The level `t` seconds after a note began that is held for `held` seconds (then released).
    float Level(double t, double held) const;
};

struct Instrument {
    Waveform wave = Waveform::Sine;
    Envelope envelope;
    float amplitude = 0.5f;
    float lowPassHz = 0.0f;  // 0: no filter
    float duty = 0.5f;       // the high part of a square wave's cycle
};

struct Note {
    double time;      // seconds from the start of the pattern
    float frequency;  // Hz
    double duration;  // seconds held before the release
    float velocity = 1.0f;
};

// A sine made by turning a phasor a step each sample instead of calling std::sin: cheap for
// long loops, and exact enough over a few seconds. With a decay it dies away as it turns (a
// struck resonance): its amplitude falls by e every `decaySeconds`.
class Phasor {
  public:
    Phasor(double hz, int sampleRate, double phase = 0.0, double amplitude = 1.0, double decaySeconds = 0.0);
    double sin() const { return im_; }
    void Step() {
        const double re = re_ * cr_ - im_ * ci_;
        im_ = re_ * ci_ + im_ * cr_;
        re_ = re;
    }

  private:
    double re_, im_, cr_, ci_;
};

class Synth {
  public:
    explicit Synth(int sampleRate = 44100, std::uint32_t seed = 1);

    int sampleRate() const { return rate_; }
    std::size_t SampleCount(double seconds) const;

    // `seconds` of a waveform at `amplitude`, its frequency gliding linearly to `toFrequency` when
    // that is positive. Noise with a frequency holds each random value for one cycle (a rumble);
    // noise at frequency 0 is white.
    std::vector<float> Tone(Waveform wave, float frequency, double seconds, float amplitude = 1.0f,
                            float toFrequency = 0.0f, float duty = 0.5f);
    // One note: the held part plus the release tail, enveloped and filtered.
    std::vector<float> Play(const Instrument& instrument, float frequency, double held,
                            float velocity = 1.0f);
    // Every note on one instrument into `seconds` of samples. With `wrap`, tails that run past
    // the end continue from the start, so the result loops without a click.
    std::vector<float> Sequence(const Instrument& instrument, const std::vector<Note>& notes, double seconds,
                                bool wrap = false);

    void ApplyEnvelope(std::vector<float>& samples, const Envelope& envelope, double held) const;
    void LowPass(std::vector<float>& samples, float cutoffHz) const;
    // The same filter for a loop: it runs once round to settle, then again for the output, so the
    // end flows into the start without the click a filter starting from silence leaves.
    void LowPassLoop(std::vector<float>& samples, float cutoffHz) const;
    // Adds `add` * gain into `into` from sample `offset`; past the end it grows `into`, or with
    // `wrap` continues from its start.
    static void Mix(std::vector<float>& into, const std::vector<float>& add, float gain = 1.0f,
                    std::size_t offset = 0, bool wrap = false);
    // Scales so the loudest sample is `peak` (silence stays silence).
    static void Normalize(std::vector<float>& samples, float peak = 0.9f);

    // A pattern of equal steps at `bpm`, `stepsPerBeat` to a beat; a frequency of 0 is a rest.
    // Each note is held for `gate` of its step.
    static std::vector<Note> Steps(float bpm, int stepsPerBeat, const std::vector<float>& frequencies,
                                   float gate = 0.8f);
    // Equal temperament, A4 (MIDI 69) = 440 Hz.
    static float NoteFrequency(int midiNote);

    // A mono float clip of the samples, clamped to -1..1.
    std::shared_ptr<AudioClip> Clip(std::string name, std::vector<float> samples) const;

    // On where nothing is ever heard (no sound output at all: the headless run). A sound made in
    // code may then be Silent(): its length and no samples, so nobody waits for what none hears.
    // Set before the first sound is made.
    static inline std::atomic<bool> silent{false};
    std::shared_ptr<AudioClip> Silent(std::string name, std::size_t samples) const {
        return AudioClip::Silence(std::move(name), 1, rate_, samples);
    }

  private:
    float NextNoise();

    int rate_;
    std::uint32_t noise_;
};

}  // namespace ks
