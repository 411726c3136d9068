// Synthesized music and effects. Loops are composed on a step grid and mixed with wrap-around,
// so release tails and drum decays that pass the loop's end continue at its start.
#include "content/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/Synth.h"
#include "engine/platform/ThreadPriority.h"
#include "kit/bike/BikeSounds.h"
#include "kit/race/CrowdNoise.h"

namespace ks::content::sounds {
namespace {

constexpr int kRate = 44100;

float N(int midi) {
    return Synth::NoteFrequency(midi);
}

// The drum voices, made once per loop on the loop's synth so the noise stays deterministic.
struct Kit {
    std::vector<float> kick, snare, hat;
    explicit Kit(Synth& s) {
        kick = s.Tone(Waveform::Sine, 140.0f, 0.22, 1.0f, 42.0f);
        s.ApplyEnvelope(kick, {0.002f, 0.16f, 0.0f, 0.04f}, 0.18);
        snare = s.Tone(Waveform::Noise, 0.0f, 0.18, 0.55f);
        s.LowPass(snare, 5200.0f);
        Synth::Mix(snare, s.Tone(Waveform::Triangle, 190.0f, 0.12, 0.4f, 160.0f));
        s.ApplyEnvelope(snare, {0.001f, 0.1f, 0.0f, 0.05f}, 0.12);
        hat = s.Tone(Waveform::Noise, 0.0f, 0.05, 0.25f);
        s.ApplyEnvelope(hat, {0.001f, 0.03f, 0.0f, 0.01f}, 0.03);
    }
};

// Places `hit` on every step of `pattern` marked 'x' (16 steps to a bar, repeated for `bars`).
void Drum(std::vector<float>& into, const std::vector<float>& hit, const char* pattern, double stepSeconds,
          int bars, float gain) {
    const std::string p = pattern;
    for (int bar = 0; bar < bars; ++bar)
        for (std::size_t i = 0; i < p.size(); ++i)
            if (p[i] == 'x') {
                const double t = (static_cast<double>(bar) * p.size() + i) * stepSeconds;
                Synth::Mix(into, hit, gain, static_cast<std::size_t>(t * kRate + 0.5), true);
            }
}

struct Chord {
    int root;                  // MIDI note of the bass
    std::array<int, 3> tones;  // the triad an octave or two up
};

// A loop of one chord a bar: bass line, arpeggio, a soft pad and light drums.
std::vector<float> Loop(std::uint32_t seed, float bpm, const std::vector<Chord>& chords, bool driving) {
    Synth s(kRate, seed);
    const double beat = 60.0 / bpm;
    const double step = beat / 4.0;  // sixteenths
    const int bars = static_cast<int>(chords.size());
    const double seconds = bars * 4 * beat;
    std::vector<float> mix(s.SampleCount(seconds), 0.0f);

    // Bass: eighth notes on the root, the octave on the off-beats for the race, a walk for the menu.
    std::vector<float> bassLine;
    for (const Chord& c : chords)
        for (int e = 0; e < 8; ++e) {
            if (driving)
                bassLine.push_back(N(c.root + ((e % 2) ? 12 : 0)));
            else
                bassLine.push_back(e == 0 || e == 3 || e == 6 ? N(c.root + (e == 6 ? 7 : 0)) : 0.0f);
        }
    Instrument bass{Waveform::Saw, {0.004f, 0.08f, 0.6f, 0.06f}, 0.55f, driving ? 700.0f : 500.0f};
    Synth::Mix(mix, s.Sequence(bass, Synth::Steps(bpm, 2, bassLine, driving ? 0.55f : 0.9f), seconds, true));

    // Arpeggio: chord tones in sixteenths (race) or eighths (menu), up and back down.
    std::vector<float> arp;
    const int perBar = driving ? 16 : 8;
    const std::array<int, 4> shape{0, 1, 2, 1};
    for (const Chord& c : chords)
        for (int i = 0; i < perBar; ++i) {
            const int octave = (i / 4) % 2 ? 12 : 0;
            arp.push_back(N(c.tones[shape[i % 4]] + octave));
        }
    Instrument lead{Waveform::Square, {0.003f, 0.09f, 0.25f, 0.08f}, 0.18f, 2600.0f, 0.3f};
    Synth::Mix(mix, s.Sequence(lead, Synth::Steps(bpm, driving ? 4 : 2, arp, 0.5f), seconds, true));

    // Pad: the triad held for the bar, quiet and dark, so the harmony is there between notes. Each
    // note goes straight into the mix at its place (a note is far shorter than the loop, so it
    // wraps at most once): the same sums as a whole loop's length of silence around it each time.
    Instrument pad{Waveform::Triangle, {0.25f, 0.3f, 0.7f, 0.4f}, 0.12f, 1400.0f};
    for (int b = 0; b < bars; ++b)
        for (int tone : chords[b].tones)
            Synth::Mix(mix, s.Play(pad, N(tone), 4 * beat - 0.45), 1.0f, s.SampleCount(b * 4 * beat), true);

    Kit kit(s);
    if (driving) {
        Drum(mix, kit.kick, "x...x...x...x...", step, bars, 0.8f);
        Drum(mix, kit.snare, "....x.......x...", step, bars, 0.5f);
        Drum(mix, kit.hat, "..x...x...x...xx", step, bars, 0.5f);
    } else {
        Drum(mix, kit.kick, "x.......x.....x.", step, bars, 0.6f);
        Drum(mix, kit.snare, "....x.......x...", step, bars, 0.3f);
        Drum(mix, kit.hat, "x.x.x.x.x.x.x.x.", step, bars, 0.3f);
    }
    Synth::Normalize(mix, 0.55f);  // music sits under the effects
    return mix;
}

std::vector<float> Blip(Synth& s, float from, float to, double seconds, Waveform wave = Waveform::Sine) {
    auto v = s.Tone(wave, from, seconds, 1.0f, to);
    s.ApplyEnvelope(v, {0.002f, static_cast<float>(seconds * 0.5), 0.3f, static_cast<float>(seconds * 0.3)},
                    seconds * 0.7);
    return v;
}

std::shared_ptr<AudioClip> Make(const char* name, std::vector<float> samples, float peak = 0.8f) {
    Synth::Normalize(samples, peak);
    return Synth(kRate).Clip(name, std::move(samples));
}

// The loops are by far the longest clips (three of them, 15 to 19 s each): kept as 16-bit samples,
// what a sound card plays, they hold half the memory of float ones, here and in the output's copy.
std::shared_ptr<AudioClip> MakeMusic(const char* name, std::vector<float> samples, float peak) {
    Synth::Normalize(samples, peak);
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<std::int16_t>(v * 32767.0f + (v < 0.0f ? -0.5f : 0.5f));  // rounded
    }
    return AudioClip::FromInt16(name, 1, kRate, std::move(pcm));
}

std::shared_ptr<AudioClip> MakeMenuMusic() {
    // C - Am - F - G, twice, the second time ending on G7 colour in the arpeggio.
    return MakeMusic("MenuMusic",
                     Loop(11, 100.0f,
                          {{48, {64, 67, 72}},
                           {45, {64, 69, 72}},
                           {41, {65, 69, 72}},
                           {43, {62, 67, 71}},
                           {48, {64, 67, 72}},
                           {45, {64, 69, 72}},
                           {41, {65, 69, 72}},
                           {43, {62, 65, 71}}},
                          false),
                     0.55f);
}

std::shared_ptr<AudioClip> MakeRaceMusic() {
    // Am - F - C - G: the classic lift that keeps pushing forward.
    return MakeMusic("RaceMusic",
                     Loop(23, 128.0f,
                          {{45, {69, 72, 76}},
                           {41, {69, 72, 77}},
                           {48, {67, 72, 76}},
                           {43, {67, 71, 74}},
                           {45, {69, 72, 76}},
                           {41, {69, 72, 77}},
                           {48, {67, 72, 76}},
                           {40, {68, 71, 76}}},
                          true),
                     0.55f);
}

std::shared_ptr<AudioClip> MakeRaceMusicAlt() {
    // Dm - Bb - F - C, a fourth up from the main race loop.
    return MakeMusic("RaceMusicAlt",
                     Loop(37, 132.0f,
                          {{38, {62, 65, 69}},
                           {46, {62, 65, 70}},
                           {41, {60, 65, 69}},
                           {36, {60, 64, 67}},
                           {38, {62, 65, 69}},
                           {46, {62, 65, 70}},
                           {41, {60, 65, 69}},
                           {45, {61, 64, 69}}},
                          true),
                     0.55f);
}

// The three loops take about 65 ms to make: StartMusic() makes them on one worker of low priority
// (one, and yielding, so the launch's first frame keeps the cores), and the first use waits for
// what is left. Without it, the first use makes them there.
struct MusicLoops {
    std::shared_ptr<AudioClip> menu, race, raceAlt;
};

// A loop's length without its sound: as Loop() makes it, one chord a bar, four beats a bar.
std::shared_ptr<AudioClip> SilentLoop(const char* name, float bpm, int bars) {
    const double beat = 60.0 / bpm;
    return AudioClip::Silence(name, 1, kRate, Synth(kRate).SampleCount(bars * 4 * beat));
}

std::shared_future<MusicLoops> Music(std::launch how) {
    static std::mutex mutex;
    static std::optional<std::shared_future<MusicLoops>> loops;
    std::lock_guard lock(mutex);
    if (!loops)
        loops =
            std::async(how, [how] {
                // Made ahead, it yields to the frames being drawn meanwhile; made when needed, it
                // runs on the thread that needs it, as it is.
                if (how == std::launch::async) ThreadPriority::Background();
                if (Synth::silent)
                    return MusicLoops{SilentLoop("MenuMusic", 100.0f, 8), SilentLoop("RaceMusic", 128.0f, 8),
                                      SilentLoop("RaceMusicAlt", 132.0f, 8)};
                return MusicLoops{MakeMenuMusic(), MakeRaceMusic(), MakeRaceMusicAlt()};
            }).share();
    return *loops;
}

}  // namespace

void SilenceMusic() {
    Synth::silent = true;
}

void StartMusic() {
    Music(std::launch::async);
    // Then the race's own loops (the bikes', the crowd's), so the first race need not make them
    // while it loads: on a second worker that waits for the music, so the launch keeps its cores.
    static const std::future<void> raceLoops = std::async(std::launch::async, [] {
        ThreadPriority::Background();
        Music(std::launch::deferred).wait();
        kit::EngineOnLoadClip();
        kit::EngineOffLoadClip();
        kit::TyreSquealClip();
        kit::WindClip();
        kit::CrowdClip();
    });
}

std::shared_ptr<AudioClip> MenuMusic() {
    return Music(std::launch::deferred).get().menu;
}

std::shared_ptr<AudioClip> RaceMusic() {
    return Music(std::launch::deferred).get().race;
}

std::shared_ptr<AudioClip> RaceMusicAlt() {
    return Music(std::launch::deferred).get().raceAlt;
}

std::shared_ptr<AudioClip> Win() {
    static const auto clip = [] {
        Synth s(kRate, 5);
        Instrument lead{Waveform::Square, {0.005f, 0.1f, 0.5f, 0.25f}, 0.4f, 3500.0f, 0.25f};
        Instrument body{Waveform::Triangle, {0.005f, 0.2f, 0.6f, 0.4f}, 0.5f};
        const std::vector<Note> run{
            {0.00, N(72), 0.10}, {0.12, N(76), 0.10}, {0.24, N(79), 0.10}, {0.36, N(84), 0.55}};
        const std::vector<Note> chord{{0.36, N(60), 0.55}, {0.36, N(64), 0.55}, {0.36, N(67), 0.55}};
        auto mix = s.Sequence(lead, run, 1.4);
        Synth::Mix(mix, s.Sequence(body, chord, 1.4), 0.6f);
        return Make("Win", std::move(mix));
    }();
    return clip;
}

std::shared_ptr<AudioClip> Fail() {
    static const auto clip = [] {
        Synth s(kRate, 7);
        Instrument lead{Waveform::Saw, {0.005f, 0.1f, 0.6f, 0.3f}, 0.5f, 1800.0f};
        const std::vector<Note> fall{{0.00, N(67), 0.18}, {0.22, N(66), 0.18}, {0.44, N(65), 0.18}};
        auto mix = s.Sequence(lead, fall, 1.5);
        // The last note sags a semitone as it fades: the "wah-wah" everyone knows.
        auto sag = s.Tone(Waveform::Saw, N(64), 0.7, 0.5f, N(63));
        s.LowPass(sag, 1400.0f);
        s.ApplyEnvelope(sag, {0.01f, 0.2f, 0.7f, 0.3f}, 0.4);
        Synth::Mix(mix, sag, 1.0f, s.SampleCount(0.66));
        return Make("Fail", std::move(mix));
    }();
    return clip;
}

std::shared_ptr<AudioClip> Button() {
    static const auto clip = [] {
        Synth s(kRate, 3);
        return Make("Button", Blip(s, 1400.0f, 900.0f, 0.05), 0.6f);
    }();
    return clip;
}

std::shared_ptr<AudioClip> Next() {
    static const auto clip = [] {
        Synth s(kRate, 4);
        return Make("Next", Blip(s, 700.0f, 1300.0f, 0.09, Waveform::Triangle), 0.6f);
    }();
    return clip;
}

std::shared_ptr<AudioClip> Back() {
    static const auto clip = [] {
        Synth s(kRate, 6);
        return Make("Back", Blip(s, 1100.0f, 600.0f, 0.09, Waveform::Triangle), 0.6f);
    }();
    return clip;
}

std::shared_ptr<AudioClip> Collect() {
    static const auto clip = [] {
        Synth s(kRate, 8);
        auto mix = Blip(s, N(88), N(88), 0.06, Waveform::Square);
        Synth::Mix(mix, Blip(s, N(93), N(93), 0.12, Waveform::Square), 1.0f, s.SampleCount(0.07));
        s.LowPass(mix, 5000.0f);
        return Make("Collect", std::move(mix), 0.5f);
    }();
    return clip;
}

std::shared_ptr<AudioClip> Hit() {
    static const auto clip = [] {
        Synth s(kRate, 9);
        auto mix = s.Tone(Waveform::Sine, 120.0f, 0.25, 1.0f, 50.0f);
        auto crunch = s.Tone(Waveform::Noise, 0.0f, 0.12, 0.5f);
        s.LowPass(crunch, 2500.0f);
        Synth::Mix(mix, crunch);
        s.ApplyEnvelope(mix, {0.001f, 0.12f, 0.1f, 0.08f}, 0.15);
        return Make("Hit", std::move(mix), 0.8f);
    }();
    return clip;
}

}  // namespace ks::content::sounds
